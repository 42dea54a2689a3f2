// Opening, creating and positioning sample files.
#include "Plenvox.h"
#include "fileio.h"

extern "C" {

PLENVOX_API PlenvoxHandle PLENVOX_CALL OpenSampleFile(const char *FileName)
{
    return plenvox::fileio::openForReading(FileName);
}

PLENVOX_API PlenvoxHandle PLENVOX_CALL CreateSampleFile(const char *FileName, uint8_t Overwrite)
{
    // Any nonzero byte counts as overwrite; with zero, an existing file makes the call fail.
    return plenvox::fileio::createForWriting(FileName, Overwrite != 0);
}

PLENVOX_API uint32_t PLENVOX_CALL ResetFilePointer(PlenvoxHandle Handle)
{
    // Success gives 0, the new position itself, so the result reads like MoveFilePointer's.
    return plenvox::fileio::setPosition(Handle, 0) ? 0 : PLENVOX_BAD_POSITION;
}

PLENVOX_API uint32_t PLENVOX_CALL MoveFilePointer(PlenvoxHandle Handle, int32_t Distance)
{
    // From position 100, a Distance of -101 fails and leaves the position at 100.
    return plenvox::fileio::movePosition(Handle, Distance);
}

PLENVOX_API uint32_t PLENVOX_CALL GetFilePointer(PlenvoxHandle Handle)
{
    // Distance 0 skips the seek, yet an offset too large for the result still reports
    // PLENVOX_BAD_POSITION.
    return plenvox::fileio::movePosition(Handle, 0);
}

} // extern "C"

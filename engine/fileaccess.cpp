// Opening, creating and positioning sample files.
#include "Plenvox.h"
#include "fileio.h"
#include "position.h"

namespace plenvox {

uint32_t movePosition(PlenvoxHandle handle, int64_t distance)
{
    uint64_t current = 0;
    if (!fileio::getPosition(handle, &current) || current >= PLENVOX_BAD_POSITION)
        return PLENVOX_BAD_POSITION;
    // Both terms are far inside 64 bits: the sum cannot overflow.
    const int64_t target = static_cast<int64_t>(current) + distance;
    if (target < 0 || target >= static_cast<int64_t>(PLENVOX_BAD_POSITION))
        return PLENVOX_BAD_POSITION;
    if (distance != 0 && !fileio::setPosition(handle, static_cast<uint64_t>(target)))
        return PLENVOX_BAD_POSITION;
    return static_cast<uint32_t>(target);
}

} // namespace plenvox

extern "C" {

PLENVOX_API PlenvoxHandle PLENVOX_CALL OpenSampleFile(const char *FileName)
{
    return plenvox::fileio::openForReading(FileName);
}

PLENVOX_API PlenvoxHandle PLENVOX_CALL CreateSampleFile(const char *FileName, uint8_t Overwrite)
{
    return plenvox::fileio::createForWriting(FileName, Overwrite != 0);
}

PLENVOX_API uint32_t PLENVOX_CALL ResetFilePointer(PlenvoxHandle Handle)
{
    return plenvox::fileio::setPosition(Handle, 0) ? 0 : PLENVOX_BAD_POSITION;
}

PLENVOX_API uint32_t PLENVOX_CALL MoveFilePointer(PlenvoxHandle Handle, int32_t Distance)
{
    return plenvox::movePosition(Handle, Distance);
}

PLENVOX_API uint32_t PLENVOX_CALL GetFilePointer(PlenvoxHandle Handle)
{
    return plenvox::movePosition(Handle, 0);
}

} // extern "C"

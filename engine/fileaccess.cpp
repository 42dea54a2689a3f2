// Opening, creating and positioning sample files.
#include "Plenvox.h"
#include "fileio.h"
#include "position.h"

namespace plenvox {

uint32_t movePosition(PlenvoxHandle handle, int64_t distance)
{
    uint64_t current = 0;
    if (!fileio::getPosition(handle, &current))
        return PLENVOX_BAD_POSITION;
    // Only the result counts: a move from a position beyond what 32 bits
    // hold succeeds when it lands below PLENVOX_BAD_POSITION.
    const uint64_t magnitude = distance < 0 ? 0 - static_cast<uint64_t>(distance)
                                            : static_cast<uint64_t>(distance);
    if (distance < 0 && magnitude > current)
        return PLENVOX_BAD_POSITION;
    // current is an off_t and distance far inside 32 bits: no overflow.
    const uint64_t target = distance < 0 ? current - magnitude : current + magnitude;
    if (target >= PLENVOX_BAD_POSITION)
        return PLENVOX_BAD_POSITION;
    if (distance != 0 && !fileio::setPosition(handle, target))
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

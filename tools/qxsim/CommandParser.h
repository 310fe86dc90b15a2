#pragma once
// Splits the bytes the host sends into adapter commands.

#include "tools/qxsim/Simulator.h"

#include <optional>

namespace qxsim {

class CommandParser
{
public:
    // Feeds one byte; returns the commands it completes (a broken-off command comes out as
    // Unknown before the command that the byte starts).
    std::vector<Command> feed(uint8_t byte);

private:
    std::vector<uint8_t> m_pending;
};

} // namespace qxsim

#include "tools/qxsim/CommandParser.h"

#include <cstring>

namespace qxsim {

namespace {

constexpr uint8_t PowerSelectByte = 0x70;
constexpr uint8_t VersionQueryByte = 0x17;
constexpr uint8_t SetTargetBaudByte = 0x31;
constexpr char StopText[] = "2STOP";

// Length of the command that `first` begins, 0 when it begins none.
size_t commandLength(uint8_t first)
{
    switch (first) {
    case PowerSelectByte:
        return 2;
    case VersionQueryByte:
        return 1;
    case SetTargetBaudByte:
        return 5;
    case uint8_t(StopText[0]):
        return sizeof StopText - 1;
    default:
        return 0;
    }
}

Command complete(std::vector<uint8_t> bytes)
{
    Command command;
    switch (bytes[0]) {
    case PowerSelectByte:
        command.kind = CommandKind::PowerSelect;
        command.value = bytes[1];
        break;
    case VersionQueryByte:
        command.kind = CommandKind::VersionQuery;
        break;
    case SetTargetBaudByte:
        command.kind = CommandKind::SetTargetBaud;
        command.value = uint32_t(bytes[1]) | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]) << 16 |
                        uint32_t(bytes[4]) << 24;
        break;
    default:
        command.kind = CommandKind::StopStream;
        break;
    }
    command.bytes = std::move(bytes);
    return command;
}

} // namespace

std::vector<Command> CommandParser::feed(uint8_t byte)
{
    std::vector<Command> out;
    // "2STOP" is the one command with fixed bytes after its first: a byte that breaks it off
    // ends it as unknown and is read afresh.
    if (!m_pending.empty() && m_pending[0] == uint8_t(StopText[0]) &&
        byte != uint8_t(StopText[m_pending.size()])) {
        out.push_back({CommandKind::Unknown, 0, std::move(m_pending)});
        m_pending.clear();
    }
    if (m_pending.empty() && commandLength(byte) == 0) {
        out.push_back({CommandKind::Unknown, 0, {byte}});
        return out;
    }
    m_pending.push_back(byte);
    if (m_pending.size() == commandLength(m_pending[0])) {
        out.push_back(complete(std::move(m_pending)));
        m_pending.clear();
    }
    return out;
}

} // namespace qxsim

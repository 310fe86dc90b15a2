/*
 * Turns the qxsim command line into ProgramOptions and handles the line-based controls. A single
 * function, control(), both checks and runs a control line. Given no simulator, it only parses, so
 * each --at line is checked by the same grammar that later runs it. Numbers are read as decimal,
 * or as hexadecimal after 0x, with no sign and with the whole text being the number.
 * parseArguments ends by validating the assembled FrameFormat, so a combination of options that
 * cannot be encoded is refused before start.
 */
#include "tools/qxsim/SimOptions.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace qxsim {

namespace {

// Decimal, or hexadecimal after 0x; the whole text must be the number.
bool parseMask(const std::string& text, uint64_t& value)
{
    // "0x" alone is not taken as hex; it then fails as decimal because parsing stops after the 0.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    // from_chars on an unsigned type accepts no sign, so "-5" and "+5" both fail.
    const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    // The begin != end check rejects empty text and a bare prefix.
    return ec == std::errc() && ptr == end && begin != end;
}

bool parseNumber(const std::string& text, int64_t min, int64_t max, int64_t& value)
{
    uint64_t parsed = 0;
    // Values above INT64_MAX are refused before the cast, so they cannot wrap to negative.
    if (!parseMask(text, parsed) || parsed > uint64_t(INT64_MAX))
        return false;
    value = int64_t(parsed);
    return value >= min && value <= max;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline drops a final empty field, so "1,2," would otherwise pass as "1,2". The appended
    // empty part makes it fail as a channel instead.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

bool parseChannels(const std::string& text, std::vector<uint8_t>& table, std::string& error)
{
    int64_t count = 0;
    table.clear();
    // Text without a comma is first tried as a count from 1 to 36, so "4" gives 0,1,2,3. "0" fails
    // as a count and falls through to the list, which gives the table {0}. Empty text yields an
    // empty table here, and validate() then reports that.
    if (text.find(',') == std::string::npos && parseNumber(text, 1, 36, count)) {
        for (int64_t c = 0; c < count; ++c)
            table.push_back(uint8_t(c));
        return true;
    }
    for (const std::string& part : split(text, ',')) {
        int64_t channel = 0;
        // Duplicate channels are accepted and kept in the order given.
        if (!parseNumber(part, 0, 35, channel)) {
            error = "--channels: '" + part + "' is not a channel number 0 to 35 (" + text + ")";
            return false;
        }
        table.push_back(uint8_t(channel));
    }
    return true;
}

bool parseTouch(const std::string& text, Touch& touch, std::string& error)
{
    const auto parts = split(text, ':');
    // These are the defaults for the optional fields: depth 300, and groups 0x7, which is all
    // three key groups.
    int64_t v[5] = {0, 0, 0, 300, 0x7};
    static constexpr int64_t limits[5][2] = {
        {0, 35}, {0, INT32_MAX}, {1, INT32_MAX}, {-65535, 65535}, {1, 7}};
    bool ok = parts.size() >= 3 && parts.size() <= 5;
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        // Only the depth, field 3, may be negative. The minus is stripped because parseNumber
        // takes no sign, and it is reapplied afterwards. "2:100:50:-40" gives depth -40, while "-"
        // alone leaves empty text and fails.
        const bool negative = i == 3 && !parts[i].empty() && parts[i][0] == '-';
        ok = parseNumber(negative ? parts[i].substr(1) : parts[i], 0, limits[i][1], v[i]);
        v[i] = negative ? -v[i] : v[i];
        // Lower bounds are checked after the sign is applied. For a negative depth, the upper
        // limit has already bounded its magnitude to 65535.
        ok = ok && v[i] >= limits[i][0];
    }
    if (!ok) {
        error = "--touch wants channel:start_ms:duration_ms[:depth[:groups]], got '" + text + "'";
        return false;
    }
    touch = {int(v[0]), v[1], v[2], int(v[3]), unsigned(v[4])};
    return true;
}

// Parses, and runs when `sim` is given.
ControlResult control(Simulator* sim, const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    // Splits on any whitespace. A blank line gives no words and returns the default ok result
    // without doing anything.
    for (std::string word; in >> word;)
        words.push_back(word);
    ControlResult result;
    if (words.empty())
        return result;
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.message = why;
        return result;
    };
    const std::string& verb = words[0];
    // A missing optional word takes the fallback, which is accepted only if it is at least min. A
    // fallback of -1 therefore makes the word required. "garbage" alone sends 16 bytes, and
    // "badsum" alone corrupts 1 frame.
    auto number = [&](size_t index, int64_t min, int64_t max, int64_t fallback, int64_t& out) {
        if (index >= words.size()) {
            out = fallback;
            return fallback >= min;
        }
        return parseNumber(words[index], min, max, out);
    };
    int64_t a = 0;
    int64_t b = 0;
    int64_t c = 0;
    int64_t g = 0;
    if (verb == "silence" && words.size() == 2 && number(1, 0, 3'600'000, -1, a)) {
        if (sim)
            sim->silence(a);
    } else if (verb == "garbage" && words.size() <= 2 && number(1, 1, 1'000'000, 16, a)) {
        if (sim)
            sim->sendGarbage(size_t(a));
    } else if (verb == "badsum" && words.size() <= 2 && number(1, 1, 1'000'000, 1, a)) {
        if (sim)
            sim->badChecksums(int(a));
    } else if (verb == "truncate" && words.size() <= 2 && number(1, 1, 1'000'000, 1, a)) {
        if (sim)
            sim->truncateFrames(int(a));
    } else if (verb == "ack" && words.size() == 1) {
        if (sim)
            sim->sendAck();
    } else if (verb == "hangup" && words.size() == 1) {
        if (sim)
            sim->hangUp();
    } else if (verb == "touch" && words.size() >= 3 && words.size() <= 5 &&
               number(1, 0, 35, -1, a) && number(2, 1, INT32_MAX, -1, b) &&
               number(3, 0, 65535, 300, c) && number(4, 1, 7, 7, g)) {
        if (sim)
            sim->touchNow(int(a), b, int(c), unsigned(g));
    } else if (verb == "mask" && words.size() == 2) {
        uint64_t mask = 0;
        // Without a simulator only the syntax is checked. Whether the mask leaves a frame that
        // fits is known only at run time, from setFormat's validation.
        if (!parseMask(words[1], mask))
            return fail("mask: '" + words[1] + "' is not a number");
        if (sim) {
            std::string why;
            // The current format includes one set but not yet applied, so successive mask lines
            // build on each other.
            FrameFormat format = sim->format();
            format.channelMask = mask;
            if (!sim->setFormat(format, &why))
                return fail("mask: " + why);
        }
    } else if (verb == "stats" && words.size() == 1) {
        if (sim) {
            // When only checking, stats yields an ok result with an empty message.
            const SimStats s = sim->stats();
            result.message = "frames sent " + std::to_string(s.framesSent) + ", dropped " +
                             std::to_string(s.framesDropped) + ", bytes " +
                             std::to_string(s.bytesSent) + ", acks " + std::to_string(s.acksSent);
        }
    } else if ((verb == "quit" || verb == "exit") && words.size() == 1) {
        // Only the result is flagged; stopping the simulator is left to the caller.
        result.quit = true;
    } else {
        return fail("unknown or malformed control '" + line +
                    "' (silence MS | garbage N | badsum N | truncate [N] | ack | hangup | "
                    "touch CH DUR_MS [DEPTH [GROUPS]] | mask HEX | stats | quit)");
    }
    return result;
}

} // namespace

std::string usageText()
{
    return "usage: qxsim [options]\n"
           "Plays the QX-LINK adapter and a touch target on a pseudo-terminal registered as "
           "COM<n>.\n"
           "  --port N              COM number (default: lowest free from 3)\n"
           "  --ports-dir DIR       folder of the COM links (default: the standard one)\n"
           "  --baud B              stream only when SetTargetBaud names B (default: any)\n"
           "  --channels LIST|N     channel table: 0,1,2,5 or a count N for 0..N-1 (default 8)\n"
           "  --mask M              enabled table entries, bit i = entry i (default: all)\n"
           "  --version V           library version byte, e.g. 0x21 (default 0x21)\n"
           "  --layout L            0, 1 or 2 (default 0)\n"
           "  --groups G            key-flag groups per frame, 1 to 3 (default 3)\n"
           "  --rate F              data frames per second (default 100)\n"
           "  --pace-baud B         frames back to back as on a line of B baud\n"
           "  --fast                as fast as the reader takes them\n"
           "  --ramp                values count frames, so a reader can prove none was lost\n"
           "  --noise N             RawData varies by up to +/- N\n"
           "  --baseline V          BaseLine of channel 0 (channel c: V + 10 c; default 1000)\n"
           "  --touch CH:START:DUR[:DEPTH[:GROUPS]]  a touch, times in ms from the stream start\n"
           "  --no-handshake        stream from the start\n"
           "  --adapter-text TEXT   reply to the version query (default \"QX-LINK V1.0\")\n"
           "  --seed N              noise seed\n"
           "  --log-commands        print every command received\n"
           "  --at MS:CONTROL       run a control line MS after the start\n"
           "Control lines on stdin: silence MS | garbage N | badsum N | truncate [N] | ack | "
           "hangup | touch CH DUR_MS [DEPTH [GROUPS]] | mask HEX | stats | quit\n";
}

// Options are applied in order, and a later value replaces an earlier one. The exceptions are
// --touch and --at, which accumulate. Of --rate, --pace-baud and --fast, the last one given sets
// the pacing.
bool parseArguments(const std::vector<std::string>& args, ProgramOptions& options,
                    std::string& error)
{
    SimConfig& config = options.config;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = option + " needs a value";
                return false;
            }
            // Consumes the next argument by advancing i, so the loop does not read it as an
            // option.
            out = args[++i];
            return true;
        };
        auto numberValue = [&](int64_t min, int64_t max, int64_t& out) {
            std::string text;
            if (!value(text))
                return false;
            if (!parseNumber(text, min, max, out)) {
                error = option + ": '" + text + "' is not a number from " + std::to_string(min) +
                        " to " + std::to_string(max);
                return false;
            }
            return true;
        };
        std::string text;
        int64_t n = 0;
        if (option == "--help" || option == "-h") {
            options.showHelp = true;
        } else if (option == "--port") {
            if (!numberValue(1, 255, n))
                return false;
            config.port = int(n);
        } else if (option == "--ports-dir") {
            if (!value(config.portsDir))
                return false;
        } else if (option == "--baud") {
            if (!numberValue(1, UINT32_MAX, n))
                return false;
            config.expectBaud = uint32_t(n);
        } else if (option == "--channels") {
            if (!value(text) || !parseChannels(text, config.format.channelTable, error))
                return false;
        } else if (option == "--mask") {
            if (!value(text))
                return false;
            uint64_t mask = 0;
            if (parseMask(text, mask)) {
                config.format.channelMask = mask;
            } else {
                error = "--mask: '" + text + "' is not a number";
                return false;
            }
        } else if (option == "--version") {
            if (!numberValue(0, 255, n))
                return false;
            config.format.version = uint8_t(n);
        } else if (option == "--layout") {
            if (!numberValue(0, 2, n))
                return false;
            config.format.layout = uint8_t(n);
        } else if (option == "--groups") {
            if (!numberValue(1, KeyGroupsMax, n))
                return false;
            config.format.keyGroups = int(n);
        } else if (option == "--rate") {
            if (!value(text))
                return false;
            char* end = nullptr;
            const double rate = std::strtod(text.c_str(), &end);
            // This rejects empty text, trailing characters, NaN (which fails rate > 0), zero,
            // negative values, and anything above 1e6, infinity included.
            if (end == text.c_str() || *end || !(rate > 0) || rate > 1e6) {
                error = "--rate: '" + text + "' is not a frame rate above 0";
                return false;
            }
            config.pacing = Pacing::Rate;
            config.frameRate = rate;
        } else if (option == "--pace-baud") {
            if (!numberValue(1, UINT32_MAX, n))
                return false;
            config.pacing = Pacing::LinkBaud;
            config.paceBaud = uint32_t(n);
        } else if (option == "--fast") {
            config.pacing = Pacing::Fast;
        } else if (option == "--ramp") {
            config.ramp = true;
        } else if (option == "--noise") {
            if (!numberValue(0, 30000, n))
                return false;
            config.noise = int(n);
        } else if (option == "--baseline") {
            if (!numberValue(0, 65535, n))
                return false;
            config.baseLine = uint16_t(n);
        } else if (option == "--touch") {
            Touch touch;
            if (!value(text) || !parseTouch(text, touch, error))
                return false;
            config.touches.push_back(touch);
        } else if (option == "--no-handshake") {
            config.streamWithoutHandshake = true;
        } else if (option == "--adapter-text") {
            if (!value(config.adapterText))
                return false;
        } else if (option == "--seed") {
            if (!numberValue(0, UINT32_MAX, n))
                return false;
            config.seed = uint32_t(n);
        } else if (option == "--log-commands") {
            options.logCommands = true;
        } else if (option == "--at") {
            if (!value(text))
                return false;
            // The text is split at the first colon only, so the control line after it may contain
            // more colons.
            const size_t colon = text.find(':');
            int64_t at = 0;
            if (colon == std::string::npos ||
                !parseNumber(text.substr(0, colon), 0, INT32_MAX, at)) {
                error = "--at wants MS:CONTROL, got '" + text + "'";
                return false;
            }
            const std::string line = text.substr(colon + 1);
            // Control errors surface here, before anything is started.
            if (const std::string why = checkControl(line); !why.empty()) {
                error = "--at: " + why;
                return false;
            }
            options.scheduled.push_back({at, line});
        } else {
            error = "unknown option '" + option + "' (see --help)";
            return false;
        }
    }
    // Validation runs after every option is applied, so the order of --channels, --mask,
    // --version, --layout and --groups does not matter.
    if (const std::string why = config.format.validate(); !why.empty()) {
        error = why;
        return false;
    }
    return true;
}

std::string checkControl(const std::string& line)
{
    // Passing a null simulator makes control() parse without acting.
    const ControlResult result = control(nullptr, line);
    return result.ok ? std::string() : result.message;
}

ControlResult runControl(Simulator& sim, const std::string& line)
{
    return control(&sim, line);
}

// Gives the command name and value, then its bytes in hex. Bytes 0x0A and 0xFF give "[0A FF]".
std::string describeCommand(const Command& command)
{
    std::string text;
    switch (command.kind) {
    case CommandKind::PowerSelect:
        text = "PowerSelect " + std::to_string(command.value);
        break;
    case CommandKind::StopStream:
        text = "StopStream";
        break;
    case CommandKind::VersionQuery:
        text = "VersionQuery";
        break;
    case CommandKind::SetTargetBaud:
        text = "SetTargetBaud " + std::to_string(command.value);
        break;
    case CommandKind::Unknown:
        text = "unknown";
        break;
    }
    text += " [";
    for (size_t i = 0; i < command.bytes.size(); ++i) {
        // Four characters hold a space, two hex digits and the terminator.
        char hex[4];
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", command.bytes[i]);
        text += hex;
    }
    return text + "]";
}

} // namespace qxsim

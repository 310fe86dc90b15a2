/*
 * Tests the qxsim command-line parser and the control-line checker and runner. `parse` wraps
 * `parseArguments` and insists that success and an empty error text always go together, so each
 * test looks only at the returned options or at the error. One group reads every option into
 * `SimConfig` and `ProgramOptions` and checks that each error names its option. The other group
 * checks that `checkControl` accepts or refuses control lines, and that `runControl` on a live
 * `Simulator` changes the channel mask only when the frame can carry it.
 */
#include "tools/qxsim/SimOptions.h"

#include <gtest/gtest.h>

using namespace qxsim;

namespace {

// Returns the parsed options even when parsing failed, and copies the reason into `error` when one
// is asked for.
ProgramOptions parse(const std::vector<std::string>& args, std::string* error = nullptr)
{
    ProgramOptions options;
    std::string why;
    const bool ok = parseArguments(args, options, why);
    // A parser that fails without a reason, or reports a reason while succeeding, is caught here
    // for every call.
    EXPECT_EQ(ok, why.empty());
    if (error)
        *error = why;
    return options;
}

} // namespace

TEST(SimOptions, ReadsEveryOption)
{
    // The second `--touch` gives all five fields. The test expects them to read as channel 2,
    // start 0, duration 10, depth -50 and groups 2. `--pace-baud` alone switches pacing to
    // `LinkBaud`.
    const ProgramOptions o = parse({"--port",
                                    "5",
                                    "--channels",
                                    "0,1,2,5",
                                    "--mask",
                                    "0xB",
                                    "--version",
                                    "0x1F",
                                    "--layout",
                                    "2",
                                    "--groups",
                                    "2",
                                    "--pace-baud",
                                    "115200",
                                    "--ramp",
                                    "--noise",
                                    "4",
                                    "--baseline",
                                    "900",
                                    "--touch",
                                    "5:100:250",
                                    "--touch",
                                    "2:0:10:-50:2",
                                    "--baud",
                                    "1000000",
                                    "--log-commands",
                                    "--at",
                                    "1500:silence 200"});
    const SimConfig& c = o.config;
    EXPECT_EQ(c.port, 5);
    EXPECT_EQ(c.format.channelTable, (std::vector<uint8_t>{0, 1, 2, 5}));
    EXPECT_EQ(c.format.channelMask, 0xBu);
    EXPECT_EQ(c.format.version, 0x1F);
    EXPECT_EQ(c.format.layout, 2);
    EXPECT_EQ(c.format.keyGroups, 2);
    EXPECT_EQ(c.pacing, Pacing::LinkBaud);
    EXPECT_EQ(c.paceBaud, 115200u);
    EXPECT_TRUE(c.ramp);
    EXPECT_EQ(c.noise, 4);
    EXPECT_EQ(c.baseLine, 900);
    ASSERT_EQ(c.touches.size(), 2u);
    EXPECT_EQ(c.touches[0].channel, 5);
    EXPECT_EQ(c.touches[0].startMs, 100);
    EXPECT_EQ(c.touches[0].durationMs, 250);
    // The first touch gave only three fields, so 300 is the depth the parser fills in.
    EXPECT_EQ(c.touches[0].depth, 300);
    EXPECT_EQ(c.touches[1].depth, -50);
    EXPECT_EQ(c.touches[1].groups, 2u);
    EXPECT_EQ(c.expectBaud, 1000000u);
    EXPECT_TRUE(o.logCommands);
    ASSERT_EQ(o.scheduled.size(), 1u);
    EXPECT_EQ(o.scheduled[0].atMs, 1500);
    EXPECT_EQ(o.scheduled[0].line, "silence 200");

    // A single number is read as a count: "12" gives a table of 12 channels, not a one-entry list
    // holding 12.
    EXPECT_EQ(parse({"--channels", "12"}).config.format.channelTable.size(), 12u);
    EXPECT_EQ(parse({"--rate", "250.5"}).config.frameRate, 250.5);
    EXPECT_EQ(parse({"--fast"}).config.pacing, Pacing::Fast);
    // With no arguments the port is 0.
    EXPECT_EQ(parse({}).config.port, 0) << "free port by default";
}

TEST(SimOptions, RefusesBadInputNamingTheOption)
{
    // Each case pairs arguments with text the error must contain. The match is a substring search,
    // so a message may add more detail as long as it names the option.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "0"}, "--port"},
        {{"--port", "5x"}, "--port"},
        {{"--channels", "0,1,,2"}, "--channels"},
        {{"--channels", "0,36"}, "--channels"},
        {{"--channels", "37"}, "--channels"},
        {{"--layout", "3"}, "--layout"},
        {{"--version", "0x100"}, "--version"},
        {{"--rate", "0"}, "--rate"},
        {{"--rate", "fast"}, "--rate"},
        {{"--touch", "5:100"}, "--touch"},
        {{"--touch", "5:100:0"}, "--touch"},
        {{"--mask", "0xZZ"}, "--mask"},
        {{"--at", "soon:ack"}, "--at"},
        {{"--at", "100:explode"}, "--at"},
        {{"--bogus"}, "unknown option '--bogus'"},
        // Fine one by one, too long together: 36 channels of four arrays.
        {{"--channels", "36", "--layout", "2"}, "payload bytes"},
    };
    // The returned options are ignored; only the error text is checked.
    for (const auto& [args, expected] : cases) {
        std::string error;
        parse(args, &error);
        EXPECT_NE(error.find(expected), std::string::npos)
            << args[0] << ": '" << error << "' lacks '" << expected << "'";
    }
}

TEST(SimControl, ChecksLinesBeforeRunningThem)
{
    // Surrounding spaces and an empty line are both accepted.
    for (const char* good :
         {"silence 2000", "garbage 100", "garbage", "badsum 5", "truncate", "truncate 2", "ack",
          "hangup", "touch 3 500", "touch 3 500 80 2", "mask 0x3", "stats", "quit", "  ack  ", ""})
        EXPECT_EQ(checkControl(good), "") << good;
    for (const char* bad : {"silence", "silence -5", "garbage 0", "badsum x", "ack now",
                            "touch 40 500", "touch 3", "mask", "launch"})
        EXPECT_NE(checkControl(bad), "") << bad;
}

TEST(SimControl, MaskLineChangesTheNextFramesOnly)
{
    SimConfig config;
    config.port = -1;
    config.format.channelTable = {0, 1, 2, 3};
    Simulator sim(config);
    EXPECT_TRUE(runControl(sim, "mask 0x5").ok);
    // 0x5 sets bits 0 and 2, so of the table {0,1,2,3} only channels 0 and 2 remain.
    EXPECT_EQ(sim.format().listChannels(), (std::vector<uint8_t>{0, 2}));
    // A mask the frame cannot carry is refused and leaves the format alone.
    config.format.channelTable.assign(30, 0);
    // Thirty channels with layout 2: mask 0xF selects four channels and fits. 0x1FFFFFF selects 25
    // channels, which the test expects to overflow the payload.
    config.format.layout = 2;
    Simulator narrow(config);
    EXPECT_TRUE(runControl(narrow, "mask 0xF").ok);
    const ControlResult tooWide = runControl(narrow, "mask 0x1FFFFFF");
    EXPECT_FALSE(tooWide.ok);
    EXPECT_NE(tooWide.message.find("payload bytes"), std::string::npos) << tooWide.message;
    // The refused mask leaves the one from the accepted "mask 0xF" in place.
    EXPECT_EQ(narrow.format().channelMask, 0xFu);
}

/*
 * Checks the qxsim frame encoder and command parser against a separate hand decoder, so every byte
 * layout is read back by code other than the encoder itself. Frames are built with encodeAckFrame,
 * encodeEnvelope, encodeDataFrame or encodeDataPayload, split by handdecoder::framesAt and read by
 * handdecoder::decodeData. A FrameFormat carries version, layout, channel table, mask and
 * key-group count, and is judged by validate and payloadSize before encoding. The parser test
 * feeds host bytes one at a time and checks both the commands recognised and that their bytes add
 * back up to the input.
 */
#include "HandDecoder.h"
#include "tools/qxsim/CommandParser.h"
#include "tools/qxsim/FrameEncoder.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace qxsim;

namespace {

// Returns the table 0, 1, …, count-1, e.g. channels(3) is {0, 1, 2}; iota counts in uint8_t, and
// the tests ask for at most 36 entries.
std::vector<uint8_t> channels(int count)
{
    std::vector<uint8_t> table(size_t(count), 0);
    std::iota(table.begin(), table.end(), uint8_t(0));
    return table;
}

// Each array gets its own high byte plus the index, so a decoded value shows which array and which
// position it came from: entry 2 of rawData2 is 0x3402. The third key group has bits at both ends
// of 48 bits.
FrameValues valuesFor(size_t n)
{
    FrameValues v;
    for (size_t k = 0; k < n; ++k) {
        v.rawData.push_back(uint16_t(0x1200 + k));
        v.rawData2.push_back(uint16_t(0x3400 + k));
        v.baseLine.push_back(uint16_t(0x5600 + k));
        v.baseLine2.push_back(uint16_t(0xF800 + k));
    }
    v.keyGroups = {0x0000'0000'0001, 0x0000'0000'0102, 0x8000'0000'0004};
    return v;
}

} // namespace

TEST(FrameEnvelope, AcknowledgementFrameBytes)
{
    // L = 6, payload "ACK", checksum 6 + 'A' + 'C' + 'K' = 0x00D5 big-endian.
    const std::vector<uint8_t> expected{0x55, 0xAA, 0x55, 0xAA, 0x06, 'A', 'C', 'K', 0x00, 0xD5};
    EXPECT_EQ(encodeAckFrame(), expected);
}

TEST(FrameEnvelope, LengthAndChecksumOfLongestPayload)
{
    const std::vector<uint8_t> payload(MaxPayload, 0xFF);
    const auto frame = encodeEnvelope(payload);
    // A frame is its payload plus 7 bytes: 4 header, 1 length, 2 checksum. The length byte is
    // payload + 3, so reading 255 here fixes MaxPayload at 252.
    ASSERT_EQ(frame.size(), MaxPayload + 7);
    EXPECT_EQ(frame[4], 255);
    const auto read = handdecoder::framesAt(frame);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].complete);
    EXPECT_TRUE(read[0].checksumOk);
    EXPECT_EQ(read[0].payload, payload);
    // One byte over the longest payload must throw rather than wrap the length byte.
    EXPECT_THROW(encodeEnvelope(std::vector<uint8_t>(MaxPayload + 1)), std::length_error);
}

struct FormatCase
{
    const char* name;
    uint8_t version;
    uint8_t layout;
    std::vector<uint8_t> table;
    uint64_t mask;
    int keyGroups;
    // The channels the mask enables, in table order, as the decoder must report them.
    std::vector<uint8_t> expectedList;
    // Width of the mask on the wire: 6 bytes from version 0x20 on, 4 below.
    unsigned expectedMaskBytes;
};

class DataFrameLayouts : public testing::TestWithParam<FormatCase>
{
};

TEST_P(DataFrameLayouts, DecodesByHandToTheValuesGiven)
{
    const FormatCase& c = GetParam();
    FrameFormat format;
    format.version = c.version;
    format.layout = c.layout;
    format.channelTable = c.table;
    format.channelMask = c.mask;
    format.keyGroups = c.keyGroups;
    // validate returns an empty string for a format it accepts and a reason otherwise.
    ASSERT_EQ(format.validate(), "");
    const size_t n = c.expectedList.size();
    const FrameValues values = valuesFor(n);
    const auto bytes = encodeDataFrame(format, values);

    const auto raw = handdecoder::framesAt(bytes);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].lengthByte + 4, bytes.size());
    ASSERT_TRUE(raw[0].checksumOk);
    const auto frame = handdecoder::decodeData(raw[0].payload);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->version, c.version);
    EXPECT_EQ(frame->layoutByte, c.layout); // sent as set, even where a reader ignores it
    EXPECT_EQ(frame->maskBytes, c.expectedMaskBytes);
    EXPECT_EQ(frame->table, c.table);
    EXPECT_EQ(frame->list, c.expectedList);

    auto first = [&](const std::vector<uint16_t>& v) {
        return std::vector<uint16_t>(v.begin(), v.begin() + long(n));
    };
    EXPECT_EQ(frame->rawData, first(values.rawData));
    EXPECT_EQ(frame->baseLine, first(values.baseLine));
    // Below version 0x20 the layout byte is sent but read as layout 0. Layout 0 carries rawData
    // and baseLine, 1 adds rawData2, 2 adds baseLine2.
    const unsigned layout = c.version >= 0x20 ? c.layout : 0;
    EXPECT_EQ(frame->rawData2, layout >= 1 ? first(values.rawData2) : std::vector<uint16_t>{});
    EXPECT_EQ(frame->baseLine2, layout == 2 ? first(values.baseLine2) : std::vector<uint16_t>{});

    if (c.version < 0x20) {
        EXPECT_TRUE(frame->groups.empty());
        // Nothing may follow the arrays: the payload is exactly used up.
        EXPECT_EQ(raw[0].payload.size(), 3 + 4 + c.table.size() + 2 * n * (layout + 2));
    } else {
        ASSERT_EQ(frame->groups.size(), size_t(c.keyGroups));
        for (int g = 0; g < c.keyGroups; ++g)
            EXPECT_EQ(frame->groups[size_t(g)], values.keyGroups[size_t(g)]) << "group " << g;
    }
}

// In the sparse case mask 0b101011 sets bits 0, 1, 3 and 5, which pick table entries 0, 1, 5 and
// 35: mask bits index table positions, not channel numbers. In v1F mask 0b110 picks entries 5 and
// 6.
INSTANTIATE_TEST_SUITE_P(
    Formats, DataFrameLayouts,
    testing::Values(
        FormatCase{"v21_layout0_all", 0x21, 0, channels(8), ~0ull, 3, channels(8), 6},
        FormatCase{
            "v21_layout1_sparse_mask", 0x21, 1, {0, 1, 2, 5, 9, 35}, 0b101011, 3, {0, 1, 5, 35}, 6},
        FormatCase{"v20_layout2_one_group", 0x20, 2, {3, 7, 11}, 0b111, 1, {3, 7, 11}, 6},
        FormatCase{"v21_layout0_36_channels", 0x21, 0, channels(36), ~0ull, 3, channels(36), 6},
        // Below 0x20: 4-byte mask, layout 0 whatever the layout byte, no key flags.
        FormatCase{"v1F_layout_byte_2", 0x1F, 2, {4, 5, 6}, 0b110, 3, {5, 6}, 4},
        // A 4-byte mask cannot enable entries 32 and up.
        FormatCase{"v13_mask_width", 0x13, 0, channels(34), ~0ull, 3, channels(32), 4}),
    [](const auto& test) { return std::string(test.param.name); });

// The default format must be valid with version 0x20 or above, since only the 0x12 copy may have
// zero key groups.
TEST(FrameFormatValidation, RefusesWhatCannotGoOnTheLine)
{
    struct Case
    {
        const char* name;
        FrameFormat format;
        bool ok;
    };
    FrameFormat layout3;
    layout3.layout = 3;
    FrameFormat empty;
    empty.channelTable.clear();
    FrameFormat tooLong; // 36 channels x 4 arrays overflow the length byte
    tooLong.layout = 2;
    tooLong.channelTable = channels(36);
    FrameFormat noGroups;
    noGroups.keyGroups = 0;
    FrameFormat oldNoGroups = noGroups; // key groups do not matter before 0x20
    oldNoGroups.version = 0x12;
    FrameFormat largest; // 25 channels in layout 2 just fit
    largest.layout = 2;
    largest.channelTable = channels(25);
    FrameFormat oneTooMany = largest;
    oneTooMany.channelTable = channels(26);
    const Case cases[] = {{"layout 3", layout3, false},          {"empty table", empty, false},
                          {"too long", tooLong, false},          {"no groups", noGroups, false},
                          {"old, no groups", oldNoGroups, true}, {"largest", largest, true},
                          {"one too many", oneTooMany, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.format.validate().empty(), c.ok) << c.name << ": " << c.format.validate();
    // 1 + 1 + 6 + 1 + 25 + 200 + 18 = 252, exactly the MaxPayload read from the length byte above;
    // 26 channels give 261 and are refused.
    EXPECT_EQ(largest.payloadSize(), 1 + 1 + 6 + 1 + 25 + 25 * 8 + 18u);
}

TEST(CommandParser, SplitsTheHostBytesIntoCommands)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::pair<CommandKind, uint32_t>> expected;
    };
    using K = CommandKind;
    // Baud 1000000 is sent little-endian: 0x00 0x0F 0x42 0x40 read backwards is 0x000F4240. The
    // '2' before "2STOP" becomes Unknown once a second '2' starts over.
    const Case cases[] = {
        {"power", {0x70, 0x03}, {{K::PowerSelect, 3}}},
        {"stop", {'2', 'S', 'T', 'O', 'P'}, {{K::StopStream, 0}}},
        {"version", {0x17}, {{K::VersionQuery, 0}}},
        {"baud 1000000", {0x31, 0x40, 0x42, 0x0F, 0x00}, {{K::SetTargetBaud, 1000000}}},
        // A power code may be any byte, even one that starts a command.
        {"power code 0x17", {0x70, 0x17, 0x17}, {{K::PowerSelect, 0x17}, {K::VersionQuery, 0}}},
        {"stray byte", {0x00, 0x17}, {{K::Unknown, 0}, {K::VersionQuery, 0}}},
        // A broken-off stop text is unknown; the breaking byte starts its own command.
        {"broken stop", {'2', 'S', 'T', 0x17}, {{K::Unknown, 0}, {K::VersionQuery, 0}}},
        {"stop after 2", {'2', '2', 'S', 'T', 'O', 'P'}, {{K::Unknown, 0}, {K::StopStream, 0}}},
    };
    for (const Case& c : cases) {
        CommandParser parser;
        std::vector<std::pair<CommandKind, uint32_t>> got;
        std::vector<uint8_t> echoed;
        for (uint8_t b : c.bytes) {
            // One byte can complete two commands, as when 0x17 breaks off "2ST": the partial text
            // comes out as Unknown and 0x17 as VersionQuery.
            for (const Command& command : parser.feed(b)) {
                got.emplace_back(command.kind, command.value);
                echoed.insert(echoed.end(), command.bytes.begin(), command.bytes.end());
            }
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // Joining the bytes of all commands must give back the input, so no byte is lost or
        // counted twice.
        EXPECT_EQ(echoed, c.bytes) << c.name << ": every byte belongs to one command";
    }
}

TEST(FrameFormatMask, DefaultEnablesExactlyTheTableEntries)
{
    FrameFormat format;
    format.channelTable = {9, 8, 7};
    const auto frame = handdecoder::decodeData(encodeDataPayload(format, valuesFor(3)));
    ASSERT_TRUE(frame);
    // With no mask set, the mask on the wire has one bit per table entry, three here.
    EXPECT_EQ(frame->mask, 0b111u) << "no bit beyond the table";
    format.channelMask = 0b101;
    // Mask 0b101 enables table positions 0 and 2, which hold channels 9 and 7.
    EXPECT_EQ(format.listChannels(), (std::vector<uint8_t>{9, 7}));
}

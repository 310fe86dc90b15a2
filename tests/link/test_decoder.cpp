/*
 * Tests the frame decoder on byte streams built with FrameBuilder, plus the helpers beside it:
 * LinkProtocol command bytes and header search, LinkStatus texts and colours, and PortChoice.
 * DecoderTest passes bytes to decode(), which fills one TouchFrame, returns how many bytes it
 * consumed and reports events to a Recorder. Each decode() call starts a new batch, so sampleCount
 * counts only that call's samples, while sampleCounter keeps running on the same frame. Bytes left
 * unconsumed must be fed again at the front of the next call, and health() counts the frames
 * decoded, acknowledged and skipped as checksum errors, truncated or malformed.
 */
#include "link/FrameDecoder.h"
#include "link/LinkProtocol.h"
#include "link/LinkStatus.h"
#include "link/PortChoice.h"
#include "support/PortDiscovery.h"
#include "tests/common/FrameBuilder.h"

#include <gtest/gtest.h>
#include <memory>

using namespace FrameBuilder;

namespace {

// Keeps every DecodeListener callback in arrival order, so tests can compare exact sequences.
struct Recorder : DecodeListener
{
    int acks = 0;
    QStringList versions;
    std::vector<int> counts;
    QStringList captions;
    std::vector<bool> beeps;
    void acknowledged() override { ++acks; }
    void firmwareVersion(const QString& text) override { versions << text; }
    void channelCountChanged(int n) override { counts.push_back(n); }
    void keyCaption(const QString& text) override { captions << text; }
    void keyBeep(bool active) override { beeps.push_back(active); }
};

struct DecoderTest : ::testing::Test
{
    // Tests that need zeroed state replace this frame with a new one; otherwise samples and
    // counters carry over between calls.
    std::unique_ptr<TouchFrame> frame = std::make_unique<TouchFrame>();
    FrameDecoder decoder;
    Recorder events;
    // Caption group and beep group for key alerts; -1 in either turns that alert off.
    KeyAlertGroups groups;

    int decode(const Bytes& bytes)
    {
        // Returns the number of bytes consumed, which can be fewer than given when a frame is
        // incomplete or a batch is full.
        return decoder.decode(bytes.data(), int(bytes.size()), *frame, groups, &events);
    }
};

} // namespace

TEST(LinkProtocolTest, CommandBytes)
{
    using namespace LinkProtocol;
    // The rate follows the 0x31 command byte in little-endian order: 1000000 is 0x000F4240, giving
    // 40 42 0F 00, and 115200 is 0x0001C200, giving 00 C2 01 00.
    EXPECT_EQ(setTargetBaud(1000000), (std::array<uint8_t, 5>{0x31, 0x40, 0x42, 0x0F, 0x00}));
    EXPECT_EQ(setTargetBaud(115200), (std::array<uint8_t, 5>{0x31, 0x00, 0xC2, 0x01, 0x00}));
    EXPECT_EQ(stopStream(), (std::array<uint8_t, 5>{0x32, 0x53, 0x54, 0x4F, 0x50}));
    EXPECT_EQ(versionQuery(), (std::array<uint8_t, 1>{0x17}));
    EXPECT_EQ(powerSelect(3), (std::array<uint8_t, 2>{0x70, 3}));
    // Choices 2 and 3 and the out-of-range -1 all map to code 4.
    const std::pair<int, uint8_t> codes[] = {{0, 9}, {1, 14}, {2, 4}, {3, 4}, {-1, 4}};
    for (auto [choice, code] : codes)
        EXPECT_EQ(powerCode(choice), code) << "choice " << choice;
}

TEST(LinkProtocolTest, HeaderSearchNeedsTheLengthByteInsideTheRead)
{
    // A header counts only when the length byte after it is inside the buffer: at 1019 the length
    // byte is byte 1023, the last, but at 1020 the whole header fits and its length byte would be
    // byte 1024, so -1.
    for (int at : {0, 500, 1018, 1019, 1020}) {
        uint8_t buffer[1024] = {};
        const int n = std::min(4, 1024 - at);
        std::copy(LinkProtocol::kHeader, LinkProtocol::kHeader + n, buffer + at);
        EXPECT_EQ(LinkProtocol::findHeader(buffer, 1024), at <= 1019 ? at : -1) << at;
    }
    // Adding kEnvelopeExtra to the length byte gives the whole frame size, 10 bytes for a 3-byte
    // payload.
    const Bytes tiny = envelope({1, 2, 3}); // length byte 6: a 10-byte frame
    EXPECT_EQ(tiny.size(), 10u);
    EXPECT_EQ(tiny[4] + LinkProtocol::kEnvelopeExtra, 10);
}

// Three channels; array a of channel k holds 100 + a * 1000 + k.
struct LayoutCase
{
    uint8_t version;
    uint8_t layout;
    // Expected width of the channel mask in bytes: 4 for the old library, 6 from version 0x21.
    int maskBytes;
    int raw, raw2, base, base2; // array index feeding each table, -1 = untouched
    // Expected flags after decoding; the frame starts with all four set to 1, so an expected 0
    // means the decoder cleared it.
    uint8_t hasRaw2, hasBase2, showRaw2, showBase2;
};

TEST_F(DecoderTest, StoresEachLayoutsArrays)
{
    // Under version 0x21, layout 0 fills raw and base from arrays 0 and 1, layout 1 adds rawData2
    // and moves base to array 2, and layout 2 fills all four tables.
    const LayoutCase cases[] = {
        {0x1F, 2, 4, 0, -1, 1, -1, 0, 0, 0, 0}, // old library: layout byte ignored
        {0x21, 0, 6, 0, -1, 1, -1, 0, 0, 0, 0},
        {0x21, 1, 6, 0, 1, 2, -1, 1, 0, 1, 0},
        {0x21, 2, 6, 0, 1, 2, 3, 1, 1, 1, 1},
        {0x21, 7, 6, -1, -1, -1, -1, 1, 1, 1, 1}, // unknown layout: a sample, no values
    };
    constexpr uint16_t kUntouched = 0xBEEF;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "version " << int(c.version) << " layout " << int(c.layout));
        frame = std::make_unique<TouchFrame>();
        // The sentinel shows which tables the decoder left alone.
        std::fill_n(frame->rawData, TouchFrame::kTableSize, kUntouched);
        std::fill_n(frame->rawData2, TouchFrame::kTableSize, kUntouched);
        std::fill_n(frame->baseLine, TouchFrame::kTableSize, kUntouched);
        std::fill_n(frame->baseLine2, TouchFrame::kTableSize, kUntouched);
        frame->hasRaw2 = frame->hasBase2 = frame->showRaw2 = frame->showBase2 = 1;
        DataFrame f = simpleFrame(c.version, c.layout, 3, 100);
        if (c.layout == 7)
            f.arrays.clear();
        // The first frame takes sample 0, so the checks read sample 1 and show that each frame
        // writes its own sample slot.
        Bytes bytes = dataFrame(simpleFrame(0x21, 2, 1, 0)); // sample 0: something else
        append(bytes, dataFrame(f));
        ASSERT_EQ(decode(bytes), int(bytes.size()));
        ASSERT_EQ(frame->sampleCount, 2);
        EXPECT_EQ(frame->maskBytes, c.maskBytes);
        EXPECT_EQ(frame->channelCount, 3);
        auto expect = [&](const uint16_t* table, int array, const char* name) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(table[TouchFrame::at(k, 1)],
                          array < 0 ? kUntouched : 100 + array * 1000 + k)
                    << name << " channel " << k;
        };
        expect(frame->rawData, c.raw, "rawData");
        expect(frame->rawData2, c.raw2, "rawData2");
        expect(frame->baseLine, c.base, "baseLine");
        expect(frame->baseLine2, c.base2, "baseLine2");
        if (c.raw >= 0) {
            // Arrays hold 100 + a * 1000 + k, so differ at channel 2 is (raw - base) * 1000, for
            // example (0 - 2) * 1000 = -2000 with layout 2.
            EXPECT_EQ(frame->differ[TouchFrame::at(2, 1)], (c.raw - c.base) * 1000);
        }
        if (c.raw2 >= 0) {
            // Without a second baseline, differ2 is taken against the first: layout 1 gives (1 -
            // 2) * 1000 = -1000.
            const int base2 = c.base2 >= 0 ? c.base2 : c.base;
            EXPECT_EQ(frame->differ2[TouchFrame::at(2, 1)], (c.raw2 - base2) * 1000);
        }
        EXPECT_EQ(frame->hasRaw2, c.hasRaw2);
        EXPECT_EQ(frame->hasBase2, c.hasBase2);
        EXPECT_EQ(frame->showRaw2, c.showRaw2);
        EXPECT_EQ(frame->showBase2, c.showBase2);
    }
}

TEST_F(DecoderTest, DifferWrapsModulo65536)
{
    DataFrame f = simpleFrame(0x21, 0, 2, 0);
    // Array 0 is raw and array 1 base: 10 - 65530 wraps to 16, and 65535 - 0 reads as -1 once
    // taken as signed 16-bit.
    f.arrays = {{10, 65535}, {65530, 0}};
    decode(dataFrame(f));
    EXPECT_EQ(frame->differ[TouchFrame::at(0, 0)], 16);
    EXPECT_EQ(frame->differ[TouchFrame::at(1, 0)], -1);
}

TEST_F(DecoderTest, ChannelListFollowsEachFrameWithinABatch)
{
    Bytes bytes = dataFrame(simpleFrame(0x21, 2, 3, 100));
    DataFrame narrower = simpleFrame(0x21, 0, 0, 0);
    narrower.table = {5, 6, 7};
    // A layout-0 frame with table TK5, TK6, TK7 and only two entries enabled, so it carries two
    // channels.
    narrower.mask = 0b101; // entries 0 and 2: TK5, TK7
    // Raw values 11, 12 and base values 1, 2, one per enabled entry in order.
    narrower.arrays = {{11, 12}, {1, 2}};
    append(bytes, dataFrame(narrower));

    decode(bytes);
    ASSERT_EQ(frame->sampleCount, 2);
    EXPECT_EQ(frame->channelCount, 2);
    EXPECT_EQ(frame->channelIds[0], 5);
    EXPECT_EQ(frame->channelIds[1], 7);
    EXPECT_EQ(frame->channelTableLen, 3);
    EXPECT_EQ(frame->channelMask, 0b101u);
    // Slot 1 of sample 1 is TK7 from the narrower frame, while slot 1 of sample 0 still holds the
    // first frame's value.
    EXPECT_EQ(frame->rawData[TouchFrame::at(1, 1)], 12);
    EXPECT_EQ(frame->baseLine[TouchFrame::at(1, 1)], 2);
    EXPECT_EQ(frame->rawData[TouchFrame::at(1, 0)], 101); // the first frame keeps its index
    // The listener hears each change of channel count within the batch, 3 and then 2.
    EXPECT_EQ(events.counts, (std::vector<int>{3, 2}));   // 36 before the first frame
}

TEST_F(DecoderTest, ListIsCappedAt36AndSkipsChannelsBeyondTK35)
{
    DataFrame f = simpleFrame(0x21, 0, 40, 0); // 40 entries all enabled (6-byte mask)
    for (int i = 36; i < 40; ++i)
        f.table[i] = uint8_t(i - 36);
    // Entry 1 takes no slot, so the list skips from entry 0 to entry 2.
    f.table[1] = 200; // no such key: its values are skipped
    decode(dataFrame(f));
    // 36 slots hold entries 0 and 2 to 36; entries 37 to 39 (ids 1 to 3) are dropped once the list
    // is full.
    ASSERT_EQ(frame->channelCount, 36); // entries 0, 2 .. 36; 37 .. 39 do not fit
    EXPECT_EQ(frame->channelIds[0], 0);
    EXPECT_EQ(frame->channelIds[1], 2);
    // Values follow the entry index, not the slot: slot 1 is entry 2 and holds 2, slot 35 is entry
    // 36 with raw 36 and base 1036.
    EXPECT_EQ(frame->rawData[TouchFrame::at(1, 0)], 2);
    EXPECT_EQ(frame->channelIds[35], 0);
    EXPECT_EQ(frame->rawData[TouchFrame::at(35, 0)], 36);
    EXPECT_EQ(frame->baseLine[TouchFrame::at(35, 0)], 1036);
}

TEST_F(DecoderTest, AcknowledgementsAddNoSample)
{
    // An acknowledgement alone reaches the listener but adds no sample.
    decode(acknowledgement());
    EXPECT_EQ(frame->sampleCount, 0);
    EXPECT_EQ(events.acks, 1);

    Bytes bytes = dataFrame(simpleFrame(0x21, 0, 2, 0));
    append(bytes, acknowledgement());
    append(bytes, dataFrame(simpleFrame(0x21, 0, 2, 0)));
    decode(bytes);
    EXPECT_EQ(frame->sampleCount, 2);
    EXPECT_EQ(events.acks, 2);
    // The health counters keep counting across decode() calls: one acknowledgement from each call.
    EXPECT_EQ(decoder.health().acknowledgements, 2u);
}

TEST_F(DecoderTest, BadChecksumSkipsOnlyThatFrame)
{
    Bytes bad = dataFrame(simpleFrame(0x21, 2, 4, 7));
    // One flipped bit in the body makes the checksum fail; the leading noise bytes are passed over
    // while searching for a header.
    bad[20] ^= 0x40;
    Bytes bytes = {0x00, 0x55, 0xAA}; // line noise first
    append(bytes, bad);
    append(bytes, dataFrame(simpleFrame(0x21, 2, 4, 9)));
    decode(bytes);
    ASSERT_EQ(frame->sampleCount, 1);
    // The good frame lands in sample 0, so nothing of the bad frame was kept.
    EXPECT_EQ(frame->rawData[0], 9);
    EXPECT_EQ(decoder.health().checksumErrors, 1u);
    EXPECT_EQ(decoder.health().framesDecoded, 1u);
}

TEST_F(DecoderTest, FrameCutShortDoesNotTakeTheNextFrameWithIt)
{
    Bytes cut = dataFrame(simpleFrame(0x21, 2, 4, 7));
    // Dropping the last 9 bytes leaves a frame shorter than its length byte says; both following
    // frames must still decode whole.
    cut.resize(cut.size() - 9);
    Bytes bytes = cut;
    append(bytes, dataFrame(simpleFrame(0x21, 2, 4, 8)));
    append(bytes, dataFrame(simpleFrame(0x21, 2, 4, 9)));
    decode(bytes);
    ASSERT_EQ(frame->sampleCount, 2);
    EXPECT_EQ(frame->rawData[TouchFrame::at(0, 0)], 8);
    EXPECT_EQ(frame->rawData[TouchFrame::at(0, 1)], 9);
    EXPECT_EQ(decoder.health().truncatedFrames, 1u);
}

// A continuous stream split anywhere loses nothing: the unconsumed tail of one read
// starts the next.
TEST_F(DecoderTest, FramesCutAtTheEndOfAReadAreCompletedByTheNext)
{
    Bytes stream;
    for (int i = 0; i < 3; ++i)
        append(stream, dataFrame(simpleFrame(0x21, 1, 5, uint16_t(i))));
    // Every split point from an empty first read to the whole stream in one read.
    for (size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        frame = std::make_unique<TouchFrame>();
        // Whatever the first call leaves unconsumed is fed to the second, which must consume all
        // of it, so across both calls values 0, 1, 2 each appear once.
        const int consumed = decode(Bytes(stream.begin(), stream.begin() + split));
        std::vector<uint16_t> seen;
        for (int s = 0; s < frame->sampleCount; ++s)
            seen.push_back(frame->rawData[TouchFrame::at(0, s)]);
        Bytes rest(stream.begin() + consumed, stream.end());
        EXPECT_EQ(decode(rest), int(rest.size()));
        for (int s = 0; s < frame->sampleCount; ++s)
            seen.push_back(frame->rawData[TouchFrame::at(0, s)]);
        EXPECT_EQ(seen, (std::vector<uint16_t>{0, 1, 2}));
        // sampleCounter totals both calls on the same frame, while sampleCount restarts with each
        // call.
        EXPECT_EQ(frame->sampleCounter, 3);
    }
}

TEST_F(DecoderTest, FortyFramesMakeOneBatchAndTheRestWaits)
{
    Bytes bytes;
    for (int i = 0; i < 41; ++i)
        append(bytes, dataFrame(simpleFrame(0x21, 2, 36 / 2, uint16_t(i))));
    const int consumed = decode(bytes);
    EXPECT_EQ(frame->sampleCount, 40);
    EXPECT_EQ(frame->sampleSerial[39], 39);
    // A batch holds at most 40 samples, so exactly the 41st frame, one frame's length, is left
    // unconsumed.
    EXPECT_EQ(int(bytes.size()) - consumed, int(bytes.size() / 41));
    decode(Bytes(bytes.begin() + consumed, bytes.end()));
    EXPECT_EQ(frame->sampleCount, 1);
    // sampleSerial continues from the previous batch, so the leftover frame is serial 40.
    EXPECT_EQ(frame->sampleSerial[0], 40);
    EXPECT_EQ(frame->rawData[0], 40);
}

// Frames whose fields would reach beyond their own length are skipped whole; the next
// frame is decoded as usual.
TEST_F(DecoderTest, MalformedFramesAreSkipped)
{
    auto tableTooLong = [] {
        Bytes p = payloadOf(simpleFrame(0x21, 0, 2, 0));
        // Setting N to 200 makes the channel table run past the end of the payload.
        p[8] = 200; // N
        return envelope(p);
    };
    auto arraysTooLong = [] {
        DataFrame f = simpleFrame(0x21, 2, 4, 0);
        // One array fewer than the four channels need, with no key groups after it.
        f.arrays.pop_back();
        f.keyGroupCount = 0;
        return dataFrame(f);
    };
    auto keyGroupsMissing = [] {
        DataFrame f = simpleFrame(0x21, 5, 0, 0); // no values; needs three 6-byte groups
        f.keyGroupCount = 0;
        return dataFrame(f);
    };
    // A version 0x13 payload of only three bytes, with nothing left for the mask.
    auto oldVersionNoMask = [] { return envelope({0x13, 0x00, 0x00}); };
    // Length byte 2, below the minimum of 3.
    auto lengthBelow3 = [] { return Bytes{0x55, 0xAA, 0x55, 0xAA, 0x02, 0x00, 0x02}; };
    const std::pair<const char*, Bytes> cases[] = {
        {"table", tableTooLong()},          {"arrays", arraysTooLong()},
        {"key groups", keyGroupsMissing()}, {"mask", oldVersionNoMask()},
        {"length", lengthBelow3()},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        // A new decoder per case, so malformedFrames counts only that case's bad frame; decode()
        // also takes a null listener here.
        FrameDecoder fresh;
        Bytes bytes = bad;
        append(bytes, dataFrame(simpleFrame(0x21, 0, 2, 55)));
        frame = std::make_unique<TouchFrame>();
        fresh.decode(bytes.data(), int(bytes.size()), *frame, groups, nullptr);
        ASSERT_EQ(frame->sampleCount, 1);
        EXPECT_EQ(frame->rawData[0], 55);
        EXPECT_EQ(fresh.health().malformedFrames, 1u);
    }
}

TEST_F(DecoderTest, FirmwareVersionOncePerRun)
{
    decode(dataFrame(simpleFrame(0x21, 0, 1, 0)));
    decode(dataFrame(simpleFrame(0x21, 0, 1, 0)));
    // Only the first of the two frames reports its version; startRun() makes the next frame report
    // again.
    decoder.startRun();
    decode(dataFrame(simpleFrame(0x1F, 0, 1, 0)));
    // The high nibble is the major number and the low nibble the minor: 0x21 gives V2.1 and 0x1F
    // gives V1.15.
    EXPECT_EQ(events.versions, (QStringList{"V2.1", "V1.15"}));
}

struct KeyCase
{
    // Under 0x21, layouts 0 and 1 carry only key group 0, layout 2 carries all three.
    uint8_t version, layout;
    int captionGroup, beepGroup;
    QString caption; // empty: no caption
    std::vector<bool> beeps;
};

TEST_F(DecoderTest, KeyCheckReadsTheChosenGroup)
{
    // Table TK3, TK10, TK21: group 0 flags entry 0, group 1 entries 1 and 2, group 2 none.
    const KeyCase cases[] = {
        {0x21, 2, 1, -1, "TK10 TK21 ", {}},
        {0x21, 2, 0, 2, "TK03 ", {false}},
        {0x21, 2, 2, 1, "", {true}},
        {0x21, 1, 1, 2, "TK03 ", {true}}, // layouts 0 and 1 carry group 0 only
        {0x21, 0, 2, -1, "TK03 ", {}},
        {0x1F, 0, 0, 0, "", {}}, // old libraries never raise alerts
        {0x21, 2, -1, -1, "", {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << int(c.layout) << " groups "
                                        << c.captionGroup << "/" << c.beepGroup);
        events = Recorder();
        // The pair is the caption group then the beep group.
        groups = {c.captionGroup, c.beepGroup};
        DataFrame f = simpleFrame(c.version, c.layout, 3, 0);
        f.table = {3, 10, 21};
        f.keyGroups[0] = 0b001;
        f.keyGroups[1] = 0b110;
        decode(dataFrame(f));
        // A caption lists each flagged key as TK plus two digits and a space; a beep tells whether
        // the group has any key flagged, and on layouts 0 and 1 every chosen group reads group 0.
        EXPECT_EQ(events.captions, c.caption.isEmpty() ? QStringList() : QStringList{c.caption});
        EXPECT_EQ(events.beeps, c.beeps);
    }
}

TEST(LinkStatusTest, TextsAndColours)
{
    struct Case
    {
        LinkState state;
        int port;
        QString text;
        QColor colour;
    };
    const Case cases[] = {
        {LinkState::NoDevice, 0, "无设备", QColor(255, 255, 0)},
        {LinkState::Connected, 3, "COM3通讯正常", QColor(0, 255, 0)},
        {LinkState::Failed, 12, "COM12通讯失败", QColor(255, 0, 0)},
        {LinkState::Failed, 0, "通讯失败", QColor(255, 0, 0)},
        {LinkState::NotConnected, 4, "COM4未连接", QColor(192, 192, 192)},
        {LinkState::Firmware, 4, "", QColor()},
    };
    for (const Case& c : cases) {
        // Port 0 leaves the COM prefix out of the text; Firmware has no text or colour and is the
        // only state that leaves the connection pane alone.
        const LinkStatus status{c.state, c.port, {}, {}, {}, {}};
        EXPECT_EQ(status.text(), c.text);
        EXPECT_EQ(status.colour(), c.colour);
        EXPECT_EQ(status.changesConnectionPane(), c.state != LinkState::Firmware);
    }
}

TEST(PortChoiceTest, SavedPortWinsBuiltInAndBluetoothNeverChosen)
{
    const std::vector<QXPortInfo> ports = {
        {1, "通信端口 (COM1)", "/dev/ttyS0"},
        {4, "蓝牙链接 (COM4)", "/dev/rfcomm0"},
        {5, "CH340 (COM5)", "/dev/ttyUSB0"},
        {7, "/dev/pts/3 (COM7)", "/dev/pts/3"},
    };
    struct Case
    {
        std::vector<QXPortInfo> ports;
        int saved;
        int chosen;
    };
    // A saved port wins when it is present and is not COM1 or COM4; otherwise COM5 is chosen, and
    // with only COM1 and COM4 present, or no ports, the choice is 0.
    const Case cases[] = {
        {ports, 7, 7}, {ports, 0, 5}, {ports, 4, 5}, {ports, 9, 5}, {{ports[0], ports[1]}, 1, 0},
        {{}, 3, 0},
    };
    for (const Case& c : cases) {
        const PortChoice choice = PortChoice::choose(c.ports, c.saved);
        EXPECT_EQ(choice.port, c.chosen) << "saved " << c.saved;
        // A chosen port reads as COMn未连接, no port as 无设备.
        EXPECT_EQ(choice.status().text(), c.chosen ? QStringLiteral("COM%1未连接").arg(c.chosen)
                                                   : QStringLiteral("无设备"));
    }
}

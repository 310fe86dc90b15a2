/*
 * Starts qxsim Simulator instances on pseudo-terminals, each registered as a COMn symlink in a
 * temporary ports folder, and talks to them through PtyPeer as a host would. Bytes read back are
 * split by handdecoder; dataFrames keeps only data frames with a good checksum that decodeData
 * accepts, and atLeastFrames lets readUntil wait until enough of them arrived or a timeout passed.
 * The tests cover port registration and removal, the handshake that starts a stream, frame
 * contents, pacing, and faults injected into a running stream. SimLink gives each test its own
 * TempDir, so port numbers do not depend on other tests.
 */
#include "HandDecoder.h"
#include "tests/common/PtyPeer.h"
#include "tools/qxsim/Simulator.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qxsim;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// 0x70 is followed by a power code; Power33 sends code 9, which the log reads back as value 9.
const std::vector<uint8_t> PowerOn3{0x70, 0x03};
const std::vector<uint8_t> Stop{'2', 'S', 'T', 'O', 'P'};
const std::vector<uint8_t> Version{0x17};
const std::vector<uint8_t> Power33{0x70, 0x09};
// The baud rate 1000000 in four little-endian bytes after 0x31.
const std::vector<uint8_t> Baud1M{0x31, 0x40, 0x42, 0x0F, 0x00};

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<handdecoder::DataFrame> dataFrames(const std::vector<uint8_t>& bytes)
{
    std::vector<handdecoder::DataFrame> out;
    for (const auto& raw : handdecoder::framesAt(bytes)) {
        if (raw.checksumOk) {
            if (auto frame = handdecoder::decodeData(raw.payload))
                out.push_back(*frame);
        }
    }
    return out;
}

// The predicate decodes the whole buffer again on each call and holds once n data frames are in
// it.
auto atLeastFrames(size_t n)
{
    return [n](const std::vector<uint8_t>& bytes) { return dataFrames(bytes).size() >= n; };
}

class TempDir
{
public:
    TempDir()
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable local array.
        char pattern[] = "/tmp/qxsim-test-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    // remove_all also takes any COMn links the simulators left behind.
    ~TempDir() { fs::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

class SimLink : public testing::Test
{
protected:
    TempDir ports;

    SimConfig config()
    {
        SimConfig c;
        // Pointing portsDir at this test's folder keeps its port numbers apart from any other
        // simulator.
        c.portsDir = ports.path();
        return c;
    }

    // The first `count` data frames of a simulator streaming without handshake.
    static std::vector<handdecoder::DataFrame> streamedFrames(SimConfig c, size_t count,
                                                              SimStats* stats = nullptr)
    {
        // The stream starts without a handshake; stats are copied before sim is destroyed at the
        // end of this function. A failed start gives an empty list.
        c.streamWithoutHandshake = true;
        Simulator sim(c);
        if (!sim.start())
            return {};
        PtyPeer peer(sim.linkPath());
        auto frames = dataFrames(peer.readUntil(atLeastFrames(count), 10s));
        if (stats)
            *stats = sim.stats();
        return frames;
    }

    // The handshake as the host sends it, replies read in between.
    static void handshake(PtyPeer& peer)
    {
        // Each of the four commands waits up to 1 s for any reply; the five baud commands then go
        // out without waiting, 35 bytes in all.
        for (const auto& command : {PowerOn3, Stop, Version, Power33}) {
            peer.send(command);
            peer.readUntil([](const auto& got) { return !got.empty(); }, 1s);
        }
        for (int i = 0; i < 5; ++i)
            peer.send(Baud1M);
    }
};

} // namespace

TEST_F(SimLink, RegistersTheLowestFreePortsAndRemovesThem)
{
    std::string error;
    auto first = std::make_unique<Simulator>(config());
    ASSERT_TRUE(first->start(&error)) << error;
    Simulator second(config());
    ASSERT_TRUE(second.start(&error)) << error;

    // In an empty ports folder numbering starts at 3, and a second simulator takes the next free
    // number.
    EXPECT_EQ(first->port(), 3);
    EXPECT_EQ(second.port(), 4);
    const std::string link = ports.path() + "/COM3";
    EXPECT_EQ(first->linkPath(), link);
    EXPECT_EQ(fs::read_symlink(link).string(), first->ptyPath());
    EXPECT_TRUE(PtyPeer(link).isOpen());

    // Destroying a simulator removes only its own link; stop does the same for the second.
    first.reset();
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(ports.path() + "/COM4"));
    second.stop();
    EXPECT_FALSE(fs::is_symlink(ports.path() + "/COM4"));
}

TEST_F(SimLink, RequestedPortInUseIsRefusedButAStaleLinkIsTakenOver)
{
    std::string error;
    Simulator owner(config());
    ASSERT_TRUE(owner.start(&error)) << error;

    SimConfig busy = config();
    // Asking for a port whose link points at a live terminal fails, names COM3 in the error and
    // leaves the owner's link untouched.
    busy.port = owner.port();
    Simulator refused(busy);
    EXPECT_FALSE(refused.start(&error));
    EXPECT_NE(error.find("COM3"), std::string::npos) << error;
    EXPECT_EQ(fs::read_symlink(owner.linkPath()).string(), owner.ptyPath()) << "left as it was";

    // A link to a vanished terminal, as a killed simulator leaves it.
    fs::create_symlink("/dev/pts/does-not-exist", ports.path() + "/COM7");
    SimConfig stale = config();
    stale.port = 7;
    Simulator taker(stale);
    ASSERT_TRUE(taker.start(&error)) << error;
    EXPECT_EQ(fs::read_symlink(ports.path() + "/COM7").string(), taker.ptyPath());
    // Choosing freely skips every existing link, stale or not.
    fs::create_symlink("/dev/pts/does-not-exist", ports.path() + "/COM4");
    // COM3 is taken and COM4 holds a stale link, so free choice lands on 5.
    Simulator next(config());
    ASSERT_TRUE(next.start(&error)) << error;
    EXPECT_EQ(next.port(), 5);
}

TEST_F(SimLink, RefusesAPortsFolderReachedThroughALink)
{
    const std::string redirected = ports.path() + "/elsewhere";
    fs::create_directory(redirected);
    fs::create_directory_symlink(redirected, ports.path() + "/ports");
    SimConfig c = config();
    // The path passes through the symlink "ports"; start must refuse it and create nothing in the
    // folder the link leads to.
    c.portsDir = ports.path() + "/ports/";
    Simulator sim(c);
    std::string error;
    EXPECT_FALSE(sim.start(&error));
    EXPECT_NE(error.find("unsafe ports folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(redirected));
}

TEST(SimPortsFolder, FollowsTheRuntimeFolder)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied because the pointer from getenv may not survive the setenv calls below.
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(defaultPortsDir(), "/run/user/4242/quillon/ports");
    ::unsetenv("XDG_RUNTIME_DIR");
    // Unset or empty, XDG_RUNTIME_DIR gives way to a folder under /tmp named with the user id.
    EXPECT_EQ(defaultPortsDir(), "/tmp/quillon-" + std::to_string(::getuid()) + "/ports");
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    EXPECT_EQ(defaultPortsDir(), "/tmp/quillon-" + std::to_string(::getuid()) + "/ports");
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(SimLink, AnswersTheHandshakeAndLogsItsExactBytes)
{
    Simulator sim(config());
    ASSERT_TRUE(sim.start());
    PtyPeer peer(sim.linkPath());
    ASSERT_TRUE(peer.isOpen());

    auto replyTo = [&](const std::vector<uint8_t>& command, size_t size) {
        peer.send(command);
        return peer.readUntil([&](const auto& got) { return got.size() >= size; }, 2s);
    };
    // Power and stop commands are answered with the single byte 0x06; the version reply is awaited
    // for 12 bytes and must contain "QX-LINK".
    EXPECT_EQ(replyTo(PowerOn3, 1), std::vector<uint8_t>{0x06});
    EXPECT_EQ(replyTo(Stop, 1), std::vector<uint8_t>{0x06});
    const auto reply = replyTo(Version, std::string("QX-LINK V1.0").size());
    EXPECT_NE(std::string(reply.begin(), reply.end()).find("QX-LINK"), std::string::npos);
    EXPECT_EQ(replyTo(Power33, 1), std::vector<uint8_t>{0x06});
    EXPECT_FALSE(sim.streaming());
    // The simulator stays silent until a SetTargetBaud arrives.
    EXPECT_TRUE(dataFrames(peer.readFor(100ms)).empty()) << "no frame before SetTargetBaud";

    for (int i = 0; i < 5; ++i)
        peer.send(Baud1M);
    EXPECT_FALSE(dataFrames(peer.readUntil(atLeastFrames(1), 2s)).empty());
    EXPECT_TRUE(sim.streaming());

    const auto sent =
        concat({PowerOn3, Stop, Version, Power33, Baud1M, Baud1M, Baud1M, Baud1M, Baud1M});
    // The stream starts with the first SetTargetBaud; the other four may still be on their way.
    EXPECT_TRUE(sim.waitForBytes(sent.size(), 2s));
    EXPECT_EQ(sim.receivedBytes(), sent);
    const auto commands = sim.commands();
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].kind, CommandKind::PowerSelect);
    EXPECT_EQ(commands[0].value, 3u);
    // Entry 3 of the log is Power33, code 9.
    EXPECT_EQ(commands[3].value, 9u);
    EXPECT_EQ(commands[8].kind, CommandKind::SetTargetBaud);
    EXPECT_EQ(commands[8].value, 1000000u);

    // The stop sequence ends the stream.
    peer.send(Stop);
    // The stream stops once Stop arrives, as the reconnection test shows; readFor(100ms) then
    // drains frames already in flight, and the next 150 ms must carry none.
    peer.send({0x70, 0x04});
    ASSERT_TRUE(sim.waitUntil([&] { return !sim.streaming(); }, 1s));
    peer.readFor(100ms);
    EXPECT_TRUE(dataFrames(peer.readFor(150ms)).empty());
}

TEST_F(SimLink, StreamResumesAfterTheHostReopensThePort)
{
    Simulator sim(config());
    ASSERT_TRUE(sim.start());
    {
        PtyPeer first(sim.linkPath());
        handshake(first);
        ASSERT_FALSE(dataFrames(first.readUntil(atLeastFrames(1), 2s)).empty());
        // Every handshake command read before the log is cleared: on a loaded machine the
        // last baud commands could otherwise land in the reconnection's log.
        ASSERT_TRUE(sim.waitUntil([&] { return sim.commands().size() == 9; }, 2s))
            << sim.commands().size();
    }
    // The reconnection's short handshake: no version query, no search for a header.
    PtyPeer again(sim.linkPath());
    ASSERT_TRUE(again.isOpen());
    // Bytes left from the first connection are thrown away so only replies to this connection are
    // read.
    again.discardInput();
    sim.clearLog();
    again.send(Stop);
    ASSERT_TRUE(sim.waitUntil([&] { return !sim.streaming(); }, 1s));
    again.send(concat({{0x70, 0x04}, Power33, Baud1M, Baud1M, Baud1M, Baud1M, Baud1M}));
    EXPECT_FALSE(dataFrames(again.readUntil(atLeastFrames(2), 2s)).empty());
    EXPECT_TRUE(sim.streaming());
    // The short handshake is eight commands: Stop, power code 4, Power33 and five baud commands.
    EXPECT_TRUE(sim.waitUntil([&] { return sim.commands().size() == 8; }, 2s));
}

TEST_F(SimLink, ExactBytesOnDemandWithoutAStream)
{
    Simulator sim(config());
    ASSERT_TRUE(sim.start());
    PtyPeer peer(sim.linkPath());
    // A frame whose header starts at offset 1019 of what the reader gets.
    std::vector<uint8_t> bytes(1019, 0x00);
    const auto ack = encodeAckFrame();
    bytes.insert(bytes.end(), ack.begin(), ack.end());
    sim.sendBytes(bytes);
    const auto got =
        peer.readUntil([&](const auto& read) { return read.size() >= bytes.size(); }, 2s);
    EXPECT_EQ(got, bytes);
    // With no stream running, bytesSent counts only these bytes.
    EXPECT_EQ(sim.stats().bytesSent, bytes.size());
}

TEST_F(SimLink, TargetAtAnotherBaudRateSendsNothing)
{
    SimConfig c = config();
    c.expectBaud = 115200;
    Simulator sim(c);
    ASSERT_TRUE(sim.start());
    PtyPeer peer(sim.linkPath());
    handshake(peer);
    // Each of the five 1 Mbaud commands counts as a mismatch against the expected 115200, and none
    // starts a stream.
    EXPECT_TRUE(sim.waitUntil([&] { return sim.stats().baudMismatches == 5; }, 1s));
    EXPECT_TRUE(dataFrames(peer.readFor(150ms)).empty());
    EXPECT_FALSE(sim.streaming());
}

TEST_F(SimLink, StreamedFramesCarryTheConfiguredValuesAndTouches)
{
    struct Case
    {
        const char* name;
        uint8_t layout;
        unsigned groups;    // groups the touch flags
        unsigned keyGroups; // groups in the frame
    };
    const Case cases[] = {{"layout 0, default groups", 0, 0x7, 3},
                          {"layout 2, second group only", 2, 0x2, 3},
                          {"layout 1, one group in the frame", 1, 0x7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimConfig sc = config();
        sc.format.version = 0x21;
        sc.format.layout = c.layout;
        sc.format.channelTable = {0, 1, 2, 5};
        sc.format.channelMask = 0b1011; // entry 2 (channel 2) disabled
        sc.format.keyGroups = int(c.keyGroups);
        // A touch on channel 5 pressed 300 deep, flagged in the key groups whose bits are set in
        // c.groups.
        sc.touches = {{5, 0, 60'000, 300, c.groups}};
        const auto frames = streamedFrames(sc, 2);
        ASSERT_GE(frames.size(), 2u);
        const auto& f = frames.back();

        // Mask 0b1011 enables table positions 0, 1 and 3, so channel 2 is left out.
        EXPECT_EQ(f.list, (std::vector<uint8_t>{0, 1, 5}));
        // BaseLine is 1000 plus 10 per channel number: 1000, 1010, 1050. rawData2 is rawData + 1
        // and baseLine2 is baseLine + 2.
        EXPECT_EQ(f.baseLine, (std::vector<uint16_t>{1000, 1010, 1050}));
        // Channel 5 is pressed 300 deep; the others rest at their BaseLine.
        EXPECT_EQ(f.rawData, (std::vector<uint16_t>{1000, 1010, 1350}));
        if (c.layout >= 1) {
            EXPECT_EQ(f.rawData2, (std::vector<uint16_t>{1001, 1011, 1351}));
        }
        if (c.layout == 2) {
            EXPECT_EQ(f.baseLine2, (std::vector<uint16_t>{1002, 1012, 1052}));
        }
        ASSERT_EQ(f.groups.size(), c.keyGroups);
        for (unsigned g = 0; g < c.keyGroups; ++g) {
            // Channel 5 is table entry 3.
            const uint64_t expected = (c.groups >> g & 1) ? 0b1000 : 0;
            EXPECT_EQ(f.groups[g], expected) << "group " << g;
        }
    }
}

TEST_F(SimLink, TouchEndsAndNoiseStaysInItsBand)
{
    SimConfig c = config();
    c.format.channelTable = {3};
    c.noise = 5;
    c.streamWithoutHandshake = true;
    c.pacing = Pacing::Rate;
    c.frameRate = 500;
    Simulator sim(c);
    ASSERT_TRUE(sim.start());
    PtyPeer peer(sim.linkPath());
    // A touch on channel 3 pressed 400 deep; at 500 frames/s the 400 ms read brings back well over
    // 20 frames.
    sim.touchNow(3, 150, 400);
    const auto frames = dataFrames(peer.readFor(400ms));
    ASSERT_GT(frames.size(), 20u);
    bool pressed = false;
    for (const auto& f : frames) {
        const int differ = int(f.rawData[0]) - int(f.baseLine[0]);
        const bool flagged = f.groups[0] != 0;
        // A frame is flagged exactly when the press shows more than 100 above the baseline.
        EXPECT_EQ(flagged, differ > 100) << "flag follows the touch";
        // Noise 5 keeps each value within 5 of 0 unpressed or 400 pressed.
        EXPECT_LE(std::abs(differ - (flagged ? 400 : 0)), 5);
        pressed |= flagged;
    }
    EXPECT_TRUE(pressed);
    // The last frame read is not flagged, so the touch ended within the 400 ms.
    EXPECT_EQ(frames.back().groups[0], 0u) << "the touch is over";
}

TEST_F(SimLink, RampCountsEveryFrameWithoutGaps)
{
    SimConfig c = config();
    c.ramp = true;
    c.pacing = Pacing::Fast;
    c.format.channelTable = {4, 9, 17};
    c.baseLine = 777;
    SimStats stats;
    const auto frames = streamedFrames(c, 3000, &stats);
    ASSERT_GE(frames.size(), 3000u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        // Entry 0 counts frames from 0 in uint16_t, and entry k is entry 0 plus k, as entry 2
        // checks.
        EXPECT_EQ(f.rawData[0], uint16_t(frames[0].rawData[0] + i)) << "frame " << i;
        EXPECT_EQ(f.rawData[2], uint16_t(f.rawData[0] + 2));
        EXPECT_EQ(f.baseLine, (std::vector<uint16_t>{777, 777, 777}));
        // The first broken step ends the loop so a gap does not report thousands of failures.
        if (f.rawData[0] != uint16_t(frames[0].rawData[0] + i))
            break;
    }
    EXPECT_EQ(frames[0].rawData[0], 0) << "the counter starts at 0";
    EXPECT_EQ(stats.framesDropped, 0u) << "fast pacing waits for the reader";
}

// A ramp streaming at 400 frames/s without handshake; SetUp keeps the first five or more frames in
// seen, and nextBytes appends the next frames and returns everything read so far.
class SimFaults : public SimLink
{
protected:
    std::unique_ptr<Simulator> sim;
    std::unique_ptr<PtyPeer> peer;

    void SetUp() override
    {
        SimConfig c = config();
        c.ramp = true;
        c.pacing = Pacing::Rate;
        c.frameRate = 400;
        c.streamWithoutHandshake = true;
        sim = std::make_unique<Simulator>(c);
        ASSERT_TRUE(sim->start());
        peer = std::make_unique<PtyPeer>(sim->linkPath());
        seen = peer->readUntil(atLeastFrames(5), 2s);
    }
    // The stream so far, read on until `frames` more data frames came.
    std::vector<uint8_t> nextBytes(size_t frames = 30)
    {
        const auto more = peer->readUntil(atLeastFrames(frames), 3s);
        seen.insert(seen.end(), more.begin(), more.end());
        return seen;
    }
    std::vector<uint8_t> seen;
};

TEST_F(SimFaults, BadChecksumsSpoilExactlyTheFramesAsked)
{
    sim->badChecksums(3);
    const auto bytes = nextBytes();
    std::vector<uint16_t> good;
    int bad = 0;
    for (const auto& raw : handdecoder::framesAt(bytes)) {
        // Only a frame cut off by the end of the read, within 40 bytes of it, may be incomplete.
        ASSERT_TRUE(raw.complete || raw.offset + 40 > bytes.size());
        if (!raw.complete)
            continue;
        if (raw.checksumOk)
            good.push_back(handdecoder::decodeData(raw.payload)->rawData[0]);
        else
            ++bad;
    }
    EXPECT_EQ(bad, 3);
    // The spoiled frames leave a gap of three in the ramp.
    int gaps = 0;
    for (size_t i = 1; i < good.size(); ++i) {
        const int step = uint16_t(good[i] - good[i - 1]);
        // Only steps of 1 or 4 pass, so the three spoiled frames must be consecutive and leave one
        // gap of three.
        EXPECT_TRUE(step == 1 || step == 4) << step;
        gaps += step - 1;
    }
    EXPECT_EQ(gaps, 3);
}

TEST_F(SimFaults, TruncatedFrameEndsBeforeItsLength)
{
    sim->truncateFrames(1);
    const auto bytes = nextBytes();
    const auto raws = handdecoder::framesAt(bytes);
    int cut = 0;
    for (size_t i = 0; i + 1 < raws.size(); ++i) {
        // A frame is cut when the next header starts before offset + lengthByte + 4.
        if (raws[i + 1].offset - raws[i].offset < raws[i].lengthByte + 4u)
            ++cut;
    }
    EXPECT_EQ(cut, 1);
}

TEST_F(SimFaults, GarbageStandsBetweenWholeFrames)
{
    sim->sendGarbage(100);
    const auto bytes = nextBytes();
    const auto raws = handdecoder::framesAt(bytes);
    std::vector<size_t> between;
    for (size_t i = 0; i + 1 < raws.size(); ++i) {
        EXPECT_TRUE(raws[i].checksumOk);
        between.push_back(raws[i + 1].offset - (raws[i].offset + raws[i].lengthByte + 4));
    }
    // Exactly one gap is 100 bytes of garbage; all other frames follow each other with no byte
    // between.
    EXPECT_EQ(std::count(between.begin(), between.end(), 100u), 1);
    EXPECT_EQ(std::count(between.begin(), between.end(), 0u), long(between.size()) - 1);
}

TEST_F(SimFaults, AcknowledgementFrameOnDemand)
{
    sim->sendAck();
    const auto bytes = nextBytes();
    int acks = 0;
    for (const auto& raw : handdecoder::framesAt(bytes)) {
        if (raw.lengthByte == 6 && raw.checksumOk &&
            raw.payload == std::vector<uint8_t>{'A', 'C', 'K'})
            ++acks;
    }
    EXPECT_EQ(acks, 1);
    EXPECT_EQ(sim->stats().acksSent, 1u);
}

TEST_F(SimFaults, SilenceHoldsTheStreamAndLeavesNoGap)
{
    sim->silence(400);
    // Frames already written before the silence began are drained first, then 250 ms must bring
    // nothing.
    const auto inFlight = peer->readFor(30ms); // what was already on the line
    seen.insert(seen.end(), inFlight.begin(), inFlight.end());
    EXPECT_TRUE(peer->readFor(250ms).empty());
    const auto frames = dataFrames(nextBytes(3));
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].rawData[0], uint16_t(frames[i - 1].rawData[0] + 1)) << "none skipped";
}

TEST_F(SimFaults, HangUpClosesThePortAndRemovesTheLink)
{
    const std::string link = sim->linkPath();
    sim->hangUp();
    ASSERT_TRUE(sim->waitUntil([&] { return sim->hungUp(); }, 1s));
    EXPECT_FALSE(fs::is_symlink(link));
    peer->readFor(50ms);
    int error = 0;
    const long n = peer->readOnce(500ms, &error);
    // Reading after the hang-up gives either end of file or EIO.
    EXPECT_TRUE(n == 0 || (n < 0 && error == EIO)) << n << " " << error;
    EXPECT_FALSE(sim->streaming());
}

TEST_F(SimLink, NonReadingPeerMakesFramesDropInsteadOfBlocking)
{
    SimConfig c = config();
    c.ramp = true;
    c.pacing = Pacing::LinkBaud;
    // Only the baud commands are sent, and the peer then stops reading, so the line fills and
    // frames must be dropped rather than block the simulator.
    c.paceBaud = 4'000'000;
    c.format.channelTable = {0, 1, 2, 3, 4, 5, 6, 7};
    Simulator sim(c);
    ASSERT_TRUE(sim.start());
    PtyPeer peer(sim.linkPath());
    for (int i = 0; i < 5; ++i)
        peer.send(Baud1M);
    ASSERT_TRUE(sim.waitUntil([&] { return sim.stats().framesDropped >= 300; }, 20s))
        << "sent " << sim.stats().framesSent;
    // Still serving while the line is full.
    sim.sendAck();
    peer.send(Stop);
    ASSERT_TRUE(sim.waitUntil([&] { return !sim.streaming(); }, 2s));

    std::vector<uint8_t> all;
    // Reading goes on until 300 ms bring nothing, so everything the simulator put on the line is
    // collected.
    for (;;) {
        const auto chunk = peer.readFor(300ms);
        if (chunk.empty())
            break;
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    const SimStats stats = sim.stats();
    // Every byte counted as sent arrives, so no frame is torn across a drop.
    EXPECT_EQ(stats.bytesSent, all.size());
    // Every frame that got onto the line arrives whole; the ramp shows the dropped ones.
    std::vector<uint16_t> counters;
    int acks = 0;
    for (const auto& raw : handdecoder::framesAt(all)) {
        ASSERT_TRUE(raw.complete && raw.checksumOk) << "torn frame at " << raw.offset;
        if (raw.lengthByte == 6)
            ++acks;
        else
            counters.push_back(handdecoder::decodeData(raw.payload)->rawData[0]);
    }
    EXPECT_EQ(acks, 1);
    EXPECT_EQ(counters.size(), stats.framesSent);
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(counters.front(), 0);
    // The ramp counter also advances for dropped frames, so it equals frames sent plus frames
    // dropped.
    EXPECT_EQ(sim.rampCounter(), stats.framesSent + stats.framesDropped);
    for (size_t i = 1; i < counters.size(); ++i)
        EXPECT_NE(counters[i], counters[i - 1]);
}

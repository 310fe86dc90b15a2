/*
 * Runs RunControl against a qxsim Simulator on a pseudo serial port and checks the bytes it sends,
 * the waits between commands, and the statuses, samples, rows and health counters a SinkRecorder
 * receives. The byte helpers build the expected command sequences from LinkProtocol: the full
 * handshake, the shorter reopen, and the stop. LiveRunTest owns the simulator, device, sink,
 * settings and RunControl. startSim must come before startRun, so the port number is set and a
 * RunControl exists. Counts read while the worker thread runs are taken under the sink's lock.
 */
#include "SinkRecorder.h"
#include "data/CsvFile.h"
#include "link/LinkProtocol.h"
#include "link/RunControl.h"
#include "platform/Beep.h"
#include "support/QXSupport.h"
#include "tools/qxsim/Simulator.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

template <size_t N> void add(Bytes& to, const std::array<uint8_t, N>& bytes)
{
    // Appends one fixed-size command to the byte list, keeping its byte order.
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The power choice mapped through powerCode, then five identical requests for a 1000000 baud
// target. Both the handshake and the reopen end with this sequence.
Bytes startStreamBytes(int powerChoice)
{
    using namespace LinkProtocol;
    Bytes b;
    add(b, powerSelect(powerCode(powerChoice)));
    for (int i = 0; i < 5; ++i)
        add(b, setTargetBaud(1000000));
    return b;
}

Bytes handshakeBytes(int powerChoice)
{
    using namespace LinkProtocol;
    Bytes b;
    // The handshake opens with power code 3, before the stream is stopped and the version is asked
    // for.
    add(b, powerSelect(3));
    add(b, stopStream());
    add(b, versionQuery());
    const Bytes rest = startStreamBytes(powerChoice);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// The sequence sent when a silent line is reopened. It has no version query, and it switches the
// power off before starting the stream again.
Bytes reopenBytes(int powerChoice)
{
    using namespace LinkProtocol;
    Bytes b;
    add(b, stopStream());
    add(b, powerSelect(kPowerOff));
    const Bytes rest = startStreamBytes(powerChoice);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// What every run sends on its way out: stop the stream, then power off.
Bytes stopBytes()
{
    using namespace LinkProtocol;
    Bytes b;
    add(b, stopStream());
    add(b, powerSelect(kPowerOff));
    return b;
}

Bytes repeat(const Bytes& bytes, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Layout 2, version 0x21 and 400 frames a second. The handshake test expects this version to be
// reported as firmware "V2.1".
qxsim::SimConfig streamConfig()
{
    qxsim::SimConfig config;
    config.port = 0;
    config.format.version = 0x21;
    config.format.layout = 2;
    config.frameRate = 400;
    return config;
}

// Gaps in a ramp: each sample's RawData at position 0 is one more than the last one's.
int rampGaps(const std::vector<SinkRecorder::Sample>& samples)
{
    // Each step is taken modulo 65536, so a counter wrapping from 65535 to 0 counts as no gap. For
    // example, 41 then 42 gives 0, and 41 then 44 gives uint16_t(44 - 41 - 1) = 2.
    int gaps = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        gaps += uint16_t(samples[i].raw[0] - samples[i - 1].raw[0] - 1);
    return gaps;
}

// A loaded data file of one channel (TK4) with the given number of samples.
PlaybackVector replayOfOneChannel(int samples)
{
    // The two values {1, 4} come first, then four values per sample: the serial s, 1000, 1000 + s
    // and s again.
    PlaybackVector values = {1, 4};
    for (int s = 0; s < samples; ++s)
        values << s << 1000 << 1000 + s << s;
    return values;
}

// Each StopStream and the handshake's first PowerSelect must be followed by a 50 ms wait
// before the next command. Returns how many such pairs the log holds.
int expectWaitsAfterCommands(const std::vector<qxsim::Command>& commands)
{
    int pairs = 0;
    // Stops one before the end, because the last command has no follower to time.
    for (size_t i = 0; i + 1 < commands.size(); ++i) {
        const qxsim::Command& c = commands[i];
        const bool waits =
            c.kind == qxsim::CommandKind::StopStream ||
            (c.kind == qxsim::CommandKind::PowerSelect && c.value == LinkProtocol::kPowerHandshake);
        if (!waits)
            continue;
        ++pairs;
        // The gap must be at least 45 ms.
        EXPECT_GE(commands[i + 1].at - c.at, 45ms) << "after command " << i;
    }
    return pairs;
}

} // namespace

class LiveRunTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The directory is static, so it stays valid for every test in
    // it.
    static void SetUpTestSuite()
    {
        // Our own ports folder: other suites may register simulators at the same time.
        static QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }

    void startSim(const qxsim::SimConfig& config)
    {
        // The old RunControl is destroyed while the old simulator still exists. A new one is then
        // built around the same device and sink.
        control.reset();
        sim = std::make_unique<qxsim::Simulator>(config);
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        // Every later run opens the simulator's port through these settings.
        settings.port = sim->port();
        control = std::make_unique<RunControl>(device, sink);
    }

    // Returns whether the run was accepted. With port 0 it is still accepted, and the failure
    // arrives as a status.
    bool startRun() { return control->start(settings); }

    void stopRun()
    {
        // stop asks the worker to finish and wait blocks until it has. After this the sink can be
        // read without its lock.
        control->stop();
        control->wait();
    }

    bool waitForSamples(size_t count, int ms = 5000)
    {
        return sink.waitFor([&] { return sink.samples.size() >= count; }, ms);
    }

    // Counts the worker may be adding to while a run goes on.
    size_t sampleCount()
    {
        auto lock = sink.lock();
        return sink.samples.size();
    }
    int batchCount()
    {
        auto lock = sink.lock();
        return sink.batches;
    }

    LinkStatus lastStatus()
    {
        auto lock = sink.lock();
        // Gives a default LinkStatus when no status has arrived yet.
        return sink.statuses.empty() ? LinkStatus() : sink.statuses.back();
    }

    std::unique_ptr<qxsim::Simulator> sim;
    CQXSupport device;
    SinkRecorder sink;
    RunSettings settings;
    std::unique_ptr<RunControl> control;
};

TEST_F(LiveRunTest, HandshakeAndStopSendTheirBytesInOrder)
{
    for (int power : {0, 1, 2}) {
        SCOPED_TRACE(power);
        // The sink outlives each startSim, so its lists are cleared for every power choice.
        sink.events.clear();
        sink.statuses.clear();
        sink.samples.clear();
        startSim(streamConfig());
        settings.powerChoice = power;
        ASSERT_TRUE(startRun());
        ASSERT_TRUE(waitForSamples(1));
        stopRun();

        // Only the full handshake and then the stop, with nothing in between.
        Bytes expected = handshakeBytes(power);
        const Bytes stop = stopBytes();
        expected.insert(expected.end(), stop.begin(), stop.end());
        EXPECT_EQ(sim->receivedBytes(), expected);
        // Three statuses: connected with the adapter name, the firmware version, and not connected
        // after the stop.
        ASSERT_EQ(sink.statuses.size(), 3u);
        EXPECT_EQ(sink.statuses[0].text(), QStringLiteral("COM%1通讯正常").arg(settings.port));
        EXPECT_EQ(sink.statuses[0].adapterText, "QX-LINK V1.0");
        EXPECT_EQ(sink.statuses[1].state, LinkState::Firmware);
        EXPECT_EQ(sink.statuses[1].firmwareText, "V2.1");
        EXPECT_EQ(sink.statuses[2].text(), QStringLiteral("COM%1未连接").arg(settings.port));
        EXPECT_EQ(sink.events.first(), "start");
        EXPECT_EQ(sink.events.mid(sink.events.size() - 2), (QStringList{"end", "status 3"}));
        // The frame length found in the header equals an empty encoded frame of this format.
        EXPECT_EQ(control->frameLength(),
                  int(qxsim::encodeDataFrame(streamConfig().format, {}).size()));
        // Stopping the run also closes the device.
        EXPECT_FALSE(device.IsOpen());
    }
}

TEST_F(LiveRunTest, HandshakeAndStopWaitBetweenCommands)
{
    startSim(streamConfig());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(1));
    stopRun();
    const std::vector<qxsim::Command> commands = sim->commands();
    ASSERT_FALSE(commands.empty());
    // The first command must come at least 45 ms after the run was started.
    EXPECT_GE(commands.front().at - started, 45ms) << "the port settles before the first command";
    // PowerSelect 3 -> StopStream -> VersionQuery in the handshake, StopStream -> PowerSelect 4.
    EXPECT_EQ(expectWaitsAfterCommands(commands), 3);
}

// The header search reads on until one read brings at least 23 bytes: a lone header that
// arrives by itself (its length byte still to come) must not set the frame length.
TEST_F(LiveRunTest, HeaderSearchIgnoresShortReads)
{
    qxsim::SimConfig config = streamConfig();
    // The handshake asks for 1000000 baud but the simulator expects 9600, so no frame arrives
    // until the test sends one.
    config.expectBaud = 9600; // the target never streams: the test sends every byte itself
    startSim(config);
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(sim->waitForBytes(handshakeBytes(0).size(), 5000ms));
    // Four header bytes arrive alone, and the sleep lets the worker read them by themselves. The
    // frame length must still come from the full frame sent next.
    sim->sendBytes({0x55, 0xAA, 0x55, 0xAA});
    std::this_thread::sleep_for(300ms); // the worker's read returns these 4 bytes alone
    const Bytes frame = qxsim::encodeDataFrame(config.format, {});
    sim->sendBytes(frame);
    ASSERT_TRUE(sink.waitFor([&] { return !sink.statuses.empty(); }));
    EXPECT_EQ(control->frameLength(), int(frame.size()));
    stopRun();
    EXPECT_EQ(sink.statuses.front().state, LinkState::Connected);
}

TEST_F(LiveRunTest, AdapterWithoutQxLinkNameStillRuns)
{
    qxsim::SimConfig config = streamConfig();
    config.adapterText = "OTHER ADAPTER";
    startSim(config);
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(1));
    stopRun();
    EXPECT_EQ(sink.statuses.front().state, LinkState::Connected);
    // An adapter name that does not match leaves adapterText empty, yet the run still connects.
    EXPECT_EQ(sink.statuses.front().adapterText, "");
}

// Reads 1-3 read again, 4-8 reopen the port with the short handshake, the 9th fails.
TEST_F(LiveRunTest, SilentLineIsReopenedFiveTimesThenGivenUp)
{
    startSim(streamConfig());
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(1));
    // Clears the log, so receivedBytes holds only what is sent once the line goes quiet.
    sim->clearLog();
    // A silence far longer than the whole recovery, so only giving up can end the run.
    sim->silence(60000);
    ASSERT_TRUE(sink.waitFor([&] { return control->isIdle(); }, 15000));

    // Five reopens, then the stop. That is three plain re-reads, five reopen reads and the failing
    // ninth: nine empty reads in all.
    Bytes expected = repeat(reopenBytes(0), 5);
    const Bytes stop = stopBytes();
    expected.insert(expected.end(), stop.begin(), stop.end());
    EXPECT_EQ(sim->receivedBytes(), expected);
    // Each reopen starts with StopStream, and so does the final stop: six timed waits.
    EXPECT_EQ(expectWaitsAfterCommands(sim->commands()), 6); // five reopens and the stop
    EXPECT_EQ(control->health().emptyReads, 9u);
    EXPECT_EQ(control->health().reconnections, 5u);
    EXPECT_EQ(lastStatus().text(), QStringLiteral("COM%1通讯失败").arg(settings.port));
    EXPECT_EQ(lastStatus().colour(), QColor(255, 0, 0));
}

TEST_F(LiveRunTest, ShortSilencesAreRiddenOut)
{
    startSim(streamConfig());
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(1));
    // 600 ms stays within three empty reads, so no reopen may happen yet.
    sim->silence(600); // at most three empty reads: no reopen
    std::this_thread::sleep_for(900ms);
    EXPECT_EQ(control->health().reconnections, 0u);
    EXPECT_GE(control->health().emptyReads, 1u);
    // 1700 ms is long enough to force at least one reopen before the stream returns.
    sim->silence(1700); // reopens, then the stream comes back
    std::this_thread::sleep_for(2000ms);
    // Counted after the sleep, so the 40 new samples must come from the stream that came back.
    const size_t before = sampleCount();
    EXPECT_TRUE(waitForSamples(before + 40));
    EXPECT_GE(control->health().reconnections, 1u);
    EXPECT_TRUE(control->isRunning());
    stopRun();
    // A normal stop after recovery ends as NotConnected, not Failed.
    EXPECT_EQ(lastStatus().state, LinkState::NotConnected);
}

TEST_F(LiveRunTest, ContinuousStreamLosesNoFrame)
{
    qxsim::SimConfig config = streamConfig();
    // The ramp makes each frame's first raw value a counter, so any lost frame shows up as a gap.
    config.ramp = true;
    // The simulator paces frames by the link baud rate.
    config.pacing = qxsim::Pacing::LinkBaud;
    config.format.channelTable.clear();
    for (uint8_t c = 0; c < 25; ++c) // the largest layout-2 frame: 259 bytes
        config.format.channelTable.push_back(c);
    startSim(config);
    settings.maxRows = 0;
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(500, 15000));
    stopRun();
    EXPECT_EQ(rampGaps(sink.samples), 0);
    EXPECT_EQ(sim->stats().framesDropped, 0u);
    for (size_t i = 0; i < sink.samples.size(); ++i)
        ASSERT_EQ(sink.samples[i].serial, int(i));
    const LinkHealth health = control->health();
    EXPECT_EQ(health.checksumErrors + health.truncatedFrames + health.malformedFrames, 0u);
}

// Frames in the stream that a batch shows later than the newest frame sent.
struct LagProbe
{
    std::mutex mutex;
    std::vector<int> lags;

    // Reads the channel-0 raw value of the batch's last sample as the newest frame shown. It then
    // counts how many frames the simulator has sent past it, modulo 65536. With rampCounter 1000
    // and newest 990, the lag is 9.
    void record(const qxsim::Simulator& sim, const TouchFrame& frame)
    {
        // Ramp: RawData at position 0 is the frame counter (mod 65536).
        const uint16_t newest = frame.rawData[TouchFrame::at(0, frame.sampleCount - 1)];
        const int lag = uint16_t(sim.rampCounter() - 1 - newest);
        // Batches arrive on the worker thread while the test thread reads lags, so both sides
        // lock.
        std::lock_guard lock(mutex);
        lags.push_back(lag);
    }
    int worstSince(size_t from)
    {
        std::lock_guard lock(mutex);
        int worst = 0;
        for (size_t i = from; i < lags.size(); ++i)
            worst = std::max(worst, lags[i]);
        return worst;
    }
    size_t count()
    {
        std::lock_guard lock(mutex);
        return lags.size();
    }
};

TEST_F(LiveRunTest, ShorterFramesDoNotFallBehind)
{
    qxsim::SimConfig config = streamConfig();
    config.ramp = true;
    config.frameRate = 400;
    config.format.channelTable.clear();
    for (uint8_t c = 0; c < 25; ++c)
        config.format.channelTable.push_back(c);
    startSim(config);
    LagProbe probe;
    // Every batch is probed as it reaches the sink.
    sink.onBatch = [&](const TouchFrame& frame) { probe.record(*sim, frame); };
    settings.maxRows = 0;
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(200));
    const size_t wideFrom = probe.count();
    std::this_thread::sleep_for(1000ms);
    const int wideLag = probe.worstSince(wideFrom);

    qxsim::FrameFormat narrow = config.format;
    narrow.channelTable = {7};
    ASSERT_TRUE(sim->setFormat(narrow));
    // Frames already sent at the old length must pass before the narrow lag is measured.
    std::this_thread::sleep_for(700ms); // frames of the old length still in flight
    const size_t narrowFrom = probe.count();
    std::this_thread::sleep_for(1000ms);
    const int narrowLag = probe.worstSince(narrowFrom);
    stopRun();
    sink.onBatch = nullptr;

    EXPECT_GT(probe.count(), narrowFrom + 5);
    // The last sample must carry the single channel 7, so the narrow format reached the sink.
    EXPECT_EQ(sink.samples.back().channels, (std::vector<uint8_t>{7}));
    // One batch of 40 frames plus scheduling slack, before and after alike.
    EXPECT_LE(narrowLag, std::max(wideLag, 40) + 20) << "lag before the change: " << wideLag;
    EXPECT_EQ(rampGaps(sink.samples), 0);
}

TEST_F(LiveRunTest, RowLimitChangedDuringTheRunAppliesAtTheNextBatch)
{
    qxsim::SimConfig config = streamConfig();
    config.frameRate = 800;
    startSim(config);
    // Starts with a 100-row limit, which setMaxRows then raises during the run.
    settings.maxRows = 100;
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(200));
    control->setMaxRows(100000);
    const size_t raised = sampleCount();
    ASSERT_TRUE(waitForSamples(raised + 400));
    stopRun();
    // The rows are read once the run has stopped.
    const QByteArrayList rows = sink.rows.lines();
    // Nothing recorded after the change was trimmed away.
    EXPECT_GE(rows.size() - 1, qsizetype(400));
    // The last row's first field is the serial of the last sample, so the newest rows were kept.
    EXPECT_EQ(rows.last().split(',').first().toInt(), sink.samples.back().serial);
}

TEST_F(LiveRunTest, CloseRequestEndsWithItsReplayOnly)
{
    const PlaybackVector values = replayOfOneChannel(200);
    // A replay needs no simulator, only a RunControl around the device and sink.
    control = std::make_unique<RunControl>(device, sink);
    control->startReplay(values);
    ASSERT_TRUE(sink.waitFor([&] { return sink.batches >= 1; }));
    // Asked for after the replay has begun, so the close request belongs to this replay.
    control->setCloseAfterStop(true);
    control->stop();
    control->wait();
    // The close is reported exactly once.
    EXPECT_EQ(sink.events.count("close"), 1);

    // A later run does not inherit the request.
    sink.events.clear();
    startSim(streamConfig());
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(1));
    stopRun();
    control->startReplay(values, 1);
    control->wait();
    // Neither the live run nor the later replay may report a close.
    EXPECT_FALSE(sink.events.contains("close")) << sink.events.join(',').toStdString();
}

TEST_F(LiveRunTest, SpoiledFramesAreCountedAndOnlyTheyAreLost)
{
    qxsim::SimConfig config = streamConfig();
    config.ramp = true;
    startSim(config);
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(40));
    // Three frames with bad checksums, then two truncated ones.
    sim->badChecksums(3);
    std::this_thread::sleep_for(100ms);
    sim->truncateFrames(2);
    std::this_thread::sleep_for(100ms);
    sim->sendAck();
    // An acknowledgement and 300 garbage bytes follow, and neither may cost a sample.
    sim->sendGarbage(300);
    std::this_thread::sleep_for(300ms);
    stopRun();
    const LinkHealth health = control->health();
    EXPECT_EQ(health.checksumErrors, 3u);
    EXPECT_EQ(health.truncatedFrames, 2u);
    EXPECT_EQ(health.acknowledgements, 1u);
    // Five ramp gaps: each of the five spoiled frames loses exactly one sample, no more.
    EXPECT_EQ(rampGaps(sink.samples), 5);
    // The acknowledgement shows up as this caption text, ending in "|1000".
    EXPECT_TRUE(sink.captions.contains("参数调整完成|1000"));
}

TEST_F(LiveRunTest, LostPortFailsTheRun)
{
    startSim(streamConfig());
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(1));
    // The port vanishes, which fails the run at once.
    sim->hangUp();
    ASSERT_TRUE(sink.waitFor([&] { return control->isIdle(); }, 5000));
    EXPECT_EQ(lastStatus().state, LinkState::Failed);
    // A lost port is not treated as a silent line, so no reopen is tried.
    EXPECT_EQ(control->health().reconnections, 0u);
}

TEST_F(LiveRunTest, NoPortFailsWithTheBareText)
{
    // No simulator is started here, so startSim's port is never set.
    control = std::make_unique<RunControl>(device, sink);
    settings.port = 0;
    ASSERT_TRUE(startRun());
    control->wait();
    ASSERT_EQ(sink.statuses.size(), 1u);
    // With no port, the status text has no COM prefix.
    EXPECT_EQ(sink.statuses[0].text(), "通讯失败");
    // The worker still reports start and end, followed by status 2.
    EXPECT_EQ(sink.events, (QStringList{"start", "end", "status 2"}));
}

TEST_F(LiveRunTest, StopDuringTheHeaderSearchEndsQuietly)
{
    qxsim::SimConfig config = streamConfig();
    config.expectBaud = 9600; // the target never starts streaming
    startSim(config);
    ASSERT_TRUE(startRun());
    // The header search is still running when stop is asked for.
    std::this_thread::sleep_for(600ms);
    const auto asked = std::chrono::steady_clock::now();
    stopRun();
    // Stopping must take under 2 s, even though no frame ever came.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    EXPECT_EQ(lastStatus().state, LinkState::NotConnected);
}

TEST_F(LiveRunTest, PauseFreezesTheViewButRecordsOn)
{
    startSim(streamConfig());
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(40));
    // Pausing stops samples reaching the view, but the recorded rows keep growing.
    control->pauseResume();
    EXPECT_TRUE(control->isPaused());
    // A batch already under way may still arrive, so the frozen count is taken after this sleep.
    std::this_thread::sleep_for(300ms); // a batch in flight may still arrive
    const size_t frozen = sampleCount();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(sampleCount(), frozen);
    control->pauseResume();
    EXPECT_TRUE(waitForSamples(frozen + 40));
    stopRun();

    const QByteArrayList rows = sink.rows.lines();
    ASSERT_GT(rows.size(), 100);
    for (qsizetype i = 1; i < rows.size(); ++i)
        ASSERT_TRUE(rows[i].startsWith(QByteArray::number(i - 1) + ',')) << rows[i].constData();
}

TEST_F(LiveRunTest, ChannelCountChangesReachThePanesInDynamicModesOnly)
{
    for (DebugMode mode :
         {DebugMode::Static, DebugMode::ManualDynamic, DebugMode::AdaptiveDynamic}) {
        SCOPED_TRACE(int(mode));
        // Events and samples are cleared for each mode, since the sink outlives each round.
        sink.events.clear();
        sink.samples.clear();
        startSim(streamConfig());
        settings.mode = mode;
        ASSERT_TRUE(startRun());
        ASSERT_TRUE(waitForSamples(1));
        qxsim::FrameFormat narrow = streamConfig().format;
        // Three channels replace the default table during the run.
        narrow.channelTable = {4, 9, 30};
        ASSERT_TRUE(sim->setFormat(narrow));
        ASSERT_TRUE(sink.waitFor(
            [&] { return !sink.samples.empty() && sink.samples.back().channels.size() == 3; }));
        stopRun();
        const bool dynamic = mode != DebugMode::Static;
        // Channel count events (8 before the change, 3 after) reach the panes only in the two
        // dynamic modes.
        EXPECT_EQ(sink.events.contains("count 8"), dynamic);
        EXPECT_EQ(sink.events.contains("count 3"), dynamic);
        // Only ManualDynamic marks the channels.
        EXPECT_EQ(sink.events.contains("channels marked"), mode == DebugMode::ManualDynamic);
        EXPECT_EQ(sink.samples.back().channels, (std::vector<uint8_t>{4, 9, 30}));
    }
}

TEST_F(LiveRunTest, HiddenChannelsSendNoBatchButStillRecord)
{
    startSim(streamConfig());
    // Showing no positions means no batch is sent, while rows are still recorded.
    control->setShownPositions(0);
    ASSERT_TRUE(startRun());
    std::this_thread::sleep_for(800ms);
    stopRun();
    EXPECT_EQ(sink.batches, 0);
    EXPECT_EQ(control->frame().displayMask, 0u);
    // More than the header line was recorded.
    EXPECT_GT(sink.rows.size(), 1);
}

TEST_F(LiveRunTest, KeyFlagsRaiseCaptionAndBeep)
{
    std::mutex beepMutex;
    std::vector<std::pair<int, int>> tones;
    // Stores each tone and sleeps 20 ms for it, as if it were playing. The lock guards tones
    // against the playing thread.
    Beep::setSink([&](int hz, int ms) {
        {
            std::lock_guard lock(beepMutex);
            tones.emplace_back(hz, ms);
        }
        std::this_thread::sleep_for(20ms);
    });
    qxsim::SimConfig config = streamConfig();
    config.format.channelTable = {1, 3, 5};
    config.touches.push_back({3, 0, 600000, 300, 0x2}); // TK3 flagged in group 1 only
    startSim(config);
    // Chosen before the start, which is expected to switch it off again.
    control->toggleCaptionGroup(1);
    ASSERT_TRUE(startRun());
    EXPECT_FALSE(control->captionOn()); // every start switches the alerts off
    ASSERT_TRUE(waitForSamples(40));
    EXPECT_TRUE(sink.captions.isEmpty());

    // Turned back on once the run has started, together with the beep for group 1.
    control->toggleCaptionGroup(1);
    control->toggleBeepGroup(1);
    ASSERT_TRUE(sink.waitFor([&] { return sink.captions.contains("TK03 |500"); }));
    std::this_thread::sleep_for(200ms);
    control->toggleBeepGroup(1);
    std::this_thread::sleep_for(200ms);
    size_t heard;
    {
        std::lock_guard lock(beepMutex);
        heard = tones.size();
        ASSERT_GE(heard, 2u);
        // The first tone is 2000 Hz for 1000 ms.
        EXPECT_EQ(tones[0], std::make_pair(2000, 1000));
    }
    std::this_thread::sleep_for(200ms);
    {
        std::lock_guard lock(beepMutex);
        // No tone may come once the beep group was toggled off.
        EXPECT_EQ(tones.size(), heard); // switching the beep off ends the tones
    }
    stopRun();
    Beep::setSink({});
}

TEST_F(LiveRunTest, BeepWithoutASoundDeviceIsLoggedOnce)
{
    // A device name that does not exist, so every tone fails to play.
    Beep::setDeviceName("quillon-no-such-device");
    qxsim::SimConfig config = streamConfig();
    config.format.channelTable = {1, 3, 5};
    config.touches.push_back({3, 0, 600000, 300, 0x7});
    startSim(config);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(startRun());
    control->toggleBeepGroup(2);
    // The failure reaches the sink as a notice event.
    ASSERT_TRUE(sink.waitFor([&] { return !sink.events.filter("notice").isEmpty(); }));
    std::this_thread::sleep_for(1300ms); // the held key asks for a second tone
    stopRun();
    // The default device name is restored for the tests that follow.
    Beep::setDeviceName("default");
    const QStringList notices = sink.events.filter("notice");
    // Exactly one notice, even though the held key asked for a second tone.
    ASSERT_EQ(notices.size(), 1) << notices.join('|').toStdString();
    EXPECT_TRUE(notices.first().startsWith("notice: no sound device ("))
        << notices.first().toStdString();
    // Nothing may be written to stderr; the only report is the notice.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LiveRunTest, RecordedRunReplaysWithTheSameValues)
{
    qxsim::SimConfig config = streamConfig();
    config.ramp = true;
    config.format.channelTable = {2, 7, 11};
    startSim(config);
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(50));
    stopRun();
    const std::vector<SinkRecorder::Sample> recorded = sink.samples;
    // The rows hold one more line than the samples: the header.
    ASSERT_EQ(qsizetype(recorded.size()) + 1, sink.rows.size());

    QTemporaryDir dir;
    const QString path = dir.filePath("run.csv");
    QString error;
    // The recorded rows go through a real file and are parsed back as replay input.
    ASSERT_TRUE(CsvFile::writeFile(path, sink.rows.contents(), &error)) << error.toStdString();
    PlaybackVector values;
    ASSERT_EQ(CsvFile::readFile(path, values), CsvFile::ReadStatus::Ok);

    // Start the replay while a live run is still going: it waits for that run to end.
    sink.samples.clear();
    sink.events.clear();
    ASSERT_TRUE(startRun());
    ASSERT_TRUE(waitForSamples(1));
    // The live samples are dropped when the replay starts, so only replayed samples are compared
    // below.
    sink.clearOnStart = true;
    control->startReplay(values);
    ASSERT_TRUE(sink.waitFor([&] { return control->isIdle(); }, 10000));
    const qsizetype replayStart = sink.events.lastIndexOf("start");
    // The replay's start must come after the live run's "status 3", so it waited for that run to
    // end.
    EXPECT_GT(replayStart, sink.events.indexOf("status 3"));
    EXPECT_FALSE(control->isRunning());

    ASSERT_EQ(sink.samples.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(sink.samples[i].serial, int(i));
        EXPECT_EQ(sink.samples[i].channels, (std::vector<uint8_t>{2, 7, 11}));
        // The replayed raw, base and differ values must match what was recorded, sample by sample.
        EXPECT_EQ(sink.samples[i].raw, recorded[i].raw);
        EXPECT_EQ(sink.samples[i].base, recorded[i].base);
        EXPECT_EQ(sink.samples[i].differ, recorded[i].differ);
    }
    EXPECT_EQ(sink.batchSizes.front(), 16);
    // Batches hold 16 samples, and the last one holds the rest. For 50 samples that gives 16, 16,
    // 16 and 2; an exact multiple of 16 ends with a full 16.
    EXPECT_EQ(sink.batchSizes.back(), int(recorded.size() % 16 ? recorded.size() % 16 : 16));
}

// The position buttons are pushed to the run; each load of a channel list applies them to
// the listed positions only, without asking the user interface.
TEST_F(LiveRunTest, LoadedChannelListTakesThePushedPositions)
{
    struct Case
    {
        uint64_t shown;
        uint64_t mask;
    };
    // Each case gives the positions pushed to the run and the display mask expected for a list of
    // three positions.
    const Case cases[] = {
        {~uint64_t(0), 0b111},
        {0b101 | (uint64_t(1) << 40), 0b101}, // positions past the list are dropped
        {0b1000, 0},                          // only unlisted positions: nothing shown
    };
    // The list holds positions 1, 5 and 9, then each of the 40 samples brings a serial and three
    // triples of values.
    PlaybackVector values = {3, 1, 5, 9};
    for (int s = 0; s < 40; ++s)
        values << s << 1000 << 1000 + s << s << 1000 << 900 << 0 << 1000 << 800 << 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        control = std::make_unique<RunControl>(device, sink);
        control->setShownPositions(c.shown);
        control->startReplay(values, 0);
        control->wait();
        // Bits past the list are dropped: bit 40 in the second case, bit 3 in the third.
        EXPECT_EQ(control->displayMask(), c.mask);
    }
}

TEST_F(LiveRunTest, PausedReplayWaitsAndStopEndsIt)
{
    const PlaybackVector values = replayOfOneChannel(200);
    control = std::make_unique<RunControl>(device, sink);
    control->startReplay(values);
    ASSERT_TRUE(sink.waitFor([&] { return sink.batches >= 1; }));
    control->pauseResume();
    // A batch already under way may still arrive, so the paused count is taken after this sleep.
    std::this_thread::sleep_for(400ms);
    const int paused = batchCount();
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(batchCount(), paused);
    control->pauseResume();
    EXPECT_TRUE(sink.waitFor([&] { return sink.batches > paused; }));
    const auto asked = std::chrono::steady_clock::now();
    stopRun();
    // A stop must end a paused or running replay within 200 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 200ms);
    // Fewer than 12 batches (200 / 16 in integer division) shows the replay did not run to its
    // end.
    EXPECT_LT(sink.batches, 200 / 16);
}

TEST(RunControlTest, KeyAlertGroupsToggle)
{
    CQXSupport device;
    SinkRecorder sink;
    RunControl control(device, sink);
    struct Step
    {
        int chosen;
        int expected;
    };
    // Choosing the current group again turns it off (-1), and choosing another group switches to
    // it. For example, 2, 2, 2 gives 2, -1, 2.
    const Step steps[] = {{2, 2}, {2, -1}, {2, 2}, {1, 1}, {0, 0}, {0, -1}};
    for (const Step& step : steps) {
        control.toggleCaptionGroup(step.chosen);
        control.toggleBeepGroup(step.chosen);
        EXPECT_EQ(control.captionGroup(), step.expected);
        EXPECT_EQ(control.beepGroup(), step.expected);
        // captionOn follows whether any caption group is chosen.
        EXPECT_EQ(control.captionOn(), step.expected >= 0);
    }
    // Pause and stop while idle change nothing.
    control.pauseResume();
    EXPECT_FALSE(control.isPaused());
    control.stop();
    EXPECT_TRUE(control.isIdle());
    EXPECT_FALSE(control.isRunning());
}

// The device access API against a pseudo-terminal playing the adapter.
#include "Unprivileged.h"
#include "support/BaudRate.h"
#include "support/QXSupport.h"
#include "support/SerialEngine.h"
#include "tests/common/PtyTarget.h"
#include "tests/common/TestFolders.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds since start on the monotonic clock, truncated toward zero.
long msSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Each test gets fresh test folders, a pseudo-terminal on port 3 and a device opened on it at
// 115200. Members are built in declaration order, so the folders exist before the target is made.
class SerialLink : public ::testing::Test
{
protected:
    TestFolders folders;
    PtyTarget target{3};
    CQXSupport device;

    void SetUp() override
    {
        ASSERT_TRUE(target.valid());
        // A fatal failure here skips the test body.
        ASSERT_TRUE(device.OpenDevice(3, 115200));
    }
};

TEST(SerialPortNumbers, OutOfRangeRefusedWithoutTouchingThePort)
{
    TestFolders folders;
    // Even with devices registered under those numbers, 0 and 1025 never open.
    PtyTarget zero(3);
    const std::filesystem::path ports(qxPortsFolder());
    // COM1025 points at a live terminal, so the refusal shows that the number range is checked,
    // not just whether a device exists.
    std::filesystem::create_symlink(zero.slavePath(), ports / "COM1025");
    // 4000000000 does not fit int32_t; the cast below makes it -294967296, so the engine is tried
    // with a negative number.
    for (uint32_t port : {0u, 1025u, 4000000000u}) {
        SCOPED_TRACE(port);
        CQXSupport device;
        EXPECT_FALSE(device.OpenDevice(port, 115200));
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(device.OpenPortNumber(), -1);
        CSerialEngine engine;
        EXPECT_FALSE(engine.OpenPort(static_cast<int32_t>(port), 115200));
        EXPECT_EQ(engine.PortNumber(), -1);
    }
}

TEST(SerialPortNumbers, NumberWithoutDeviceFails)
{
    TestFolders folders;
    CQXSupport device;
    // 77 is in range, but nothing is registered under it.
    EXPECT_FALSE(device.OpenDevice(77, 115200));
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(SerialLink, ReadWithNothingArrivingTimesOutAfterAboutATotalTimeout)
{
    uint8_t buffer[16];
    const Clock::time_point start = Clock::now();
    // With nothing arriving, the test expects 0 after the 250 ms total, allowing 20 ms early and
    // wide scheduling slack.
    EXPECT_EQ(device.ReadData(buffer, sizeof buffer), 0);
    const long took = msSince(start);
    EXPECT_GE(took, 230);
    EXPECT_LT(took, 1000);
    EXPECT_TRUE(device.IsOpen()); // a time-out is not a failure
}

TEST_F(SerialLink, ReadReturnsWhatArrivedWhenTheLineGoesQuiet)
{
    target.send({1, 2, 3, 4});
    uint8_t buffer[10] = {};
    const Clock::time_point start = Clock::now();
    // Asks for 10 bytes and gets the 4 that came, without waiting for the rest.
    EXPECT_EQ(device.ReadData(buffer, 10), 4);
    // Ended by the 100 ms gap after the last byte, not by the 250 ms total.
    EXPECT_LT(msSince(start), 240);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(SerialLink, ReadStopsAtTheTotalTimeoutWhileBytesKeepTrickling)
{
    // A byte every 60 ms never trips the 100 ms gap; the 250 ms total ends the read.
    std::thread trickle([this] {
        // Ten bytes over about 600 ms, while the read ends near 250 ms, so it should see some of
        // them but not all.
        for (int i = 0; i < 10; ++i) {
            target.send({static_cast<uint8_t>(i)});
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    });
    uint8_t buffer[64];
    const Clock::time_point start = Clock::now();
    const int32_t got = device.ReadData(buffer, sizeof buffer);
    const long took = msSince(start);
    // Joined before the checks so that the thread never outlives the target it sends on.
    trickle.join();
    // At 60 ms spacing, about four bytes fit in 250 ms; the range of 2 to 9 allows for jitter.
    EXPECT_GE(got, 2);
    EXPECT_LT(got, 10);
    EXPECT_GE(took, 230);
    EXPECT_LT(took, 1000);
}

TEST_F(SerialLink, BinaryBytesPassUnchangedBothWays)
{
    // Every byte value, including XON/XOFF, CR, LF and the interrupt characters that a tty
    // left in cooked mode would swallow or rewrite.
    std::vector<uint8_t> all(256);
    // Fills the buffer with 0 through 255 in order.
    std::iota(all.begin(), all.end(), 0);
    target.send(all);
    std::vector<uint8_t> got(256);
    // Allows up to four reads to gather all 256 bytes.
    ASSERT_TRUE(device.WaitData(got.data(), 256, 4));
    EXPECT_EQ(got, all);

    ASSERT_TRUE(device.SendCmd(all.data(), 256));
    EXPECT_EQ(target.received(), all);
}

TEST_F(SerialLink, WaitDataCompletesAcrossReads)
{
    target.send({1, 2, 3, 4});
    // The rest comes 150 ms later, after the first read has ended on the 100 ms gap, so WaitData
    // must join several reads.
    target.sendLater(150, {5, 6, 7, 8, 9, 10});
    uint8_t buffer[10] = {};
    EXPECT_TRUE(device.WaitData(buffer, 10, 3));
    // Waits for the delayed sender before comparing.
    target.join();
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(SerialLink, WaitDataGivesUpAfterItsTriesAndKeepsWhatCame)
{
    target.send({1, 2, 3, 4});
    uint8_t buffer[10] = {};
    const Clock::time_point start = Clock::now();
    // Only 4 of the 10 bytes ever come, so all three tries are used.
    EXPECT_FALSE(device.WaitData(buffer, 10, 3));
    const long took = msSince(start);
    // First read ends 100 ms after the 4 bytes, the two quiet ones take 250 ms each.
    EXPECT_GE(took, 550);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Nothing is written past what arrived.
    EXPECT_EQ(buffer[4], 0);
}

TEST_F(SerialLink, WaitDataRefusesBadArguments)
{
    uint8_t buffer[4];
    // A null buffer, a zero length, zero tries and a closed device are each refused.
    EXPECT_FALSE(device.WaitData(nullptr, 4, 3));
    EXPECT_FALSE(device.WaitData(buffer, 0, 3));
    EXPECT_FALSE(device.WaitData(buffer, 4, 0));
    device.CloseDevice();
    EXPECT_FALSE(device.WaitData(buffer, 4, 3));
}

TEST_F(SerialLink, SendOfNothingSucceedsAndSendsNothing)
{
    const uint8_t byte = 0x42;
    // A zero-length send succeeds even with a null pointer.
    EXPECT_TRUE(device.SendCmd(&byte, 0));
    EXPECT_TRUE(device.SendCmd(nullptr, 0));
    // Watches the far end for 150 ms.
    EXPECT_TRUE(target.received(150).empty());
}

TEST_F(SerialLink, OpenOnAnOpenDeviceKeepsThePort)
{
    PtyTarget other(5);
    ASSERT_TRUE(other.valid());
    // Both opens on an already open device report success, but the checks below show that port 3
    // stays at 115200 and the new port and rate are ignored.
    EXPECT_TRUE(device.OpenDevice(5, 9600));
    EXPECT_TRUE(device.OpenDevice(9600));
    EXPECT_EQ(device.OpenPortNumber(), 3);
    EXPECT_EQ(lineBaudRate(target.slaveFd()), 115200u);
    const uint8_t hello[] = {'h', 'i'};
    ASSERT_TRUE(device.SendCmd(hello, 2));
    EXPECT_EQ(target.received(), (std::vector<uint8_t>{'h', 'i'}));
    // Port 5 got nothing within 100 ms.
    EXPECT_TRUE(other.received(100).empty());
}

TEST_F(SerialLink, EngineReopenReleasesThePreviousPort)
{
    PtyTarget other(5);
    ASSERT_TRUE(other.valid());
    device.CloseDevice();
    CSerialEngine engine;
    ASSERT_TRUE(engine.OpenPort(3, 9600));
    // Unlike the repeated open on CQXSupport, the engine moves to the new port and frees the old
    // one.
    ASSERT_TRUE(engine.OpenPort(5, 9600));
    EXPECT_EQ(engine.PortNumber(), 5);
    // Port 3 is free again for anyone else.
    EXPECT_TRUE(device.OpenDevice(3, 9600));
}

TEST_F(SerialLink, PortHeldElsewhereCannotBeOpened)
{
    CQXSupport second;
    // The fixture's device holds port 3, so a second instance in the same process is refused until
    // the first one closes.
    EXPECT_FALSE(second.OpenDevice(3, 115200));
    EXPECT_FALSE(second.IsOpen());
    device.CloseDevice();
    EXPECT_TRUE(second.OpenDevice(3, 115200));
}

// Opens path the way a terminal program does (no lock) as an unprivileged user, in a child
// process; returns the errno of the open, 0 on success.
int plainOpenAsNobody(const std::string& path)
{
    return runUnprivileged([&] {
        // O_NONBLOCK keeps the open from waiting on the line; O_NOCTTY keeps the terminal from
        // becoming the child's controlling terminal.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return fd >= 0 ? 0 : errno;
    });
}

TEST_F(SerialLink, ProgramsThatTakeNoLockAreKeptOutWhileOpen)
{
    // Mode 0666, so only the open port, not the file mode, can keep nobody out.
    ASSERT_EQ(::chmod(target.slavePath().c_str(), 0666), 0);
    // The test expects EBUSY while the fixture's device holds the port and success once it is
    // closed.
    EXPECT_EQ(plainOpenAsNobody(target.slavePath()), EBUSY);
    device.CloseDevice();
    EXPECT_EQ(plainOpenAsNobody(target.slavePath()), 0);
}

TEST_F(SerialLink, ClosedDeviceFailsEveryCallHarmlessly)
{
    device.CloseDevice();
    // Closing an already closed device must do nothing.
    device.CloseDevice();
    uint8_t buffer[4];
    // A closed device gives -1, unlike the 0 of a time-out.
    EXPECT_EQ(device.ReadData(buffer, 4), -1);
    EXPECT_FALSE(device.SendCmd(buffer, 4));
    EXPECT_FALSE(device.Purge(QXPurge::All));
    EXPECT_FALSE(device.WaitData(buffer, 4, 2));
}

TEST_F(SerialLink, HangUpOfTheFarEndClosesThePort)
{
    // Ends the far side of the terminal before any read.
    target.hangUp();
    uint8_t buffer[8];
    const Clock::time_point start = Clock::now();
    // The read returns 0 within a second, and the device is closed afterwards.
    EXPECT_EQ(device.ReadData(buffer, sizeof buffer), 0);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.ReadData(buffer, sizeof buffer), -1);
    EXPECT_FALSE(device.SendCmd(buffer, 4));
}

TEST_F(SerialLink, HangUpDuringAWriteClosesThePort)
{
    target.hangUp();
    const uint8_t command[] = {0x55, 0xAA};
    // A write after the hang-up fails and closes the port as well.
    EXPECT_FALSE(device.SendCmd(command, 2));
    EXPECT_FALSE(device.IsOpen());
    uint8_t buffer[4];
    EXPECT_EQ(device.ReadData(buffer, 4), -1);
}

TEST_F(SerialLink, HangUpWhileWaitingEndsTheWaitEarly)
{
    target.send({1, 2});
    // Hangs up 50 ms in, while WaitData still lacks 8 of its 10 bytes.
    std::thread gone([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        target.hangUp();
    });
    uint8_t buffer[10];
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(device.WaitData(buffer, 10, 20));
    gone.join();
    EXPECT_LT(msSince(start), 2000); // not 20 reads of 250 ms
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(SerialLink, PurgeDropsWaitingInput)
{
    target.send({9, 9, 9});
    // Gives the bytes time to reach the input queue before it is purged.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(device.Purge(QXPurge::RxAbort | QXPurge::RxClear));
    uint8_t buffer[4];
    // Nothing is left to read, so the read times out with 0.
    EXPECT_EQ(device.ReadData(buffer, 4), 0);
    EXPECT_TRUE(device.Purge(QXPurge::TxAbort)); // abort alone has nothing to stop
}

class SerialBaud : public ::testing::TestWithParam<uint32_t>
{
};

// Each rate, including the non-standard 250000, 1000000 and 1234567, must read back exactly from
// the far end of the line.
TEST_P(SerialBaud, LineTakesTheExactRateWithEightNoneOne)
{
    TestFolders folders;
    PtyTarget target(4);
    ASSERT_TRUE(target.valid());
    CQXSupport device;
    ASSERT_TRUE(device.OpenDevice(4, GetParam()));
    EXPECT_EQ(lineBaudRate(target.slaveFd()), GetParam());
    termios tio{};
    ASSERT_EQ(::tcgetattr(target.slaveFd(), &tio), 0);
    // Eight data bits, no parity, one stop bit.
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    // Raw input: no line editing, echo or signal characters.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    // No software flow control and no CR-to-LF rewriting on input.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rates, SerialBaud,
                         ::testing::Values(9600u, 115200u, 250000u, 1000000u, 1234567u));

TEST(SerialBaudRefused, ZeroBaudFailsAndLeavesThePortClosed)
{
    TestFolders folders;
    PtyTarget target(4);
    CQXSupport device;
    EXPECT_FALSE(device.OpenDevice(4, 0));
    EXPECT_FALSE(device.IsOpen());
    // The same port opens at once afterwards, so the refused open held nothing.
    EXPECT_TRUE(device.OpenDevice(4, 9600)); // nothing left held
}

} // namespace

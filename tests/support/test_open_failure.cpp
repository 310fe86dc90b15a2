// Why a port could not be opened: the failure the device access API reports for real
// pseudo-terminals that are missing, forbidden or held by another process.
#include "support/QXSupport.h"
#include "tests/common/PtyTarget.h"
#include "tests/common/TestFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Kind = QXOpenFailure::Kind;

// Runs body in a child process and returns its exit status (-1 when it did not exit).
template <typename Body> int inChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another process holding a port open until the object goes: `open` runs in that process and
// says whether it got the port.
class PortHolder
{
public:
    template <typename Open> explicit PortHolder(Open open)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_release[1]); // so the parent's close is the end of the pipe
            const char ok = open() ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
            char any;
            n = ::read(m_release[0], &any, 1);
            ::_exit(0);
        }
        ::close(ready[1]); // a holder that dies early ends the read instead of hanging it
        char ok = 0;
        m_holding = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~PortHolder() { release(); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool holding() const { return m_holding; }
    pid_t pid() const { return m_pid; }
    void release()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release[1]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_holding = false;
};

} // namespace

TEST(OpenFailure, AMissingPortIsNoDevice)
{
    TestFolders folders;
    CQXSupport device;
    EXPECT_FALSE(device.OpenDevice(7, 115200));
    EXPECT_EQ(device.LastOpenFailure().kind, Kind::NoDevice);
    EXPECT_FALSE(device.OpenDevice(0, 115200));
    EXPECT_EQ(device.LastOpenFailure().kind, Kind::NoDevice);
}

TEST(OpenFailure, ANodeThatIsNoSerialLineIsSaidSo)
{
    TestFolders folders;
    qxRegisterPortLink(4, "/dev/null");
    CQXSupport device;
    EXPECT_FALSE(device.OpenDevice(4, 115200));
    EXPECT_EQ(device.LastOpenFailure().kind, Kind::NotATerminal);
    EXPECT_EQ(device.LastOpenFailure().devicePath, "/dev/null");
}

// The usual case on a fresh desktop: the user is not in the group that owns the port.
TEST(OpenFailure, AForbiddenPortIsNoPermissionNamingTheDevice)
{
    TestFolders folders;
    PtyTarget target(3);
    ASSERT_TRUE(target.valid());
    const bool root = ::getuid() == 0;
    // Root opens anything: the check runs as an unprivileged user in a child.
    ASSERT_EQ(::chmod(target.slavePath().c_str(), root ? 0600 : 0000), 0);
    const std::string slave = target.slavePath();
    const int result = inChild([&] {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        TestFolders own; // a ports folder this user may use
        qxRegisterPortLink(5, slave);
        CQXSupport device;
        if (device.OpenDevice(5, 115200))
            return 101;
        const QXOpenFailure failure = device.LastOpenFailure();
        if (failure.devicePath != slave)
            return 102;
        return failure.kind == Kind::NoPermission ? 0 : 110 + int(failure.kind);
    });
    EXPECT_EQ(result, 0);
}

// A port held by another process is busy, and that process is named.
TEST(OpenFailure, APortHeldElsewhereIsBusyAndNamesTheHolder)
{
    TestFolders folders;
    PtyTarget target(3);
    ASSERT_TRUE(target.valid());
    PortHolder holder([] {
        // Kept open for the rest of the holder's life, which ends with _exit.
        auto* device = new CQXSupport;
        return device->OpenDevice(3, 115200);
    });
    ASSERT_TRUE(holder.holding());

    CQXSupport device;
    EXPECT_FALSE(device.OpenDevice(3, 115200));
    const QXOpenFailure failure = device.LastOpenFailure();
    EXPECT_EQ(failure.kind, Kind::Busy);
    EXPECT_EQ(failure.devicePath, target.slavePath());
    ASSERT_EQ(failure.holders.size(), 1u);
    EXPECT_NE(failure.holders[0].find("(pid " + std::to_string(holder.pid()) + ")"),
              std::string::npos)
        << failure.holders[0];

    holder.release();
    // Free again: the next open succeeds and clears the failure.
    EXPECT_TRUE(device.OpenDevice(3, 115200));
    EXPECT_EQ(device.LastOpenFailure().kind, Kind::None);
}

// The port dialog looks without opening: what the probe sees for a free, a held and a
// forbidden port.
TEST(OpenFailure, ProbeSeesHoldersAndPermissionWithoutOpening)
{
    TestFolders folders;
    PtyTarget target(3);
    ASSERT_TRUE(target.valid());
    const std::string slave = target.slavePath();
    EXPECT_EQ(qxProbePort(slave).kind, Kind::None);

    PortHolder holder([&] { return ::open(slave.c_str(), O_RDWR | O_NOCTTY) >= 0; });
    ASSERT_TRUE(holder.holding());
    const QXOpenFailure held = qxProbePort(slave);
    EXPECT_EQ(held.kind, Kind::Busy);
    ASSERT_EQ(held.holders.size(), 1u);
    EXPECT_NE(held.holders[0].find("(pid " + std::to_string(holder.pid()) + ")"),
              std::string::npos);
    holder.release();

    const bool root = ::getuid() == 0;
    ASSERT_EQ(::chmod(slave.c_str(), root ? 0600 : 0000), 0);
    const int result = inChild([&] {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        return qxProbePort(slave).kind == Kind::NoPermission ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

// Port numbers and friendly names for device nodes, and the change notifications.
#include "support/PortDiscovery.h"
#include "support/PortMonitor.h"
#include "support/PortNumbers.h"
#include "support/PortOwner.h"
#include "support/ProfileFile.h"
#include "support/QXSupport.h"
#include "tests/common/PtyTarget.h"
#include "tests/common/TestFolders.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct FriendlyCase
{
    const char* name;
    std::optional<uint32_t> port;
};

TEST(FriendlyName, PortNumberFollowsTheFirstOpeningOfCom)
{
    const FriendlyCase cases[] = {
        {"USB-SERIAL CH340 (COM12)", 12},
        {"通信端口 (COM1)", 1},
        {"蓝牙链接 (COM7)", 7},
        {"/dev/pts/3 (COM1024)", 1024},
        {"Odd (COM5x) (COM6)", 5},       // digits end at the first non-digit
        {"Trailing (COM8", 8},           // no closing parenthesis needed
        {"Gadget COM4", std::nullopt},   // COM without the opening parenthesis
        {"Gadget (com4)", std::nullopt}, // case-sensitive
        {"Gadget (COM)", std::nullopt},  // no number at all is not port 0
        {"Gadget (COM0)", std::nullopt},
        {"Gadget (COM 4)", std::nullopt},
        {"Gadget (COM99999999999)", std::nullopt},
        {"", std::nullopt},
    };
    for (const FriendlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qxPortFromFriendlyName(c.name), c.port);
    }
}

TEST(PortsFolder, FollowsTheRuntimeFolderOrFallsBackToTmp)
{
    TestFolders folders;
    EXPECT_EQ(qxPortsFolder(), (folders.root() / "run/quillon/ports").string());
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(qxPortsFolder(), "/tmp/quillon-" + std::to_string(::getuid()) + "/ports");
}

std::vector<QXPortInfo> registeredOnly()
{
    // The machine may have ports of its own; only those from the test folder count here.
    std::vector<QXPortInfo> ports = qxEnumeratePorts();
    std::erase_if(ports,
                  [](const QXPortInfo& p) { return p.friendlyName.rfind("/dev/pts/", 0) != 0; });
    return ports;
}

TEST(RegisteredLinks, EveryLiveComLinkIsAPort)
{
    TestFolders folders;
    PtyTarget seven(7);
    PtyTarget twelve(12);
    ASSERT_TRUE(seven.valid() && twelve.valid());
    const fs::path ports(qxPortsFolder());
    // Not ports: a link whose target is gone, names that are not COM<n>, a plain file.
    fs::create_symlink("/dev/pts/does-not-exist", ports / "COM9");
    fs::create_symlink(seven.slavePath(), ports / "COM07");
    fs::create_symlink(seven.slavePath(), ports / "COMx");
    fs::create_symlink(seven.slavePath(), ports / "com8");
    fs::create_symlink(seven.slavePath(), ports / "COM0");
    fs::create_symlink(seven.slavePath(), ports / "COM2000");
    std::ofstream(ports / "COM10") << "not a link";

    const std::vector<QXPortInfo> found = registeredOnly();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].number, 7u);
    EXPECT_EQ(found[0].friendlyName, seven.slavePath() + " (COM7)");
    EXPECT_EQ(found[0].devicePath, seven.slavePath());
    EXPECT_EQ(found[1].number, 12u);
    EXPECT_EQ(found[1].friendlyName, twelve.slavePath() + " (COM12)");

    EXPECT_EQ(qxDevicePathForPort(12), twelve.slavePath());
    EXPECT_EQ(qxDevicePathForPort(9), "");

    CQXSupport device;
    ASSERT_GE(device.FindPortLst(), 2u);
    const std::vector<uint32_t>& list = device.PortList();
    EXPECT_NE(std::find(list.begin(), list.end(), 7u), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), 12u), list.end());
    EXPECT_EQ(std::find(list.begin(), list.end(), 9u), list.end());
}

// Registers COM<port> -> target from a process that then ends, with its owner record.
void registerFromAnEndedProcess(uint32_t port, const std::string& target)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = qxRegisterPortLink(port, target) &&
                        qxWriteLinkOwner(qxPortsFolder() + "/COM" + std::to_string(port));
        ::_exit(ok ? 0 : 1);
    }
    int status = 1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RegisteredLinks, ALinkWhoseOwnerEndedIsNoPortAndIsRemoved)
{
    TestFolders folders;
    // Terminals that live on, as when a killed simulator's terminal name is reused.
    PtyTarget reused(20);
    PtyTarget plain(21);
    registerFromAnEndedProcess(5, reused.slavePath());
    const std::string five = qxPortsFolder() + "/COM5";
    ASSERT_TRUE(fs::is_symlink(five));
    EXPECT_EQ(qxLinkOwner(five), QXLinkOwner::Gone);
    // A live owner keeps its link present.
    ASSERT_TRUE(qxRegisterPortLink(6, reused.slavePath()));
    ASSERT_TRUE(qxWriteLinkOwner(qxPortsFolder() + "/COM6"));
    EXPECT_EQ(qxLinkOwner(qxPortsFolder() + "/COM6"), QXLinkOwner::Alive);
    // A record left from an older link of the same name does not judge a newer one.
    registerFromAnEndedProcess(7, reused.slavePath());
    ASSERT_TRUE(qxRegisterPortLink(7, plain.slavePath()));
    EXPECT_EQ(qxLinkOwner(qxPortsFolder() + "/COM7"), QXLinkOwner::None);

    std::vector<uint32_t> numbers;
    for (const QXPortInfo& port : registeredOnly())
        numbers.push_back(port.number);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{6, 7, 20, 21}));
    EXPECT_EQ(qxDevicePathForPort(5), "");

    qxRemoveStaleLinks(qxPortsFolder());
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(qxPortsFolder()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"COM20", "COM21", "COM6", "COM6.owner", "COM7"}));

    qxUnregisterPortLink(6, reused.slavePath());
    EXPECT_FALSE(fs::exists(qxPortsFolder() + "/COM6.owner")) << "the record goes with its link";
}

TEST(RegisteredLinks, AnOwnerThatEndedButIsNotYetReapedHasGone)
{
    TestFolders folders;
    PtyTarget reused(22);
    const std::string link = qxPortsFolder() + "/COM9";
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(qxRegisterPortLink(9, reused.slavePath()) && qxWriteLinkOwner(link) ? 0 : 1);
    // Until its parent collects it, an ended process stays a zombie with its pid.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(info.si_status, 0);
    EXPECT_EQ(qxLinkOwner(link), QXLinkOwner::Gone);
    qxRemoveStaleLinks(qxPortsFolder());
    EXPECT_FALSE(fs::is_symlink(link));
    ::waitpid(child, nullptr, 0);
}

TEST(RegisteredLinks, FolderThatOthersCanChangeIsNotRead)
{
    TestFolders folders;
    PtyTarget target(8);
    ASSERT_EQ(registeredOnly().size(), 1u);
    fs::permissions(qxPortsFolder(), fs::perms::others_write, fs::perm_options::add);
    EXPECT_TRUE(registeredOnly().empty());
    EXPECT_EQ(qxDevicePathForPort(8), "");
    fs::permissions(qxPortsFolder(), fs::perms::others_write, fs::perm_options::remove);
    EXPECT_EQ(registeredOnly().size(), 1u);
    if (::geteuid() == 0) {
        // Another user's folder, as someone else may have made it under /tmp first.
        ASSERT_EQ(::chown(qxPortsFolder().c_str(), 65534, 65534), 0);
        EXPECT_TRUE(registeredOnly().empty());
        ASSERT_EQ(::chown(qxPortsFolder().c_str(), 0, 0), 0);
    }
}

TEST(RegisteredLinks, RegisteringReplacesAndUnregisteringLeavesOthersAlone)
{
    TestFolders folders;
    PtyTarget first(9);
    PtyTarget second(10);
    EXPECT_FALSE(qxRegisterPortLink(0, second.slavePath()));
    EXPECT_FALSE(qxRegisterPortLink(1025, second.slavePath()));
    // A second program takes over number 9; the first one's leaving must not remove it.
    ASSERT_TRUE(qxRegisterPortLink(9, second.slavePath()));
    EXPECT_EQ(qxDevicePathForPort(9), second.slavePath());
    qxUnregisterPortLink(9, first.slavePath());
    EXPECT_EQ(qxDevicePathForPort(9), second.slavePath());
    qxUnregisterPortLink(9, second.slavePath());
    EXPECT_EQ(qxDevicePathForPort(9), "");
    // Only COM<n> links are left in the folder: no temporary names.
    for (const fs::directory_entry& entry : fs::directory_iterator(qxPortsFolder()))
        EXPECT_EQ(entry.path().filename(), "COM10");
}

TEST(RegisteredLinks, RelativeLinkTargetResolvesInsideTheFolder)
{
    TestFolders folders;
    qxEnsurePortsFolder();
    const fs::path ports(qxPortsFolder());
    std::ofstream(ports / "node") << "";
    fs::create_symlink("node", ports / "COM4");
    const std::vector<QXPortInfo> found = qxEnumeratePorts();
    const auto four =
        std::find_if(found.begin(), found.end(), [](const QXPortInfo& p) { return p.number == 4; });
    ASSERT_NE(four, found.end());
    EXPECT_EQ(four->friendlyName, "node (COM4)");
    EXPECT_EQ(four->devicePath, (ports / "node").string());
}

TEST(RegisteredLinks, NoPortsMeansNothingToOpen)
{
    TestFolders folders;
    EXPECT_TRUE(registeredOnly().empty());
    CQXSupport device;
    const uint32_t count = device.FindPortLst();
    EXPECT_EQ(count, device.PortList().size());
    if (count == 0) { // only on a machine without serial hardware of its own
        EXPECT_FALSE(device.OpenDevice(115200));
    }
}

TEST(RegisteredLinks, OpenWithoutNumberTakesTheFirstPortFound)
{
    TestFolders folders;
    CQXSupport device;
    device.FindPortLst();
    if (!device.PortList().empty())
        GTEST_SKIP() << "this machine has serial ports of its own";
    PtyTarget target(6);
    ASSERT_TRUE(device.OpenDevice(115200));
    EXPECT_EQ(device.OpenPortNumber(), 6);
}

TEST(RememberedNumbers, NewDevicesTakeTheLowestFreeNumberAndKeepIt)
{
    TestFolders folders;
    EXPECT_EQ(qxPortNumberForIdentity("usb-1a86_USB_Serial-if00-port0", {}), 3u);
    EXPECT_EQ(qxPortNumberForIdentity("usb-FTDI_FT232R_A1-if00-port0", {4}), 5u);
    // Numbers stay with their devices, whatever else is taken by the time they come back.
    EXPECT_EQ(qxPortNumberForIdentity("usb-1a86_USB_Serial-if00-port0", {4, 7}), 3u);
    EXPECT_EQ(qxPortNumberForIdentity("usb-FTDI_FT232R_A1-if00-port0", {}), 5u);
    EXPECT_EQ(qxPortNumberForIdentity("usb-other", {}), 4u);
    EXPECT_EQ(qxPortNumberForIdentity("odd=name[1]", {}), 6u);
    EXPECT_EQ(qxPortNumberForIdentity("odd=name[1]", {}), 6u);

    // Kept in the library's own settings file, so another process sees the same numbers.
    QXProfileFile settings(qxSettingsPath());
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.getInt("Ports", "usb-FTDI_FT232R_A1-if00-port0", 0), 5);
    EXPECT_EQ(qxSettingsPath(), (folders.root() / "config/vornatek/QXSupport.ini").string());
}

TEST(RememberedNumbers, ANumberHeldByAnotherPortIsNeverShared)
{
    TestFolders folders;
    EXPECT_EQ(qxPortNumberForIdentity("usb-adapter", {}), 3u);
    EXPECT_EQ(qxPortNumberForIdentity("usb-other", {3}), 4u);
    // The simulator (or another link) holds COM3 when the adapter comes back: it gets the
    // lowest number neither present nor remembered for another device.
    EXPECT_EQ(qxPortNumberForIdentity("usb-adapter", {3}), 5u);
    EXPECT_EQ(qxPortNumberForIdentity("usb-adapter", {3, 5}), 6u);
    QXProfileFile settings(qxSettingsPath());
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.getInt("Ports", "usb-adapter", 0), 3) << "the stand-in is not remembered";
    // Once COM3 is free again the adapter has it back.
    EXPECT_EQ(qxPortNumberForIdentity("usb-adapter", {4}), 3u);
}

bool readableWithin(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

TEST(PortMonitor, RegisteringAndRemovingLinksNotifies)
{
    TestFolders folders;
    QXPortMonitor monitor;
    ASSERT_GE(monitor.fd(), 0);
    EXPECT_FALSE(readableWithin(monitor.fd(), 50));
    EXPECT_FALSE(monitor.drainEvents());

    auto target = std::make_unique<PtyTarget>(8);
    ASSERT_TRUE(readableWithin(monitor.fd(), 1000));
    EXPECT_TRUE(monitor.drainEvents());
    EXPECT_FALSE(readableWithin(monitor.fd(), 50)); // drained

    target.reset(); // the link goes with it
    ASSERT_TRUE(readableWithin(monitor.fd(), 1000));
    EXPECT_TRUE(monitor.drainEvents());
}

TEST(PortMonitor, KeepsWatchingAFolderThatWasRemovedAndMadeAgain)
{
    TestFolders folders;
    QXPortMonitor monitor;
    fs::remove_all(qxPortsFolder());
    ASSERT_TRUE(readableWithin(monitor.fd(), 1000));
    EXPECT_TRUE(monitor.drainEvents());
    PtyTarget target(8);
    ASSERT_TRUE(readableWithin(monitor.fd(), 1000));
    EXPECT_TRUE(monitor.drainEvents());
}

} // namespace

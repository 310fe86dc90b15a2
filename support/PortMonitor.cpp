/*
 * Turns two event sources into one epoll descriptor: a udev netlink monitor limited to the tty
 * subsystem, and an inotify watch on the ports folder. The constructor adds each source it manages
 * to open, so fd() wakes on either one. drainEvents() then empties both queues and reports whether
 * a device was added or removed, or the folder changed. The inotify watch is set up again after
 * the folder disappears, because the watch ends with it.
 */
#include "support/PortMonitor.h"

#include "support/PortDiscovery.h"

#include <cerrno>
#include <cstring>
#include <libudev.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Create, delete and move events cover links that are added, replaced by rename (which arrives as
// IN_MOVED_TO) or removed. The two SELF events report that the folder itself has gone.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

bool addToEpoll(int epoll, int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

} // namespace

QXPortMonitor::QXPortMonitor()
{
    // If this fails nothing else is set up, and fd() returns the negative value.
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0)
        return;
    // Device events: without a udev daemon (some containers) only the folder is watched.
    m_udev = udev_new();
    if (m_udev)
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor) {
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr);
        // On failure the monitor is dropped, so drainUdev() returns false rather than reading a
        // source that never wakes fd().
        if (udev_monitor_enable_receiving(m_monitor) < 0 ||
            !addToEpoll(m_epoll, udev_monitor_get_fd(m_monitor))) {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
    }
    // IN_NONBLOCK lets drainInotify() read until the queue is empty: read then fails with EAGAIN
    // instead of blocking.
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0 && addToEpoll(m_epoll, m_inotify))
        watchPortsFolder();
}

QXPortMonitor::~QXPortMonitor()
{
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool QXPortMonitor::watchPortsFolder()
{
    // The folder is made here so that the first link registered in it is seen.
    qxEnsurePortsFolder();
    // A negative m_watch makes every later drainInotify() try the watch again.
    m_watch = ::inotify_add_watch(m_inotify, qxPortsFolder().c_str(), kFolderEvents);
    return m_watch >= 0;
}

bool QXPortMonitor::drainUdev()
{
    if (!m_monitor)
        return false;
    bool changed = false;
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        // Only add and remove count; other actions such as change leave the port list as it was.
        if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0))
            changed = true;
        udev_device_unref(device);
    }
    return changed;
}

bool QXPortMonitor::drainInotify()
{
    if (m_inotify < 0)
        return false;
    bool changed = false;
    bool folderGone = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Records vary in length: each is the fixed header plus len bytes of name. A 16-byte
        // header with len 16 puts the next record at offset 32.
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            changed = true;
            // IN_IGNORED is sent when the kernel drops the watch, which includes after the folder
            // is deleted.
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                folderGone = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (folderGone || m_watch < 0) {
        // The folder was removed (a cleaned /tmp): watch the one made anew.
        if (m_watch >= 0)
            ::inotify_rm_watch(m_inotify, m_watch);
        watchPortsFolder();
    }
    return changed;
}

bool QXPortMonitor::drainEvents()
{
    // Both calls run before the results are combined. Written inline, || would skip the inotify
    // drain after a udev change and leave fd() readable.
    const bool devices = drainUdev();
    const bool links = drainInotify();
    return devices || links;
}

#pragma once

// Tells a caller when serial ports may have come or gone: tty devices added or removed (a
// udev monitor) and links registered in or removed from the ports folder (inotify). Put fd()
// in the event loop (for instance a QSocketNotifier for reading); when it becomes readable
// call drainEvents() and rediscover the ports if it says so.
class QXPortMonitor
{
public:
    QXPortMonitor();
    ~QXPortMonitor();
    QXPortMonitor(const QXPortMonitor&) = delete;
    QXPortMonitor& operator=(const QXPortMonitor&) = delete;

    // A descriptor that becomes readable on any change; -1 if nothing could be watched.
    int fd() const { return m_epoll; }
    // Reads every pending event without blocking; true if a port may have changed.
    bool drainEvents();

private:
    bool watchPortsFolder();
    bool drainUdev();
    bool drainInotify();

    int m_epoll = -1;
    int m_inotify = -1;
    int m_watch = -1;
    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
};

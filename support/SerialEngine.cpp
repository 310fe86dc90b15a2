#include "support/SerialEngine.h"

#include "support/BaudRate.h"
#include "support/PortDiscovery.h"
#include "support/QXSupport.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on fd up to timeoutMs; returns the revents (0 on time-out), retrying
// interrupted waits with the time that is left.
short waitFor(int fd, short events, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, msLeft(deadline));
        if (n > 0)
            return p.revents;
        if (n == 0 || errno != EINTR)
            return n == 0 ? 0 : POLLERR;
    }
}

uint32_t lineErrorCount(const serial_icounter_struct& counts)
{
    return static_cast<uint32_t>(counts.frame + counts.overrun + counts.parity + counts.brk +
                                 counts.buf_overrun);
}

} // namespace

CSerialEngine::CSerialEngine() = default;

CSerialEngine::~CSerialEngine()
{
    ClosePort(500);
}

bool CSerialEngine::OpenPort(int32_t port, uint32_t baud)
{
    if (port < kMinPort || port > kMaxPort)
        return false;
    return OpenPath(qxDevicePathForPort(static_cast<uint32_t>(port)), port, baud);
}

bool CSerialEngine::OpenPath(const std::string& devicePath, int32_t port, uint32_t baud)
{
    ClosePort(500);
    m_port = port;
    m_devicePath = devicePath;
    m_openFailure = {};
    if (devicePath.empty())
        return failOpen(ENOENT); // no present device carries that number
    // Non-blocking: a modem line without carrier must not hold up the open, and reads and
    // writes are bounded by poll() below.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failOpen(errno);
    const int refusal = !::isatty(fd)                         ? ENOTTY
                        : ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? EWOULDBLOCK
                                                              : 0;
    if (refusal != 0) {
        // Not a terminal, or another program holds the port: no sharing.
        ::close(fd);
        return failOpen(refusal);
    }
    m_fd = fd;
    // Programs that take no lock are kept out as well, until the port is closed.
    ::ioctl(m_fd, TIOCEXCL);
    serial_icounter_struct counts{};
    if (::ioctl(m_fd, TIOCGICOUNT, &counts) == 0)
        m_lineErrors = lineErrorCount(counts);
    if (!ApplyLineSettings(baud) || !ApplyBuffersAndTimeouts()) {
        const int error = errno != 0 ? errno : EIO;
        ClosePort(500);
        return failOpen(error);
    }
    return true;
}

bool CSerialEngine::failOpen(int error)
{
    m_openFailure = qxDescribeOpenFailure(m_devicePath, error);
    return false;
}

bool CSerialEngine::ApplyLineSettings(uint32_t baud)
{
    if (m_fd < 0)
        return false;
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return false;
    // 8 data bits, no parity, one stop bit. The tty layer's own processing (echo, line
    // editing, CR/LF mapping, software XON/XOFF) would alter a binary stream, so it is
    // switched off; hardware flow control stays as the driver has it.
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | INPCK | IUCLC | IMAXBEL);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return false;
    return setLineBaudRate(m_fd, baud);
}

bool CSerialEngine::ApplyBuffersAndTimeouts()
{
    // Linux keeps fixed 4096-byte tty queues and the time-outs live in ReadBytes and
    // WriteBytes, so what is left is to start from empty queues.
    if (m_fd < 0)
        return false;
    return ::tcflush(m_fd, TCIOFLUSH) == 0;
}

void CSerialEngine::ClosePort(uint32_t)
{
    if (m_fd < 0)
        return;
    // Queued output is dropped first so close() cannot wait for a line that no longer drains.
    ::tcflush(m_fd, TCIOFLUSH);
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

bool CSerialEngine::failAndClose(const char* what)
{
    std::printf("\n%s failed with last err:%d\n", what, errno);
    std::fflush(stdout);
    ClosePort(500);
    return false;
}

void CSerialEngine::reportLineErrors()
{
    serial_icounter_struct counts{};
    if (::ioctl(m_fd, TIOCGICOUNT, &counts) != 0)
        return; // pseudo-terminals and some adapters keep no counts
    const uint32_t errors = lineErrorCount(counts);
    if (errors != m_lineErrors) {
        std::printf("\nLine error on COM%d: frame %d, overrun %d, parity %d, break %d\n", m_port,
                    counts.frame, counts.overrun + counts.buf_overrun, counts.parity, counts.brk);
        std::fflush(stdout);
        m_lineErrors = errors;
    }
}

uint32_t CSerialEngine::ReadBytes(uint8_t* buffer, uint32_t count)
{
    if (m_fd < 0 || count == 0 || buffer == nullptr)
        return 0;
    reportLineErrors();
    const Clock::time_point callDeadline = Clock::now() + std::chrono::milliseconds(kReadTotalMs);
    uint32_t got = 0;
    while (got < count) {
        int wait = msLeft(callDeadline);
        if (got > 0)
            wait = std::min(wait, kReadIntervalMs);
        const short events = waitFor(m_fd, POLLIN, wait);
        if (events == 0)
            break; // total or interval time-out
        ssize_t n = -1;
        if (events & POLLIN)
            n = ::read(m_fd, buffer + got, count - got);
        if (n > 0) {
            got += static_cast<uint32_t>(n);
            m_received += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file, an error, or a hang-up without data: the far end is gone. Bytes that
        // did arrive are still handed over; the port is closed for every later call.
        if (n == 0 || !(events & POLLIN))
            errno = EIO;
        failAndClose("ReadFile");
        break;
    }
    return got;
}

uint32_t CSerialEngine::WriteBytes(const uint8_t* data, uint32_t count)
{
    if (m_fd < 0 || count == 0 || data == nullptr)
        return 0;
    reportLineErrors();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWriteTotalMs);
    uint32_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::write(m_fd, data + sent, count - sent);
        if (n > 0) {
            sent += static_cast<uint32_t>(n);
            m_sent += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            failAndClose("WriteFile");
            return 0;
        }
        const short events = waitFor(m_fd, POLLOUT, msLeft(deadline));
        if (events == 0)
            break; // time-out: the bytes written so far are reported
        if ((events & (POLLHUP | POLLERR | POLLNVAL)) && !(events & POLLOUT)) {
            errno = EIO;
            failAndClose("WriteFile");
            return 0;
        }
    }
    return sent;
}

bool CSerialEngine::Purge(uint32_t flags)
{
    if (m_fd < 0)
        return false;
    const bool tx = flags & QXPurge::TxClear;
    const bool rx = flags & QXPurge::RxClear;
    if (!tx && !rx)
        return true; // aborting alone: no operation is ever left pending here
    const int queue = tx && rx ? TCIOFLUSH : (tx ? TCOFLUSH : TCIFLUSH);
    return ::tcflush(m_fd, queue) == 0;
}

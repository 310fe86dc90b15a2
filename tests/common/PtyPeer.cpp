/*
 * Drives the host side of a test serial line through one non-blocking descriptor: send writes all
 * bytes, readUntil gathers until a predicate holds or time runs out, readOnce returns one raw
 * read.
 */
#include "tests/common/PtyPeer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer(const std::string& path)
{
    // O_NOCTTY keeps the port from becoming the test's controlling terminal; on failure m_fd stays
    // -1 and isOpen reports it.
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // Raw mode passes bytes unchanged, without echo or line editing.
    termios t{};
    ::tcgetattr(m_fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_fd, TCSANOW, &t);
}

PtyPeer::~PtyPeer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PtyPeer::send(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        // Non-blocking writes may return EAGAIN when the line is full; wait 1 ms and retry, any
        // other error drops the rest.
        if (n > 0)
            done += size_t(n);
        else if (errno == EAGAIN)
            ::usleep(1000);
        else
            return;
    }
}

std::vector<uint8_t>
PtyPeer::readUntil(const std::function<bool(const std::vector<uint8_t>&)>& enough,
                   std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::vector<uint8_t> got;
    while (!enough(got)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            continue;
        uint8_t buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // A hang-up or error ends early with what was read.
        if (n <= 0)
            break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

std::vector<uint8_t> PtyPeer::readFor(std::chrono::milliseconds time)
{
    return readUntil([](const auto&) { return false; }, time);
}

long PtyPeer::readOnce(std::chrono::milliseconds timeout, int* error)
{
    pollfd p{m_fd, POLLIN, 0};
    ::poll(&p, 1, int(timeout.count()));
    uint8_t buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (error)
        *error = n < 0 ? errno : 0;
    return long(n);
}

void PtyPeer::discardInput()
{
    ::tcflush(m_fd, TCIFLUSH);
}

#pragma once
// The link COM<n> -> /dev/pts/<k> in the ports folder, through which every program of the
// system finds the simulated port.

#include <string>

namespace qxsim {

class PortLink
{
public:
    PortLink() = default;
    ~PortLink() { remove(); }
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Creates the folder if needed and links COM<port> to `target`. Port 0 takes the lowest
    // number from 3 that has no link. A requested port whose link points nowhere (left by a
    // killed simulator) is taken over; one that points to a live device is refused.
    bool create(const std::string& dir, int port, const std::string& target, std::string* error);
    // Removes the link, but only while it is still ours.
    void remove();

    int port() const { return m_port; }
    const std::string& path() const { return m_path; }

private:
    int m_port = -1;
    std::string m_path;
    std::string m_target;
};

} // namespace qxsim

/*
 * Picks the port a run should use from the discovered ports, and reports that choice as a
 * status-bar state.
 */
#include "link/PortChoice.h"

#include "support/PortDiscovery.h"

LinkStatus PortChoice::status() const
{
    LinkStatus s;
    // A chosen port has only been found, not opened, so its state is NotConnected rather than
    // Connected.
    s.state = port != 0 ? LinkState::NotConnected : LinkState::NoDevice;
    s.port = port;
    return s;
}

PortChoice PortChoice::choose(const std::vector<QXPortInfo>& ports, int savedPort)
{
    PortChoice choice;
    int first = 0;
    for (const QXPortInfo& info : ports) {
        const std::string& name = info.friendlyName;
        if (name.find("通信端口") != std::string::npos ||
            name.find("蓝牙链接") != std::string::npos)
            continue;
        const auto number = qxPortFromFriendlyName(name);
        if (!number)
            continue;
        if (first == 0)
            first = int(*number);
        // For ports 3 and 7 with saved port 7, the result is 7. With saved port 9 the loop runs to
        // the end and first (3) is used. An empty or fully skipped list gives 0.
        if (savedPort != 0 && int(*number) == savedPort) {
            choice.port = savedPort;
            return choice;
        }
    }
    choice.port = first;
    return choice;
}

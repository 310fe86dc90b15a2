#pragma once

#include "link/LinkStatus.h"

#include <string>
#include <vector>

struct QXPortInfo;

// Which port a run uses: the saved port when it is present, else the first port found.
// Built-in ports ("通信端口") and Bluetooth links ("蓝牙链接") are never chosen.
struct PortChoice
{
    int port = 0; // 0 = none
    // NotConnected (port found) or NoDevice, as the status bar shows it.
    LinkStatus status() const;

    static PortChoice choose(const std::vector<QXPortInfo>& ports, int savedPort);
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// COM port numbers for Linux device nodes, the way the Windows port arbiter hands them out:
//  - built-in UARTs /dev/ttyS<k> (with hardware behind them): COM<k+1>, "通信端口 (COM<k+1>)";
//  - USB serial (ttyUSB*, ttyACM*): the lowest free number from 3 up, remembered per device
//    identity (its /dev/serial/by-id name) so a replugged adapter keeps its number;
//    "<model> (COM<n>)";
//  - Bluetooth rfcomm*: numbered like USB devices, "蓝牙链接 (COM<n>)";
//  - registered links: a symlink COM<n> in portsFolder() is port n, "<link target> (COM<n>)",
//    while its target exists and, if it has an owner record, its owner runs (PortOwner.h).
//    The folder is read only while it is this user's (or root's) and writable by nobody else.
struct QXPortInfo
{
    uint32_t number = 0;
    std::string friendlyName;
    std::string devicePath;
};

// Present ports, ordered by number. A number claimed twice is listed once: registered links
// first, then built-in UARTs, then USB and Bluetooth devices.
std::vector<QXPortInfo> qxEnumeratePorts();

// Device node of port n, or empty if no present device has that number.
std::string qxDevicePathForPort(uint32_t port);

// The folder of registered links: $XDG_RUNTIME_DIR/quillon/ports, or /tmp/quillon-<uid>/ports
// without XDG_RUNTIME_DIR. Not created here.
std::string qxPortsFolder();
// Creates qxPortsFolder() (mode 0700) if missing; false if it cannot be made.
bool qxEnsurePortsFolder();
// Registers target (a device node such as a pseudo-terminal) as port n, replacing any link
// of that number in one step; false if n is out of 1..1024 or the link cannot be made.
bool qxRegisterPortLink(uint32_t port, const std::string& target);
// Removes the link of port n and its owner record, but only if it still points at target
// (another program may have registered the number since).
void qxUnregisterPortLink(uint32_t port, const std::string& target);

// The library's own settings file: $XDG_CONFIG_HOME/vornatek/QXSupport.ini (or ~/.config/...).
std::string qxSettingsPath();

// The port number a friendly name carries: the decimal number right after the first "(COM"
// (case-sensitive), read up to the first non-digit. Nothing if there is no "(COM" or no digit.
std::optional<uint32_t> qxPortFromFriendlyName(std::string_view friendlyName);

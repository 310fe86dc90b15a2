#include "support/PortDiscovery.h"

#include "support/PortNumbers.h"
#include "support/PortOwner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <libudev.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMaxPortNumber = 1024;
constexpr const char* kByIdFolder = "/dev/serial/by-id";

std::string envOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// "COM<n>" with n written the plain way (no sign, no leading zero), n in 1..1024.
std::optional<uint32_t> portFromLinkName(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0 || name[3] == '0' || name.size() > 7)
        return std::nullopt;
    uint32_t n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    if (n < 1 || n > kMaxPortNumber)
        return std::nullopt;
    return n;
}

// The device a registered link names, if the link is a COM<n> link whose target exists and
// whose recorded owner (if any) still runs: a link left behind by a program that ended is
// not a present port, even when another program's terminal now has its target's name.
std::optional<QXPortInfo> registeredLink(const fs::path& link)
{
    const std::optional<uint32_t> n = portFromLinkName(link.filename().string());
    std::error_code ec;
    if (!n || !fs::is_symlink(link, ec))
        return std::nullopt;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec || !fs::exists(link, ec) || qxLinkOwner(link.string()) == QXLinkOwner::Gone)
        return std::nullopt;
    const fs::path device = target.is_absolute() ? target : link.parent_path() / target;
    return QXPortInfo{*n, target.string() + " (COM" + std::to_string(*n) + ")",
                      device.lexically_normal().string()};
}

// Links are read only from a folder nobody else can plant them in.
bool portsFolderTrusted()
{
    return qxUnsafePortsFolder(qxPortsFolder(), true).empty();
}

std::vector<QXPortInfo> registeredLinks()
{
    std::vector<QXPortInfo> ports;
    if (!portsFolderTrusted())
        return ports;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(qxPortsFolder(), ec)) {
        if (std::optional<QXPortInfo> port = registeredLink(entry.path()))
            ports.push_back(std::move(*port));
    }
    return ports;
}

// Device node -> its /dev/serial/by-id name, the identity that survives a replug.
std::map<std::string, std::string> byIdNames()
{
    std::map<std::string, std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(kByIdFolder, ec)) {
        std::error_code linkError;
        const fs::path device = fs::canonical(entry.path(), linkError);
        if (!linkError)
            names[device.string()] = entry.path().filename().string();
    }
    return names;
}

// udev escapes blanks and odd bytes as \xNN in the *_ENC properties.
std::string decodeUdev(const char* encoded)
{
    std::string text;
    for (const char* p = encoded; *p; ++p) {
        if (p[0] == '\\' && p[1] == 'x' && std::isxdigit(static_cast<unsigned char>(p[2])) &&
            std::isxdigit(static_cast<unsigned char>(p[3]))) {
            text += static_cast<char>(std::stoi(std::string(p + 2, 2), nullptr, 16));
            p += 3;
        } else {
            text += *p;
        }
    }
    return text;
}

std::string usbModel(udev_device* device)
{
    if (const char* fromDb = udev_device_get_property_value(device, "ID_MODEL_FROM_DATABASE"))
        return fromDb;
    if (const char* encoded = udev_device_get_property_value(device, "ID_MODEL_ENC"))
        return decodeUdev(encoded);
    if (const char* model = udev_device_get_property_value(device, "ID_MODEL"))
        return model;
    return "USB 串行设备";
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

struct Hotplug
{
    std::string identity;
    std::string name; // friendly name without the number
    std::string node;
};

struct UdevDeleter
{
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

// Built-in UARTs go straight into ports; USB and Bluetooth devices are collected for
// numbering once every fixed number is known.
void scanTtys(std::vector<QXPortInfo>& ports, std::vector<Hotplug>& hotplug)
{
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return;
    std::unique_ptr<udev_enumerate, UdevDeleter> scan(udev_enumerate_new(context.get()));
    if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(scan.get()) < 0)
        return;
    const std::map<std::string, std::string> byId = byIdNames();
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get()))
    {
        std::unique_ptr<udev_device, UdevDeleter> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        const char* sysname = udev_device_get_sysname(device.get());
        const char* devnode = udev_device_get_devnode(device.get());
        if (!sysname || !devnode)
            continue;
        const std::string name = sysname;
        if (startsWith(name, "ttyS")) {
            // The kernel keeps nodes for UARTs that are not there; their type is 0 (unknown).
            const char* type = udev_device_get_sysattr_value(device.get(), "type");
            const std::string index = name.substr(4);
            if (!type || std::string(type) == "0" || index.empty() ||
                index.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const uint32_t n = static_cast<uint32_t>(std::stoul(index)) + 1;
            if (n <= kMaxPortNumber)
                ports.push_back({n, "通信端口 (COM" + std::to_string(n) + ")", devnode});
        } else if (startsWith(name, "ttyUSB") || startsWith(name, "ttyACM")) {
            const auto id = byId.find(devnode);
            hotplug.push_back(
                {id != byId.end() ? id->second : name, usbModel(device.get()), devnode});
        } else if (startsWith(name, "rfcomm")) {
            hotplug.push_back({"bluetooth-" + name, "蓝牙链接", devnode});
        }
    }
}

} // namespace

std::string qxPortsFolder()
{
    const std::string runtime = envOrEmpty("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/quillon/ports";
    return "/tmp/quillon-" + std::to_string(::getuid()) + "/ports";
}

bool qxEnsurePortsFolder()
{
    std::error_code ec;
    const fs::path folder(qxPortsFolder());
    if (fs::is_directory(folder, ec))
        return true;
    // The folder under /tmp is private to the user: another user must not plant links there.
    const mode_t old = ::umask(077);
    fs::create_directories(folder, ec);
    ::umask(old);
    return fs::is_directory(folder, ec);
}

bool qxRegisterPortLink(uint32_t port, const std::string& target)
{
    if (port < 1 || port > kMaxPortNumber || target.empty() || !qxEnsurePortsFolder())
        return false;
    const fs::path folder(qxPortsFolder());
    const fs::path link = folder / ("COM" + std::to_string(port));
    // A fresh link under a temporary name renamed over the old one: readers never see
    // the number missing or half made.
    const fs::path temp =
        folder / (".COM" + std::to_string(port) + "." + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove(temp, ec);
    fs::create_symlink(target, temp, ec);
    if (ec)
        return false;
    fs::rename(temp, link, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void qxUnregisterPortLink(uint32_t port, const std::string& target)
{
    const fs::path link = fs::path(qxPortsFolder()) / ("COM" + std::to_string(port));
    std::error_code ec;
    if (fs::read_symlink(link, ec) == fs::path(target) && !ec) {
        if (qxLinkOwner(link.string()) != QXLinkOwner::None)
            fs::remove(qxOwnerRecordPath(link.string()), ec);
        fs::remove(link, ec);
    }
}

std::string qxSettingsPath()
{
    std::string base = envOrEmpty("XDG_CONFIG_HOME");
    if (base.empty() || base.front() != '/')
        base = envOrEmpty("HOME") + "/.config";
    return base + "/vornatek/QXSupport.ini";
}

std::optional<uint32_t> qxPortFromFriendlyName(std::string_view friendlyName)
{
    const size_t at = friendlyName.find("(COM");
    if (at == std::string_view::npos)
        return std::nullopt;
    uint64_t n = 0;
    size_t digits = 0;
    for (size_t i = at + 4; i < friendlyName.size(); ++i, ++digits) {
        const char c = friendlyName[i];
        if (c < '0' || c > '9')
            break;
        n = n * 10 + static_cast<uint64_t>(c - '0');
        if (n > UINT32_MAX)
            return std::nullopt;
    }
    // "(COM)" names no port: 0 is not a port number.
    if (digits == 0 || n == 0)
        return std::nullopt;
    return static_cast<uint32_t>(n);
}

std::vector<QXPortInfo> qxEnumeratePorts()
{
    // Priority order: a number already listed is not listed again.
    std::vector<QXPortInfo> ports = registeredLinks();
    std::vector<Hotplug> hotplug;
    scanTtys(ports, hotplug);
    std::vector<uint32_t> fixed;
    for (const QXPortInfo& port : ports)
        fixed.push_back(port.number);
    for (const Hotplug& device : hotplug) {
        // Each numbered device takes its number out of the free ones: two present ports
        // never share a number.
        const uint32_t n = qxPortNumberForIdentity(device.identity, fixed);
        if (n != 0 && n <= kMaxPortNumber) {
            ports.push_back({n, device.name + " (COM" + std::to_string(n) + ")", device.node});
            fixed.push_back(n);
        }
    }
    std::stable_sort(ports.begin(), ports.end(),
                     [](const QXPortInfo& a, const QXPortInfo& b) { return a.number < b.number; });
    ports.erase(
        std::unique(ports.begin(), ports.end(),
                    [](const QXPortInfo& a, const QXPortInfo& b) { return a.number == b.number; }),
        ports.end());
    return ports;
}

std::string qxDevicePathForPort(uint32_t port)
{
    // Registered links come first anyway, and need no scan of the system's devices.
    const fs::path link = fs::path(qxPortsFolder()) / ("COM" + std::to_string(port));
    if (const std::optional<QXPortInfo> registered = registeredLink(link);
        registered && portsFolderTrusted())
        return registered->devicePath;
    for (const QXPortInfo& info : qxEnumeratePorts()) {
        if (info.number == port)
            return info.devicePath;
    }
    return {};
}

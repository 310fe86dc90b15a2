#include "support/PortNumbers.h"

#include "support/PortDiscovery.h"
#include "support/ProfileFile.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kSection = "Ports";
constexpr uint32_t kFirstFreePort = 3; // COM1 and COM2 stay with the built-in UARTs

// Identities become INI key names: characters with a meaning there are replaced.
std::string keyFor(const std::string& identity)
{
    std::string key = identity;
    for (char& c : key) {
        if (c == '=' || c == '[' || c == ']' || c == ';' || c == '\r' || c == '\n')
            c = '_';
    }
    return key;
}

// The lowest number from 3 up that is neither in used nor remembered for another device.
uint32_t lowestFree(std::vector<uint32_t> used, const QXProfileFile& file, const std::string& key)
{
    for (const std::string& other : file.keys(kSection)) {
        if (other != key)
            used.push_back(static_cast<uint32_t>(file.getInt(kSection, other, 0)));
    }
    uint32_t number = kFirstFreePort;
    while (std::find(used.begin(), used.end(), number) != used.end())
        ++number;
    return number;
}

bool isTaken(const std::vector<uint32_t>& taken, uint32_t number)
{
    return std::find(taken.begin(), taken.end(), number) != taken.end();
}

} // namespace

uint32_t qxPortNumberForIdentity(const std::string& identity, const std::vector<uint32_t>& taken)
{
    const std::string key = keyFor(identity);
    {
        QXProfileFile file(qxSettingsPath());
        file.load();
        const int known = file.getInt(kSection, key, 0);
        if (known > 0 && !isTaken(taken, static_cast<uint32_t>(known)))
            return static_cast<uint32_t>(known);
        // Its number is held by another present port: this device gets the lowest free
        // one for now and keeps its remembered number for when that is free again.
        if (known > 0)
            return lowestFree(taken, file, key);
    }
    uint32_t number = 0;
    // A number that could not be saved still serves this process; it may change next time.
    QXProfileFile::update(qxSettingsPath(), [&](QXProfileFile& file) {
        // Another process may have numbered the device since the look-up above.
        const int known = file.getInt(kSection, key, 0);
        if (known > 0) {
            number = isTaken(taken, static_cast<uint32_t>(known)) ? lowestFree(taken, file, key)
                                                                  : static_cast<uint32_t>(known);
            return;
        }
        number = lowestFree(taken, file, key);
        file.setInt(kSection, key, static_cast<int>(number));
    });
    return number;
}

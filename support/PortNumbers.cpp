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

} // namespace

uint32_t qxPortNumberForIdentity(const std::string& identity, const std::vector<uint32_t>& taken)
{
    const std::string key = keyFor(identity);
    {
        QXProfileFile file(qxSettingsPath());
        file.load();
        const int known = file.getInt(kSection, key, 0);
        if (known > 0)
            return static_cast<uint32_t>(known);
    }
    uint32_t number = 0;
    // A number that could not be saved still serves this process; it may change next time.
    QXProfileFile::update(qxSettingsPath(), [&](QXProfileFile& file) {
        // Another process may have numbered the device since the look-up above.
        const int known = file.getInt(kSection, key, 0);
        if (known > 0) {
            number = static_cast<uint32_t>(known);
            return;
        }
        std::vector<uint32_t> used = taken;
        for (const std::string& other : file.keys(kSection))
            used.push_back(static_cast<uint32_t>(file.getInt(kSection, other, 0)));
        number = kFirstFreePort;
        while (std::find(used.begin(), used.end(), number) != used.end())
            ++number;
        file.setInt(kSection, key, static_cast<int>(number));
    });
    return number;
}

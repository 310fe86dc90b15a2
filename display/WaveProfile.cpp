/*
 * Reads and writes profile values as section/key entries in one QSettings store shared by the
 * whole process, and holds the default chart and per-channel colours. Every put syncs the store at
 * once, so the value is written the moment it changes.
 */
#include "display/WaveProfile.h"

#include <QSettings>

namespace WaveProfile {

namespace {
QString path(const QString& section, const QString& key)
{
    // The slash makes the section a QSettings group, as in "UI_Color/BackColor".
    return section + QLatin1Char('/') + key;
}

QSettings& store()
{
    // A function-local static: made on first use, then shared by every caller.
    static QSettings settings(QStringLiteral("vornatek"), QStringLiteral("Quillon"));
    return settings;
}
} // namespace

int getInt(const QString& section, const QString& key, int def)
{
    bool ok = false;
    const int v = store().value(path(section, key)).toInt(&ok);
    // A missing or non-numeric value fails toInt and gives the default.
    return ok ? v : def;
}

void putInt(const QString& section, const QString& key, int value)
{
    store().setValue(path(section, key), value);
    store().sync(); // written at the moment it changes
}

QString getString(const QString& section, const QString& key, const QString& def)
{
    // Any stored value is converted to a string; the default applies only when the key is absent.
    return store().value(path(section, key), def).toString();
}

void putString(const QString& section, const QString& key, const QString& value)
{
    store().setValue(path(section, key), value);
    store().sync();
}

const char* const kChartColourKeys[9] = {
    "BackColor",         "BorderColor",         "TitleColor",
    "LeftAxisTextColor", "BottomAxisTextColor", "LeftAxisColor",
    "BottomAxisColor",   "LeftAxisGridColor",   "BottomAxisGridColor"};

const std::array<uint32_t, 9> kDefaultChartColours = {
    0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0x808080, 0x000000};

const std::array<uint32_t, 36> kDefaultChannelColours = {
    0x8080FF, 0xFFFFFF, 0x0000FF, 0x800040, 0x80FFFF, 0x400040, 0x404080, 0xFF0080, 0x80FF80,
    0xC0C0C0, 0x000080, 0x8000FF, 0x4080FF, 0x800080, 0x00FF80, 0x408000, 0x80FF00, 0x808040,
    0x000040, 0xFF00FF, 0x0080FF, 0x400080, 0xA00000, 0x808080, 0x004080, 0xFF80FF, 0x008000,
    0xC08080, 0x808000, 0xFF0000, 0xFFFF00, 0x404000, 0xFF8000, 0x408080, 0x408000, 0x804000};

QString channelColourKey(int channel)
{
    // At least two digits, zero-padded: channel 7 gives "TK07" and channel 123 gives "TK123".
    return QStringLiteral("TK%1").arg(channel, 2, 10, QLatin1Char('0'));
}

} // namespace WaveProfile

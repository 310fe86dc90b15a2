/*
 * Keeps the program's settings in QSettings as "Section/Key" entries, either in the platform's
 * default store or, once redirectForTests has named a folder, in an INI file under that folder.
 * Each instance picks its store when it is constructed, so a redirect only reaches profiles built
 * after it. Getters fall back to a built-in default when a key is missing or will not convert.
 * Setters write and sync at once, so a profile opened later reads the new value. Colours are kept
 * as integers with red in the low byte, and toColor and toColorRef convert them to and from
 * QColor.
 */
#include "data/AppProfile.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

namespace {
// Guards s_testFolder, which redirectForTests writes and every constructor reads.
QMutex s_redirectMutex;
QString s_testFolder;

// QSettings reads the slash as a group path, e.g. ("Settings", "VOL") becomes "Settings/VOL".
QString fullKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

const QString kSettings = QStringLiteral("Settings");
const QString kWaveView = QStringLiteral("CWaveView");
const QString kUiColor = QStringLiteral("UI_Color");
const QString kTkColor = QStringLiteral("TK_Color");
} // namespace

// One default per channel, indexed by tkColor and stored in the 0xBBGGRR layout that toColor
// reads, so 0x0000FF is pure red.
const ChannelColourTable AppProfile::kDefaultTkColors = {
    0x8080FF, 0xFFFFFF, 0x0000FF, 0x800040, 0x80FFFF, 0x400040, 0x404080, 0xFF0080, 0x80FF80,
    0xC0C0C0, 0x000080, 0x8000FF, 0x4080FF, 0x800080, 0x00FF80, 0x408000, 0x80FF00, 0x808040,
    0x000040, 0xFF00FF, 0x0080FF, 0x400080, 0xA00000, 0x808080, 0x004080, 0xFF80FF, 0x008000,
    0xC08080, 0x808000, 0xFF0000, 0xFFFF00, 0x404000, 0xFF8000, 0x408080, 0x408000, 0x804000};

// Parallel to kDefaultUiColors: key i takes default i, e.g. "BorderColor" defaults to 0xFFFFFF.
const std::array<const char*, 9> AppProfile::kUiColorKeys = {
    "BackColor",         "BorderColor",         "TitleColor",
    "LeftAxisTextColor", "BottomAxisTextColor", "LeftAxisColor",
    "BottomAxisColor",   "LeftAxisGridColor",   "BottomAxisGridColor"};

const std::array<uint32_t, 9> AppProfile::kDefaultUiColors = {
    0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0x808080, 0x000000};

AppProfile::AppProfile()
{
    QMutexLocker lock(&s_redirectMutex);
    if (s_testFolder.isEmpty()) {
        m_settings =
            std::make_unique<QSettings>(QStringLiteral("vornatek"), QStringLiteral("Quillon"));
    } else {
        m_settings = std::make_unique<QSettings>(
            s_testFolder + QStringLiteral("/vornatek/Quillon.conf"), QSettings::IniFormat);
    }
    // With fallbacks off, a lookup reads only this one store and ignores wider system or
    // organisation scopes.
    m_settings->setFallbacksEnabled(false);
}

AppProfile::~AppProfile() = default;

void AppProfile::redirectForTests(const QString& folder)
{
    QMutexLocker lock(&s_redirectMutex);
    s_testFolder = folder;
}

int AppProfile::getInt(const QString& section, const QString& key, int defaultValue) const
{
    const QVariant value = m_settings->value(fullKey(section, key));
    bool ok = false;
    const int number = value.toInt(&ok);
    // A stored value that does not convert to an int, such as "abc", gives the caller's default,
    // not 0.
    return ok ? number : defaultValue;
}

void AppProfile::putInt(const QString& section, const QString& key, int value)
{
    m_settings->setValue(fullKey(section, key), value);
    // Each setter syncs on its own, so every single change is written out straight away.
    m_settings->sync();
}

QString AppProfile::getString(const QString& section, const QString& key,
                              const QString& defaultValue) const
{
    const QVariant value = m_settings->value(fullKey(section, key));
    // Only a missing key gives the default; a key stored as an empty string reads back as empty.
    return value.isValid() ? value.toString() : defaultValue;
}

void AppProfile::putString(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(fullKey(section, key), value);
    m_settings->sync();
}

void AppProfile::removeWorkspace()
{
    m_settings->remove(QStringLiteral("Workspace"));
    m_settings->sync();
}

int AppProfile::debugMode() const
{
    return getInt(kSettings, QStringLiteral("DEBUG_MODE"), 1);
}

void AppProfile::setDebugMode(int mode)
{
    putInt(kSettings, QStringLiteral("DEBUG_MODE"), mode);
}

int AppProfile::vol() const
{
    return getInt(kSettings, QStringLiteral("VOL"), 0);
}

void AppProfile::setVol(int choice)
{
    putInt(kSettings, QStringLiteral("VOL"), choice);
}

int AppProfile::comPort() const
{
    return getInt(kSettings, QStringLiteral("ComPort"), 0);
}

void AppProfile::setComPort(int port)
{
    putInt(kSettings, QStringLiteral("ComPort"), port);
}

int AppProfile::maxThDataCount() const
{
    return getInt(kSettings, QStringLiteral("MaxThDataCount"), 2000);
}

void AppProfile::setMaxThDataCount(int count)
{
    putInt(kSettings, QStringLiteral("MaxThDataCount"), count);
}

bool AppProfile::mfcButtonCheck(int index) const
{
    // The index becomes part of the key name, e.g. index 3 reads "MfcButtonCheck3". A missing key
    // counts as checked.
    return getInt(kSettings, QStringLiteral("MfcButtonCheck%1").arg(index), 1) != 0;
}

void AppProfile::setMfcButtonCheck(int index, bool on)
{
    putInt(kSettings, QStringLiteral("MfcButtonCheck%1").arg(index), on ? 1 : 0);
}

int AppProfile::maxPoint() const
{
    return getInt(kWaveView, QStringLiteral("m_uiMaxPoint"), 500);
}

void AppProfile::setMaxPoint(int points)
{
    putInt(kWaveView, QStringLiteral("m_uiMaxPoint"), points);
}

bool AppProfile::removePoints() const
{
    return getInt(kWaveView, QStringLiteral("m_bRemovePoints"), 1) != 0;
}

void AppProfile::setRemovePoints(bool scroll)
{
    putInt(kWaveView, QStringLiteral("m_bRemovePoints"), scroll ? 1 : 0);
}

uint32_t AppProfile::uiColor(const QString& key) const
{
    uint32_t fallback = 0;
    // A key that is not in kUiColorKeys keeps the fallback 0, which is black.
    for (size_t i = 0; i < kUiColorKeys.size(); ++i) {
        if (key == QLatin1String(kUiColorKeys[i]))
            fallback = kDefaultUiColors[i];
    }
    return uint32_t(getInt(kUiColor, key, int(fallback)));
}

void AppProfile::setUiColor(const QString& key, uint32_t colorRef)
{
    putInt(kUiColor, key, int(colorRef));
}

uint32_t AppProfile::tkColor(int channel) const
{
    // A channel outside the table gets fallback 0 but still has its own key. The number is
    // zero-padded, e.g. channel 5 uses "TK05".
    const uint32_t fallback = channel >= 0 && channel < kChannels ? kDefaultTkColors[channel] : 0;
    return uint32_t(getInt(kTkColor, QString::asprintf("TK%02d", channel), int(fallback)));
}

void AppProfile::setTkColor(int channel, uint32_t colorRef)
{
    putInt(kTkColor, QString::asprintf("TK%02d", channel), int(colorRef));
}

// Differ, and any value the switch does not list, both end at the final return, "Differ".
QString AppProfile::kindSection(Kind kind)
{
    switch (kind) {
    case BaseLine:
        return QStringLiteral("BaseLine");
    case RawData:
        return QStringLiteral("RawData");
    case Differ:
        break;
    }
    return QStringLiteral("Differ");
}

QString AppProfile::axisMin(Kind kind) const
{
    // Limits are kept as strings. The defaults are -200 to 200 for Differ and 1000 to 3000 for the
    // other two kinds.
    return getString(kindSection(kind), QStringLiteral("MIN"),
                     kind == Differ ? QStringLiteral("-200") : QStringLiteral("1000"));
}

QString AppProfile::axisMax(Kind kind) const
{
    return getString(kindSection(kind), QStringLiteral("MAX"),
                     kind == Differ ? QStringLiteral("200") : QStringLiteral("3000"));
}

int AppProfile::thresholdLines() const
{
    // An unset key reads as -1, which differs from the 0 and 1 the setter writes. Stored values
    // outside that range are clamped, so 5 reads as 1.
    return std::clamp(getInt(kWaveView, QStringLiteral("ThresholdLines"), -1), -1, 1);
}

void AppProfile::setThresholdLines(bool on)
{
    putInt(kWaveView, QStringLiteral("ThresholdLines"), on ? 1 : 0);
}

bool AppProfile::keepLastRun() const
{
    return getInt(kSettings, QStringLiteral("KeepLastRun"), 0) != 0;
}

void AppProfile::setKeepLastRun(bool on)
{
    putInt(kSettings, QStringLiteral("KeepLastRun"), on ? 1 : 0);
}

bool AppProfile::autoRange(Kind kind) const
{
    return getInt(kindSection(kind), QStringLiteral("AUTO"), 0) != 0;
}

void AppProfile::setAutoRange(Kind kind, bool on)
{
    putInt(kindSection(kind), QStringLiteral("AUTO"), on ? 1 : 0);
}

void AppProfile::setAxisRange(Kind kind, const QString& min, const QString& max)
{
    // Both limits are set before a single sync, so they are written out together.
    m_settings->setValue(fullKey(kindSection(kind), QStringLiteral("MIN")), min);
    m_settings->setValue(fullKey(kindSection(kind), QStringLiteral("MAX")), max);
    m_settings->sync();
}

QColor AppProfile::toColor(uint32_t colorRef)
{
    // Red sits in the low byte and blue in the high one, e.g. 0x0080FF gives red 255, green 128
    // and blue 0.
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

uint32_t AppProfile::toColorRef(const QColor& color)
{
    // This reverses toColor. Alpha is dropped, so a colour with any alpha maps to the same value.
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

#pragma once

#include "data/Channels.h"

#include <QColor>
#include <QSettings>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// The per-user application profile: QSettings("vornatek", "Quillon"), addressed by section
// and key like the desktop profile calls it stands in for. Every put is written through at
// once. Construct one where needed: instances in different threads are independent.
class AppProfile
{
public:
    // Data kinds, in chart order, with their section names "BaseLine", "RawData", "Differ".
    enum Kind
    {
        BaseLine = 0,
        RawData = 1,
        Differ = 2
    };

    static constexpr int kNoRowLimit = 100000000;
    static constexpr int kButtonChecks = 42;
    static constexpr int kChannels = kChannelCount;
    static const ChannelColourTable kDefaultTkColors; // 0x00BBGGRR
    static const std::array<const char*, 9> kUiColorKeys;
    static const std::array<uint32_t, 9> kDefaultUiColors;

    AppProfile();
    ~AppProfile();

    int getInt(const QString& section, const QString& key, int defaultValue) const;
    void putInt(const QString& section, const QString& key, int value);
    QString getString(const QString& section, const QString& key,
                      const QString& defaultValue) const;
    void putString(const QString& section, const QString& key, const QString& value);
    // Deletes the saved docking layout ("Workspace").
    void removeWorkspace();

    // "Settings"
    int debugMode() const;
    void setDebugMode(int mode);
    int vol() const;
    void setVol(int choice);
    int comPort() const;
    void setComPort(int port);
    int maxThDataCount() const;
    void setMaxThDataCount(int count);
    bool mfcButtonCheck(int index) const; // "MfcButtonCheck%d", 0..41
    void setMfcButtonCheck(int index, bool on);

    // "CWaveView"
    int maxPoint() const; // "m_uiMaxPoint"
    void setMaxPoint(int points);
    bool removePoints() const; // "m_bRemovePoints"
    void setRemovePoints(bool scroll);
    // "ThresholdLines": -1 while the user never chose (the view decides), else 0 or 1.
    int thresholdLines() const;
    void setThresholdLines(bool on);
    // "KeepLastRun" (section "Settings"): the charts and sheet stay after a run ends.
    bool keepLastRun() const;
    void setKeepLastRun(bool on);

    // "UI_Color": key is one of kUiColorKeys.
    uint32_t uiColor(const QString& key) const;
    void setUiColor(const QString& key, uint32_t colorRef);

    // "TK_Color" / "TK%02d"
    uint32_t tkColor(int channel) const;
    void setTkColor(int channel, uint32_t colorRef);

    // "BaseLine" / "RawData" / "Differ", "MIN" and "MAX" as decimal texts.
    QString axisMin(Kind kind) const;
    QString axisMax(Kind kind) const;
    void setAxisRange(Kind kind, const QString& min, const QString& max);
    // "AUTO": the value axis follows the data (default off).
    bool autoRange(Kind kind) const;
    void setAutoRange(Kind kind, bool on);
    static QString kindSection(Kind kind);

    // 0x00BBGGRR <-> QColor
    static QColor toColor(uint32_t colorRef);
    static uint32_t toColorRef(const QColor& color);

    // Tests send every profile to files under folder (never the user's own profile);
    // an empty folder restores the standard place.
    static void redirectForTests(const QString& folder);

private:
    std::unique_ptr<QSettings> m_settings;
};

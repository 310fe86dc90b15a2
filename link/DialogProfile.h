#pragma once

#include <QSettings>
#include <QString>

// The few application-profile reads and writes of the panes and dialogs of the debugging
// page, in one place so the store behind them can change without touching the callers.
namespace DialogProfile {

inline int getInt(const QString& section, const QString& key, int defaultValue)
{
    QSettings settings("vornatek", "Quillon");
    return settings.value(section + '/' + key, defaultValue).toInt();
}

inline void putInt(const QString& section, const QString& key, int value)
{
    QSettings settings("vornatek", "Quillon");
    settings.setValue(section + '/' + key, value);
}

} // namespace DialogProfile

/*
 * Layers a user copy of an INI file over a shipped one: reads look in the user copy first and fall
 * back to the shipped file's value, writes go only to the user copy, and section and key lists
 * join both files without repeats, user entries first.
 */
#include "data/OverlayIniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList merged(QStringList first, const QStringList& second)
{
    for (const QString& name : second) {
        if (!first.contains(name))
            first << name;
    }
    return first;
}

} // namespace

COverlayIniFile::COverlayIniFile(const QString& userCopy, const QString& shipped)
{
    m_fileName = userCopy;
    m_shipped.SetFileName(shipped);
}

QString COverlayIniFile::ReadString(const QString& section, const QString& key,
                                    const QString& defaultValue)
{
    return CIniFile::ReadString(section, key, m_shipped.ReadString(section, key, defaultValue));
}

void COverlayIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // The user copy's folder is created before each write.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    CIniFile::WriteString(section, key, value);
}

QStringList COverlayIniFile::ReadSections()
{
    return merged(CIniFile::ReadSections(), m_shipped.ReadSections());
}

QStringList COverlayIniFile::ReadSectionKeys(const QString& section)
{
    return merged(CIniFile::ReadSectionKeys(section), m_shipped.ReadSectionKeys(section));
}

#pragma once

#include "data/CIniFile.h"

// An INI file read over another: a key that the user's copy holds wins, every other key comes
// from the shipped file; changes go to the user's copy only. An installed program folder is
// read-only, so this is how its settings file can still be changed per user.
class COverlayIniFile : public CIniFile
{
public:
    // Neither file is created here: a user's copy appears with the first change.
    COverlayIniFile(const QString& userCopy, const QString& shipped);

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) override;
    void WriteString(const QString& section, const QString& key, const QString& value) override;
    QStringList ReadSections() override;
    QStringList ReadSectionKeys(const QString& section) override;
    using CIniFile::ReadSectionKeys;

private:
    CIniFile m_shipped;
};

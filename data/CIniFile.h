#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Typed access to one INI file. The typed reads and writes are built once here on
// ReadString / WriteString; the file operations come from CIniFile. A small value object:
// one per file, never shared between threads.
class CCustomIniFile
{
public:
    CCustomIniFile() = default;
    explicit CCustomIniFile(const QString& fileName) { SetFileName(fileName); }
    virtual ~CCustomIniFile();

    // Deletes the file if a path is set and binds again (the file comes back empty).
    virtual void Clear();

    virtual QString ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) = 0;
    virtual void WriteString(const QString& section, const QString& key, const QString& value) = 0;

    // Empty text gives the default, otherwise the text's leading decimal number (0 when the
    // text does not start with one).
    virtual int ReadInteger(const QString& section, const QString& key, int defaultValue);
    virtual void WriteInteger(const QString& section, const QString& key, int value);
    virtual void WriteInteger(const QString& section, const QString& key, unsigned value);
    virtual int ReadBool(const QString& section, const QString& key, int defaultValue);
    virtual void WriteBool(const QString& section, const QString& key, int value);
    virtual bool ReadBool(const QString& section, const QString& key, bool defaultValue);
    virtual void WriteBool(const QString& section, const QString& key, bool value);
    virtual float ReadFloat(const QString& section, const QString& key, float defaultValue);
    virtual void WriteFloat(const QString& section, const QString& key, float value);
    virtual double ReadDouble(const QString& section, const QString& key, double defaultValue);
    virtual void WriteDouble(const QString& section, const QString& key, double value);

    // Times are seconds since 1970; the text is local time. Text that cannot be converted
    // gives the default.
    virtual qint64 ReadDateTime(const QString& section, const QString& key, qint64 defaultValue);
    virtual void WriteDateTime(const QString& section, const QString& key, qint64 value);
    virtual qint64 ReadDate(const QString& section, const QString& key, qint64 defaultValue);
    virtual void WriteDate(const QString& section, const QString& key, qint64 value);
    virtual qint64 ReadTime(const QString& section, const QString& key, qint64 defaultValue);
    virtual void WriteTime(const QString& section, const QString& key, qint64 value);

    // Exact (case-sensitive) comparisons against the listed names.
    virtual bool SectionExists(const QString& section);
    virtual bool ValueExists(const QString& section, const QString& key);

    virtual void DeleteKey(const QString& section, const QString& key) = 0;
    virtual void EraseSection(const QString& section) = 0;
    virtual void ClearSection(const QString& section) = 0;
    virtual QStringList ReadSections() = 0;
    virtual QStringList ReadSectionKeys(const QString& section) = 0;
    virtual void ReadSectionKeys(const QString& section, QStringList& keys);
    virtual void UpdateFile() = 0;

    // Empty: nothing happens. An absolute path is used as it is, anything else is put
    // behind the module directory. A file that cannot be read is created empty.
    virtual void SetFileName(const QString& fileName);

    const QString& FileName() const { return m_fileName; }

protected:
    QString m_fileName;
};

class CIniFile : public CCustomIniFile
{
public:
    CIniFile() = default;
    explicit CIniFile(const QString& fileName) { SetFileName(fileName); }

    using CCustomIniFile::ReadSectionKeys;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) override;
    void WriteString(const QString& section, const QString& key, const QString& value) override;
    void DeleteKey(const QString& section, const QString& key) override;
    void EraseSection(const QString& section) override;
    void ClearSection(const QString& section) override;
    QStringList ReadSections() override;
    QStringList ReadSectionKeys(const QString& section) override;
    void UpdateFile() override;
};

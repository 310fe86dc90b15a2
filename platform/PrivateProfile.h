#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// INI text with the rules the settings and device files were written for on Windows:
// section and key names compare case-insensitively, names and values are trimmed, one
// matching pair of quotes around a value is dropped, lines without '=' are no keys, the
// first of duplicate sections or keys wins. Edits keep every other line byte for byte.
// Bytes are UTF-8 when valid, otherwise GB18030 (files made on Chinese Windows).
class IniText
{
public:
    IniText() = default;
    static IniText parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    // Removes the section header and everything up to the next section.
    void removeSection(const QString& section);
    // Keeps the section header but removes its keys.
    void clearSection(const QString& section);

private:
    struct Line
    {
        QByteArray raw;  // as in the file, without its line end
        QString section; // set on a section header line
        QString key;     // set on a key line
        QString value;   // trimmed and unquoted
        bool isSection = false;
        bool isKey = false;
    };
    static Line classify(const QByteArray& raw, QString text);
    QByteArray encode(const QString& text) const;
    int findSection(const QString& section) const; // header line index or -1
    int sectionEnd(int header) const;              // first line after the section body
    int findKey(int header, const QString& key) const;

    QList<Line> m_lines;
    bool m_gb18030 = false;
    bool m_crlf = true;
    bool m_finalNewline = true;
};

// The file-level calls: every read parses the file (a missing or unreadable file reads as
// empty), every write goes to a temporary file beside it and is renamed over it.
class PrivateProfile
{
public:
    static std::optional<QString> readString(const QString& path, const QString& section,
                                             const QString& key);
    static QStringList sectionNames(const QString& path);
    static QStringList keyNames(const QString& path, const QString& section);

    static bool writeString(const QString& path, const QString& section, const QString& key,
                            const QString& value);
    static bool deleteKey(const QString& path, const QString& section, const QString& key);
    static bool eraseSection(const QString& path, const QString& section);
    static bool clearSection(const QString& path, const QString& section);

    static IniText load(const QString& path);
    static bool save(const QString& path, const IniText& text);
};

/*
 * Keeps an INI file as a list of lines, each holding its original bytes next to the section, key
 * and value parsed from them. Edits replace only the lines they touch, and toBytes() reproduces
 * every other line unchanged. parse() settles the encoding, the line-end style and the final
 * newline once, and lines added later are encoded and terminated to match. The PrivateProfile
 * calls load the file, apply one IniText edit, and save through AtomicFile only when the resulting
 * bytes differ. Lookups stop at the first matching section and key, so later duplicates are kept
 * but ignored.
 */
#include "platform/PrivateProfile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const char* const kLegacyCodec = "GB18030";

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Decodes the whole input in one call only to read hasError(). Any malformed sequence makes the
// file count as GB18030.
bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

// Only a matching pair is dropped. 'a' and "a" become a, "a' stays as it is, and a value that is a
// single quote character is kept. The value is trimmed before this, so inner spaces survive: " a "
// gives  a .
QString unquote(QString value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}
} // namespace

IniText IniText::parse(const QByteArray& bytes)
{
    IniText text;
    // An empty input keeps the defaults, so lines added later get CRLF ends and a final newline.
    if (bytes.isEmpty())
        return text;
    text.m_gb18030 = !isValidUtf8(bytes);
    // A file with no '\n' at all (a single line) is treated as CRLF. Otherwise one CRLF anywhere
    // makes every new line CRLF.
    text.m_crlf = bytes.contains("\r\n") || !bytes.contains('\n');
    text.m_finalNewline = bytes.endsWith('\n');
    QList<QByteArray> raws = bytes.split('\n');
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "". Dropping the last piece and setting
    // m_finalNewline lets toBytes() give back the same bytes.
    if (text.m_finalNewline)
        raws.removeLast(); // the empty piece after the last line end
    text.m_lines.reserve(raws.size());
    // One converter for the whole file: opening the legacy one costs far more than a line.
    QStringDecoder legacy(kLegacyCodec, QStringDecoder::Flag::Stateless);
    for (const QByteArray& raw : raws) {
        // The '\r' is removed only for decoding. raw keeps it, so toBytes() writes the original
        // line end back.
        const QByteArrayView body = raw.endsWith('\r') ? QByteArrayView(raw).chopped(1) : raw;
        QString decoded;
        if (!text.m_gb18030)
            decoded = QString::fromUtf8(body);
        else if (legacy.isValid())
            decoded = legacy.decode(body);
        else
            decoded = QString::fromLatin1(body);
        text.m_lines.append(classify(raw, decoded));
    }
    return text;
}

QByteArray IniText::toBytes() const
{
    QByteArray out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        // Lines are joined by '\n' alone, because each raw already ends in '\r' when the file used
        // CRLF.
        if (i + 1 < m_lines.size() || m_finalNewline)
            out += '\n';
    }
    return out;
}

IniText::Line IniText::classify(const QByteArray& raw, QString t)
{
    Line line;
    line.raw = raw;
    // The mark is stripped from the decoded text only, so it never becomes part of a name. raw
    // keeps it and it is written back.
    if (t.startsWith(QChar(0xFEFF))) // byte order mark of files saved by Notepad
        t.remove(0, 1);
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        // An unclosed header such as "[Main" still names section Main. Text after ']' is ignored,
        // and the name is trimmed.
        line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        line.isSection = true;
        return line;
    }
    if (t.startsWith(QLatin1Char(';')))
        return line; // comment
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // eq > 0 leaves lines that start with '=' unnamed. Like comments and blank lines, they are
    // neither key nor section and survive only as raw bytes.
    if (eq > 0) {
        line.key = t.left(eq).trimmed();
        line.value = unquote(t.mid(eq + 1).trimmed());
        line.isKey = !line.key.isEmpty();
    }
    return line;
}

QByteArray IniText::encode(const QString& text) const
{
    // Added lines take the file's own encoding. When the legacy codec cannot be opened, they fall
    // back to UTF-8.
    if (m_gb18030) {
        QStringEncoder legacy(kLegacyCodec);
        if (legacy.isValid())
            return legacy.encode(text);
    }
    return text.toUtf8();
}

int IniText::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].isSection && sameName(m_lines[i].section, section))
            return int(i);
    }
    return -1;
}

// The body includes blank and comment lines. For the last section this returns m_lines.size().
int IniText::sectionEnd(int header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !m_lines[i].isSection)
        ++i;
    return int(i);
}

int IniText::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].isKey && sameName(m_lines[i].key, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const
{
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int at = findKey(header, key);
    if (at < 0)
        return std::nullopt;
    return m_lines[at].value;
}

QStringList IniText::sections() const
{
    QStringList out;
    for (const Line& line : m_lines) {
        // Empty names such as "[]" are skipped. A name repeated under another case is listed once,
        // with the spelling of its first header.
        if (line.isSection && !line.section.isEmpty() &&
            !out.contains(line.section, Qt::CaseInsensitive))
            out << line.section;
    }
    return out;
}

QStringList IniText::keys(const QString& section) const
{
    QStringList out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].isKey && !out.contains(m_lines[i].key, Qt::CaseInsensitive))
            out << m_lines[i].key;
    }
    return out;
}

void IniText::setValue(const QString& section, const QString& key, const QString& value)
{
    // Runs the new text through classify() so the in-memory line matches what a later parse() of
    // the file would produce. The '\r' follows the file's line-end style.
    auto makeLine = [this](const QString& text) {
        QByteArray raw = encode(text);
        if (m_crlf)
            raw += '\r';
        return classify(raw, text);
    };
    int header = findSection(section);
    if (header < 0) {
        // A new section is preceded by a blank line unless the text is empty or already ends in a
        // blank line. trimmed() also drops the '\r', so a CRLF blank line counts as blank.
        if (!m_lines.isEmpty() && !m_lines.back().raw.trimmed().isEmpty())
            m_lines.append(makeLine(QString()));
        m_lines.append(makeLine(QLatin1Char('[') + section + QLatin1Char(']')));
        header = int(m_lines.size() - 1);
    }
    const int at = findKey(header, key);
    if (at >= 0) {
        // Keeps the existing key's spelling and case. The rest of the old line is rewritten as
        // key=value, so its spacing and quotes are lost.
        m_lines[at] = makeLine(m_lines[at].key + QLatin1Char('=') + value);
    } else {
        // After the section's last non-blank line, so a blank separator stays in place.
        int insert = sectionEnd(header);
        // Example: [A], x=1, a blank line, [B] at indexes 0 to 3. sectionEnd gives 3, the loop
        // steps back over the blank line to 2, and the new key lands right after x=1.
        while (insert - 1 > header && m_lines[insert - 1].raw.trimmed().isEmpty())
            --insert;
        m_lines.insert(insert, makeLine(key + QLatin1Char('=') + value));
    }
    // After setValue the file always ends with a line end, even if it had none before.
    m_finalNewline = true;
}

void IniText::removeKey(const QString& section, const QString& key)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    const int at = findKey(header, key);
    if (at >= 0)
        m_lines.removeAt(at);
}

void IniText::removeSection(const QString& section)
{
    // Searches again after every removal, so every section of that name goes, not only the first.
    // Each pass removes one header and its body up to the next header.
    for (int header = findSection(section); header >= 0; header = findSection(section))
        m_lines.remove(header, sectionEnd(header) - header);
}

void IniText::clearSection(const QString& section)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    // Walks backwards so that removeAt() never shifts lines still to be visited. Blank lines and
    // comments inside the section stay.
    for (int i = sectionEnd(header) - 1; i > header; --i) {
        if (m_lines[i].isKey)
            m_lines.removeAt(i);
    }
}

IniText PrivateProfile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniText();
    return IniText::parse(file.readAll());
}

bool PrivateProfile::save(const QString& path, const IniText& text)
{
    return AtomicFile::write(path, text.toBytes()) == AtomicFile::Result::Ok;
}

namespace {
// Loads the file for an edit. A file that exists but cannot be read is left alone rather
// than being replaced by the edit of an empty text.
bool loadForEdit(const QString& path, IniText& text)
{
    QFile file(path);
    // A missing file starts from an empty text. edit() then creates the file only if the change
    // adds something.
    if (!file.exists()) {
        text = IniText();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = IniText::parse(file.readAll());
    return true;
}

template <typename Edit> bool edit(const QString& path, Edit change)
{
    if (path.isEmpty())
        return false;
    IniText text;
    if (!loadForEdit(path, text))
        return false;
    const QByteArray before = text.toBytes();
    change(text);
    // Comparing serialised bytes catches edits that change nothing, such as deleting an absent
    // key, so the file is not rewritten.
    if (text.toBytes() == before)
        return true; // nothing changed: leave the file (or its absence) alone
    return PrivateProfile::save(path, text);
}
} // namespace

std::optional<QString> PrivateProfile::readString(const QString& path, const QString& section,
                                                  const QString& key)
{
    return load(path).value(section, key);
}

QStringList PrivateProfile::sectionNames(const QString& path)
{
    return load(path).sections();
}

QStringList PrivateProfile::keyNames(const QString& path, const QString& section)
{
    return load(path).keys(section);
}

bool PrivateProfile::writeString(const QString& path, const QString& section, const QString& key,
                                 const QString& value)
{
    // Names are trimmed before use, so " Key " writes Key. A name that is blank after trimming is
    // refused with false.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    return edit(path, [&](IniText& t) { t.setValue(section.trimmed(), key.trimmed(), value); });
}

bool PrivateProfile::deleteKey(const QString& path, const QString& section, const QString& key)
{
    return edit(path, [&](IniText& t) { t.removeKey(section, key); });
}

bool PrivateProfile::eraseSection(const QString& path, const QString& section)
{
    return edit(path, [&](IniText& t) { t.removeSection(section); });
}

bool PrivateProfile::clearSection(const QString& path, const QString& section)
{
    return edit(path, [&](IniText& t) { t.clearSection(section); });
}

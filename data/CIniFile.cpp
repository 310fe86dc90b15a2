/*
 * Gives typed access to an INI file on top of two string primitives. Each typed read in
 * CCustomIniFile fetches text through ReadString and parses it with the helpers here; each typed
 * write formats text and hands it to WriteString. CIniFile supplies those primitives and the
 * section operations by passing the bound file name to PrivateProfile, so SetFileName must run
 * before any of them does useful work. Dates and times are stored as local-time text and exchanged
 * as seconds since 1970, so a value read back depends on the machine's time zone.
 */
#include "data/CIniFile.h"

#include "platform/ModuleDir.h"
#include "platform/PrivateProfile.h"
#include "platform/TextNumbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <charconv>

namespace {
// The desktop profile calls read into a buffer of this many characters.
constexpr qsizetype kBufferChars = 65536;

// Parses the number at the start of the trimmed text and ignores what follows, so "2.5 V" gives
// 2.5. Text with no leading number gives 0.0, not the fallback; only a number too large or small
// for a double gives the fallback.
double leadingDouble(const QString& text, double fallback)
{
    QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    if (result.ec == std::errc::result_out_of_range)
        return fallback;
    return value;
}

// Only coarse ranges are checked here. A day that does not exist in its month, such as 31 in a
// 30-day month, is rejected by QDate in localSeconds.
bool validParts(int y, int mo, int d, int h, int mi, int s)
{
    return y >= 1900 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 23 && mi >= 0 &&
           mi <= 59 && s >= 0 && s <= 59;
}

// "h:m:s" into its parts; false when there are fewer than two ':'.
bool splitTime(const QString& text, int& h, int& mi, int& s)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return false;
    h = leadingInt(parts[0]);
    mi = leadingInt(parts[1]);
    s = leadingInt(parts[2]);
    return true;
}

std::optional<qint64> localSeconds(int y, int mo, int d, int h, int mi, int s)
{
    if (!validParts(y, mo, d, h, mi, s))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime when(date, time, Qt::LocalTime);
    if (!when.isValid())
        return std::nullopt;
    return when.toSecsSinceEpoch();
}

QString localText(qint64 seconds, const QString& format)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(format);
}
} // namespace

CCustomIniFile::~CCustomIniFile() = default;

void CCustomIniFile::Clear()
{
    if (m_fileName.isEmpty())
        return;
    QFile::remove(m_fileName);
    // Binding again recreates the file empty, because SetFileName creates a path that does not
    // exist.
    SetFileName(m_fileName);
}

int CCustomIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue)
{
    const QString text = ReadString(section, key, QString());
    // A missing key and an empty value both give the default; "12abc" gives 12 and "abc" gives 0.
    return text.isEmpty() ? defaultValue : leadingInt(text);
}

void CCustomIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void CCustomIniFile::WriteInteger(const QString& section, const QString& key, unsigned value)
{
    // Values above the int range wrap to negative, so 4294967295 is stored as "-1" and ReadInteger
    // returns -1.
    WriteInteger(section, key, int(value)); // "%d", as the other entry
}

int CCustomIniFile::ReadBool(const QString& section, const QString& key, int defaultValue)
{
    // Only the low byte of the default is used, so a default of 256 gives 0 when the key is
    // absent. A stored value is returned whole, so "2" reads as 2.
    return ReadInteger(section, key, defaultValue & 0xFF);
}

void CCustomIniFile::WriteBool(const QString& section, const QString& key, int value)
{
    WriteInteger(section, key, value);
}

bool CCustomIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue)
{
    // Any stored nonzero number reads as true, so "2" and "-1" are both true.
    return ReadBool(section, key, defaultValue ? 1 : 0) != 0;
}

void CCustomIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}

float CCustomIniFile::ReadFloat(const QString& section, const QString& key, float defaultValue)
{
    return float(ReadDouble(section, key, defaultValue));
}

void CCustomIniFile::WriteFloat(const QString& section, const QString& key, float value)
{
    WriteDouble(section, key, value);
}

double CCustomIniFile::ReadDouble(const QString& section, const QString& key, double defaultValue)
{
    const QString text = ReadString(section, key, QString());
    return text.isEmpty() ? defaultValue : leadingDouble(text, defaultValue);
}

void CCustomIniFile::WriteDouble(const QString& section, const QString& key, double value)
{
    // "%f" keeps six decimals, so 0.1234567 is stored as "0.123457" and the extra precision is
    // lost on reading back.
    WriteString(section, key, QString::asprintf("%f", value));
}

qint64 CCustomIniFile::ReadDateTime(const QString& section, const QString& key, qint64 defaultValue)
{
    const QString text = ReadString(section, key, QString()).trimmed();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    // Text without two '-' or without a space after the date returns the default.
    if (text.count(QLatin1Char('-')) < 2 || space < 0)
        return defaultValue;
    const QStringList date = text.left(space).split(QLatin1Char('-'));
    if (date.size() < 3)
        return defaultValue;
    int h = 0, mi = 0, s = 0;
    // A time part with fewer than two ':' does not reject the value. The date is kept at midnight,
    // so "y-m-d 7:08" reads as that day at 00:00:00.
    if (!splitTime(text.mid(space + 1).trimmed(), h, mi, s))
        h = mi = s = 0;
    return localSeconds(leadingInt(date[0]), leadingInt(date[1]), leadingInt(date[2]), h, mi, s)
        .value_or(defaultValue);
}

void CCustomIniFile::WriteDateTime(const QString& section, const QString& key, qint64 value)
{
    WriteString(section, key, localText(value, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

qint64 CCustomIniFile::ReadDate(const QString& section, const QString& key, qint64 defaultValue)
{
    return ReadDateTime(section, key, defaultValue);
}

void CCustomIniFile::WriteDate(const QString& section, const QString& key, qint64 value)
{
    WriteString(section, key, localText(value, QStringLiteral("yyyy-MM-dd")));
}

qint64 CCustomIniFile::ReadTime(const QString& section, const QString& key, qint64 defaultValue)
{
    const QString text = ReadString(section, key, QString()).trimmed();
    if (!text.contains(QLatin1Char(':')))
        return defaultValue;
    const QStringList parts = text.split(QLatin1Char(':'));
    // Seconds are optional, so "7:08" reads as 07:08:00.
    const int s = parts.size() > 2 ? leadingInt(parts[2]) : 0;
    // The time is placed on a fixed day in local time, so the result is that day's seconds since
    // 1970 and only its time of day is meaningful.
    return localSeconds(1980, 1, 1, leadingInt(parts[0]), leadingInt(parts[1]), s)
        .value_or(defaultValue);
}

void CCustomIniFile::WriteTime(const QString& section, const QString& key, qint64 value)
{
    WriteString(section, key, localText(value, QStringLiteral("HH:mm:ss")));
}

bool CCustomIniFile::SectionExists(const QString& section)
{
    return ReadSections().contains(section, Qt::CaseSensitive);
}

bool CCustomIniFile::ValueExists(const QString& section, const QString& key)
{
    return ReadSectionKeys(section).contains(key, Qt::CaseSensitive);
}

void CCustomIniFile::ReadSectionKeys(const QString& section, QStringList& keys)
{
    keys = ReadSectionKeys(section);
}

void CCustomIniFile::SetFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    // An absolute path stands where the original took a drive path; anything else lives
    // in the program's folder.
    m_fileName = QDir::isAbsolutePath(fileName) ? fileName : ModuleDir::path() + fileName;
    // Only a file that does not exist is created: one we merely cannot read is left alone.
    QFile file(m_fileName);
    // NewOnly makes the open fail rather than truncate if the file appears between the check and
    // the open. The failure is ignored, and the path stays bound either way.
    if (!file.exists()) {
        QFile created(m_fileName);
        (void)created.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
}

QString CIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue)
{
    std::optional<QString> value = PrivateProfile::readString(m_fileName, section, key);
    // The default is cut to the same 65535-character limit as a stored value, so long text is
    // truncated whichever way it is found.
    if (!value)
        return defaultValue.left(kBufferChars - 1);
    return value->left(kBufferChars - 1);
}

void CIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    PrivateProfile::writeString(m_fileName, section, key, value);
}

void CIniFile::DeleteKey(const QString& section, const QString& key)
{
    PrivateProfile::deleteKey(m_fileName, section, key);
}

void CIniFile::EraseSection(const QString& section)
{
    PrivateProfile::eraseSection(m_fileName, section);
}

void CIniFile::ClearSection(const QString& section)
{
    PrivateProfile::clearSection(m_fileName, section);
}

QStringList CIniFile::ReadSections()
{
    return PrivateProfile::sectionNames(m_fileName);
}

QStringList CIniFile::ReadSectionKeys(const QString& section)
{
    return PrivateProfile::keyNames(m_fileName, section);
}

void CIniFile::UpdateFile()
{
    // Every write above already reached the disk (temporary file renamed over the old
    // one), so there is no cache to flush.
}

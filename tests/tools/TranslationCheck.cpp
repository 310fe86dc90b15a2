/*
 * Streams a Qt Linguist .ts file and judges each message when its end tag arrives, using the
 * context name, source, translation text and translation type gathered since its start tag. A file
 * that cannot be opened yields a single fault. An XML error is added after whatever faults were
 * found before it.
 */
#include "TranslationCheck.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

QSet<QString> placeholders(const QString& text)
{
    // Matches "%1", "%12" and the localised "%L1"; as a set it keeps each marker once, so repeats
    // don't matter.
    static const QRegularExpression marker(QStringLiteral("%L?\\d+"));
    QSet<QString> found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

} // namespace

QStringList translationFaults(const QString& tsPath)
{
    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1").arg(tsPath)};
    QStringList faults;
    QXmlStreamReader xml(&file);
    QString context, source, translation, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                const QString where = QStringLiteral("%1: \"%2\"").arg(context, source);
                // "unfinished" is a fault; any other type is skipped, and a message with no
                // translation element reads as empty. Each source marker must appear in the
                // translation, in any order and with extras allowed: "%2 von %1" keeps "%1 of %2",
                // but "%1 von" loses "%2".
                if (type == QLatin1String("unfinished"))
                    faults << where + QStringLiteral(" is not translated");
                else if (!type.isEmpty())
                    ; // "vanished" or "obsolete": gone from the code
                else if (translation.isEmpty())
                    faults << where + QStringLiteral(" has an empty translation");
                else if (!placeholders(translation).contains(placeholders(source)))
                    faults << where +
                                  QStringLiteral(" lost a placeholder in \"%1\"").arg(translation);
            }
            continue;
        }
        // A new message start clears all three fields, so a message lacking a translation element
        // is not judged with the previous message's text.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            source.clear(), translation.clear(), type.clear();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == QLatin1String("translation")) {
            // The attribute is read before readElementText, which moves the reader past the start
            // tag.
            type = xml.attributes().value(QLatin1String("type")).toString();
            // IncludeChildElements reads through markup nested in the text instead of stopping
            // with an error.
            translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    if (xml.hasError())
        faults << QStringLiteral("%1: %2").arg(tsPath, xml.errorString());
    return faults;
}

#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QTranslator>
#include <QXmlStreamReader>

// A translator read straight from Qt Linguist .ts files, so a test sees what the program
// shows with the shipped translation without compiling it first. Entries still marked
// unfinished are left out, as lrelease leaves them out.
class TsTranslator : public QTranslator
{
public:
    // The translation files of the source folders, e.g. {"display", "link"}.
    bool loadFolders(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            if (!loadFile(QStringLiteral(QUILLON_SOURCE_DIR "/translations/%1_en.ts").arg(folder)))
                return false;
        }
        return true;
    }

    bool loadFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader xml(&file);
        QString context, source, comment;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                source.clear();
                comment.clear();
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                comment = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const bool finished =
                    xml.attributes().value(QLatin1String("type")) != QLatin1String("unfinished");
                const QString text = xml.readElementText();
                if (finished && !text.isEmpty())
                    m_texts.insert(key(context, source, comment), text);
            }
        }
        return !xml.hasError();
    }

    bool isEmpty() const override { return m_texts.isEmpty(); }

    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override
    {
        return m_texts.value(key(QString::fromUtf8(context), QString::fromUtf8(source),
                                 QString::fromUtf8(disambiguation)));
    }

private:
    static QString key(const QString& context, const QString& source, const QString& comment)
    {
        return context + QChar(0x1f) + source + QChar(0x1f) + comment;
    }

    QHash<QString, QString> m_texts;
};

// The English interface is complete: every text of every source folder has its English, and
// no translation drops a value the source text shows.
#include "TranslationCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each name is a source folder with its own translations/<folder>_en.ts; the tests below check
// this mapping in both directions.
const QStringList kFolders = {"support", "platform", "data", "link",
                              "display", "tuning",   "app",  "tools"};

// A missing or unreadable file counts as having no messages.
bool hasMessages(const QString& tsPath)
{
    QFile file(tsPath);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("<message");
}

QString sourceDir()
{
    // `QUILLON_SOURCE_DIR` is a build-time definition of the source tree's root.
    return QStringLiteral(QUILLON_SOURCE_DIR);
}

// A .ts file with the given messages (context, source, translation element).
QString writeTs(const QTemporaryDir& dir, const QString& messages)
{
    // Every call overwrites the same file, so each case is checked on its own.
    const QString path = dir.filePath("sample_en.ts");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // All messages go into one context named Sample, which is why each expected fault begins with
    // "Sample: ".
    file.write(("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                "<TS version=\"2.1\" language=\"en\" sourcelanguage=\"zh_CN\">\n<context>\n"
                "<name>Sample</name>\n" +
                messages + "</context>\n</TS>\n")
                   .toUtf8());
    return path;
}

QString message(const QString& source, const QString& translation)
{
    return "<message><source>" + source + "</source>" + translation + "</message>\n";
}

TEST(TranslationCheck, NamesEachFaultyText)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* what;
        QString messages;
        QStringList faults;
    };
    // Reordered placeholders, byte elements and vanished entries are expected to give no fault. An
    // unfinished entry counts as untranslated even when its text is filled in.
    const Case cases[] = {
        {"complete", message("新建工程", "<translation>New Project</translation>"), {}},
        {"unfinished",
         message("打开工程", "<translation type=\"unfinished\"></translation>"),
         {"Sample: \"打开工程\" is not translated"}},
        {"unfinished though filled in",
         message("打开工程", "<translation type=\"unfinished\">Open</translation>"),
         {"Sample: \"打开工程\" is not translated"}},
        {"empty",
         message("退出", "<translation></translation>"),
         {"Sample: \"退出\" has an empty translation"}},
        {"a lost placeholder",
         message("已保存 %1/%2 行", "<translation>Saved %1 rows</translation>"),
         {"Sample: \"已保存 %1/%2 行\" lost a placeholder in \"Saved %1 rows\""}},
        {"placeholders reordered",
         message("%1 到 %2", "<translation>from %2 to %1</translation>"),
         {}},
        {"a control character kept as a byte element",
         message("范围<byte value=\"xd\"/>(0~ %1)",
                 "<translation>Range<byte value=\"xd\"/>(0~ %1)</translation>"),
         {}},
        {"gone from the code",
         message("旧文本", "<translation type=\"vanished\"></translation>"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(translationFaults(writeTs(dir, c.messages)), c.faults);
    }
    // A file that does not exist yields a fault instead of an empty list, so a missing file cannot
    // pass as complete.
    EXPECT_FALSE(translationFaults(dir.filePath("none_en.ts")).isEmpty());
}

// lupdate over each folder's current sources, into a copy of its file: a text added to the
// code without its English shows up as unfinished.
TEST(Translations, EveryFolderIsTranslated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir translations(sourceDir() + "/translations");
    for (const QString& folder : kFolders) {
        SCOPED_TRACE(folder.toStdString());
        const QString ts = translations.filePath(folder + "_en.ts");
        const QString copy = dir.filePath(folder + "_en.ts");
        // Without an existing file, lupdate starts a fresh copy. `hasMessages` later decides
        // whether the folder needed one at all.
        if (QFile::exists(ts)) {
            ASSERT_TRUE(QFile::copy(ts, copy));
        }
        QProcess lupdate;
        lupdate.setWorkingDirectory(sourceDir());
        // The folder is given relative to the working directory. `-no-obsolete` drops texts no
        // longer in the code, so only current texts are checked.
        lupdate.start(QStringLiteral(QUILLON_LUPDATE),
                      {"-locations", "none", "-no-obsolete", "-source-language", "zh_CN",
                       "-target-language", "en", folder, "-ts", copy});
        // Allows lupdate up to 120000 ms, two minutes, per folder.
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        if (!hasMessages(copy))
            continue; // no text to translate in this folder (yet), and no file needed
        EXPECT_TRUE(QFile::exists(ts))
            << "the folder's texts need translations/" + folder.toStdString() + "_en.ts";
        for (const QString& fault : translationFaults(copy))
            ADD_FAILURE() << fault.toStdString();
    }
}

TEST(Translations, EveryFileBelongsToAFolder)
{
    const QDir translations(sourceDir() + "/translations");
    for (const QString& name : translations.entryList({"*.ts"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(name.endsWith("_en.ts"));
        // Strips the suffix, for example "tuning_en.ts" becomes "tuning".
        const QString folder = name.chopped(int(qstrlen("_en.ts")));
        EXPECT_TRUE(kFolders.contains(folder));
        EXPECT_TRUE(QDir(sourceDir() + "/" + folder).exists());
    }
}

} // namespace

#include "platform/UiLanguage.h"

#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// Written only by install() on the UI thread at start-up, read afterwards.
QString s_current = QString::fromLatin1(UiLanguage::kChinese);
QString s_problem;
QPointer<QTranslator> s_english;   // our catalogue
QPointer<QTranslator> s_qtChinese; // Qt's stock dialogs in Chinese

void drop(QCoreApplication& app, QPointer<QTranslator>& translator)
{
    if (translator) {
        app.removeTranslator(translator);
        delete translator;
    }
}

} // namespace

QString UiLanguage::decide(const QString& choice, const QStringList& uiLanguages)
{
    if (choice == QLatin1String(kChinese) || choice == QLatin1String(kEnglish))
        return choice;
    for (const QString& language : uiLanguages) {
        // Names come as "zh-CN", "zh_TW", "en-US", "C"...
        const QString lower = language.toLower();
        if (lower.startsWith(QLatin1String("zh")))
            return QString::fromLatin1(kChinese);
        if (lower.startsWith(QLatin1String("en")))
            return QString::fromLatin1(kEnglish);
    }
    return QString::fromLatin1(kEnglish);
}

QString UiLanguage::install(QCoreApplication& app, const QString& choice,
                            const QString& catalogueFolder)
{
    s_problem.clear();
    s_current = decide(choice, QLocale::system().uiLanguages());
    if (s_current == QLatin1String(kEnglish)) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QStringLiteral("quillon_en"), catalogueFolder)) {
            drop(app, s_english);
            // Qt's stock dialogs then follow Qt's own (English) texts.
            drop(app, s_qtChinese);
            app.installTranslator(translator);
            s_english = translator;
            return s_current;
        }
        delete translator;
        // A record for the log, which is kept in Chinese.
        s_problem = QStringLiteral("找不到英文界面文件：%1，界面使用中文")
                        .arg(QDir(catalogueFolder).filePath(QStringLiteral("quillon_en.qm")));
        qWarning("%s", qPrintable(s_problem));
        s_current = QString::fromLatin1(kChinese);
    }
    drop(app, s_english);
    if (!s_qtChinese)
        s_qtChinese = installQtChineseTranslations(app);
    return s_current;
}

QString UiLanguage::current()
{
    return s_current;
}

QString UiLanguage::problem()
{
    return s_problem;
}

#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* installQtChineseTranslations(QCoreApplication& app)
{
    // "qt_zh_CN" names the catalogues of every Qt module (qtbase_zh_CN, ...) and loads them.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qt_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        qWarning("Qt's Chinese translations are not installed; stock dialogs stay in English");
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

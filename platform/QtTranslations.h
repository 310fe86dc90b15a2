#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own Chinese texts for the stock dialogs and buttons (file choosers, colour picker,
// message-box buttons), from the translations installed with Qt. Returns the installed
// translator (owned by app), or null when they are not installed; the stock texts then stay
// in English.
QTranslator* installQtChineseTranslations(QCoreApplication& app);

#pragma once

class QCoreApplication;

// Qt's own Chinese texts for the stock dialogs and buttons (file choosers, colour picker,
// message-box buttons), from the translations installed with Qt. Returns false when they
// are not installed; the stock texts then stay in English.
bool installQtChineseTranslations(QCoreApplication& app);

#pragma once

#include <QList>
#include <QString>

// The two menu sets of the main window, chosen at start-up by "RateModel": the full set
// (non-zero) and the reduced set (zero). Widget-free so the choice can be tested.
struct MenuEntry
{
    int id = 0;      // 0: separator
    QString caption; // may carry "\t<key text>" as shown in the menu
};

struct MenuDescription
{
    QString title;
    QList<MenuEntry> entries;
};

struct Accelerator
{
    QString keys; // QKeySequence text, e.g. "Ctrl+N"
    int id = 0;
};

class ResourceSet
{
public:
    explicit ResourceSet(int rateModel);

    bool isFull() const { return m_full; }
    int resourceId() const { return m_full ? 128 : 134; }
    const QList<MenuDescription>& menus() const { return m_menus; }
    // Keyboard accelerators beyond the keys the menu items show; the reduced set has none.
    QList<Accelerator> accelerators() const;
    // Every key of the set: the menu items' own keys, then the accelerators.
    QList<Accelerator> keyBindings() const;
    // The key a menu item shows and runs on ("Ctrl+S"); empty when it has none of its own.
    static QString menuKey(const MenuEntry& entry);
    // The data-file filter of the document strings; empty for the reduced set.
    QString documentFilter() const;

    // The language submenu (entry cmd::LanguageMenu of 设置): its title reads the same in
    // every language, so a user who cannot read the current one still finds it.
    static constexpr const char* kLanguageTitle = "语言 / Language";
    static QList<MenuEntry> languageEntries();
    // The profile's language choice ("zh", "en", empty: follow the desktop) of a language
    // command, and the command of a stored choice.
    static QString languageChoice(int id);
    static int languageCommand(const QString& choice);

    // The title of a docking pane: the caption of the 视图 entry that shows or hides it.
    static QString paneTitle(int viewCommand);

    // A title or caption of the tables as the user reads it (translated when a translation
    // is installed; the tables themselves keep the source texts).
    static QString shown(const QString& text);

private:
    bool m_full = false;
    QList<MenuDescription> m_menus;
};

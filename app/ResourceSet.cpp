/*
 * Builds the main window's menu tables as plain data: the constructor appends menus in a fixed
 * order from the helper functions, and only a non-zero rate model adds the 配置文件 and 调试模式 menus.
 * Captions are stored as source texts marked with QT_TRANSLATE_NOOP under the "ResourceSet"
 * context, and shown() translates them when they are displayed. A "\t<key>" suffix on a caption is
 * both menu text and the source of the key bindings that keyBindings() collects through menuKey().
 * paneTitle() builds a throwaway full set so that it can look up any 视图 caption whichever set the
 * window uses.
 */
#include "ResourceSet.h"

#include "CommandIds.h"
#include "platform/UiLanguage.h"

#include <QCoreApplication>

namespace {

// Entries with id 0 and an empty caption are separators; here they set Generate and Exit apart
// from the project commands.
MenuDescription projectMenu()
{
    return {QT_TRANSLATE_NOOP("ResourceSet", "工程"),
            {{cmd::NewProject, QT_TRANSLATE_NOOP("ResourceSet", "新建工程")},
             {cmd::OpenProject, QT_TRANSLATE_NOOP("ResourceSet", "打开工程")},
             {cmd::CloseProject, QT_TRANSLATE_NOOP("ResourceSet", "关闭工程")},
             {cmd::SaveProject, QT_TRANSLATE_NOOP("ResourceSet", "保存工程")},
             {cmd::SaveProjectAs, QT_TRANSLATE_NOOP("ResourceSet", "另存为")},
             {0, {}},
             {cmd::Generate, QT_TRANSLATE_NOOP("ResourceSet", "生成代码文件")},
             {0, {}},
             {cmd::Exit, QT_TRANSLATE_NOOP("ResourceSet", "退出")}}};
}

// The load command keeps one id in both sets, and only its caption depends on full; the "\tCtrl+S"
// on the save caption is what makes keyBindings() bind that key.
MenuDescription dataMenu(bool full)
{
    return {QT_TRANSLATE_NOOP("ResourceSet", "数据文件"),
            {{cmd::DataSave, QT_TRANSLATE_NOOP("ResourceSet", "保存(&S)\tCtrl+S")},
             {cmd::DataSaveAs, QT_TRANSLATE_NOOP("ResourceSet", "另存为(&A)...")},
             {cmd::DataLoad, full ? QT_TRANSLATE_NOOP("ResourceSet", "加载数据文件")
                                  : QT_TRANSLATE_NOOP("ResourceSet", "回放数据文件")},
             {0, {}},
             {cmd::SaveDataLimit, QT_TRANSLATE_NOOP("ResourceSet", "保存数据最大个数设置")}}};
}

// UART and VCC are left unmarked, so they are not extracted for translation; the bracketed
// "(F5)"-style keys make menuKey() return empty, so these run commands get no menu binding.
MenuDescription toolMenu()
{
    return {QT_TRANSLATE_NOOP("ResourceSet", "工具栏"),
            {{cmd::Uart, "UART"},
             {cmd::Vcc, "VCC"},
             {0, {}},
             {cmd::Start, QT_TRANSLATE_NOOP("ResourceSet", "开始\t(F5)")},
             {cmd::PauseContinue, QT_TRANSLATE_NOOP("ResourceSet", "暂停/继续\t(SPACE)")},
             {cmd::Stop, QT_TRANSLATE_NOOP("ResourceSet", "停止\t(Shift+F5)")}}};
}

// The reduced set drops BaseLineDual and the group 1 and group 0 caption and beep items, and it
// uses a shorter RawDataSecond caption.
MenuDescription settingsMenu(bool full)
{
    if (!full) {
        return {QT_TRANSLATE_NOOP("ResourceSet", "设置"),
                {{cmd::RawDataRaw, QT_TRANSLATE_NOOP("ResourceSet", "RawData显示原始数据")},
                 {cmd::RawDataSecond, QT_TRANSLATE_NOOP("ResourceSet", "RawData显示滤波")},
                 {cmd::BaseLineRaw, QT_TRANSLATE_NOOP("ResourceSet", "BaseLine显示原始数据")},
                 {0, {}},
                 {cmd::CaptionGroup2, QT_TRANSLATE_NOOP("ResourceSet", "按键有效标志位字幕显示")},
                 {cmd::BeepGroup2, QT_TRANSLATE_NOOP("ResourceSet", "按键有效标志位声音提示")},
                 {0, {}},
                 {cmd::KeepLastRun, QT_TRANSLATE_NOOP("ResourceSet", "停止后保留曲线")}}};
    }
    return {QT_TRANSLATE_NOOP("ResourceSet", "设置"),
            {{cmd::RawDataRaw, QT_TRANSLATE_NOOP("ResourceSet", "RawData显示原始数据")},
             {cmd::RawDataSecond, QT_TRANSLATE_NOOP("ResourceSet", "RawData显示滤波/双频数据")},
             {0, {}},
             {cmd::BaseLineRaw, QT_TRANSLATE_NOOP("ResourceSet", "BaseLine显示原始数据")},
             {cmd::BaseLineDual, QT_TRANSLATE_NOOP("ResourceSet", "BaseLine显示双频数据")},
             {0, {}},
             {cmd::CaptionGroup2, QT_TRANSLATE_NOOP("ResourceSet", "按键有效标志位字幕显示")},
             {cmd::BeepGroup2, QT_TRANSLATE_NOOP("ResourceSet", "按键有效标志位声音提示")},
             {0, {}},
             {cmd::CaptionGroup1, QT_TRANSLATE_NOOP("ResourceSet", "双频1按键有效标志位字幕显示")},
             {cmd::BeepGroup1, QT_TRANSLATE_NOOP("ResourceSet", "双频1按键有效标志位声音提示")},
             {cmd::CaptionGroup0, QT_TRANSLATE_NOOP("ResourceSet", "双频2按键有效标志位字幕显示")},
             {cmd::BeepGroup0, QT_TRANSLATE_NOOP("ResourceSet", "双频2按键有效标志位声音提示")},
             {0, {}},
             {cmd::KeepLastRun, QT_TRANSLATE_NOOP("ResourceSet", "停止后保留曲线")}}};
}

} // namespace

// Any non-zero rateModel, for example 2 or -1 as well as 1, selects the full set.
ResourceSet::ResourceSet(int rateModel) : m_full(rateModel != 0)
{
    m_menus << projectMenu() << dataMenu(m_full);
    if (m_full) {
        m_menus << MenuDescription{
            QT_TRANSLATE_NOOP("ResourceSet", "配置文件"),
            {{cmd::ImportConfig, QT_TRANSLATE_NOOP("ResourceSet", "导入配置(&O)\tCtrl+O")},
             {cmd::ExportConfig, QT_TRANSLATE_NOOP("ResourceSet", "导出配置(&S)")}}};
        m_menus << MenuDescription{
            QT_TRANSLATE_NOOP("ResourceSet", "调试模式"),
            {{cmd::ModeStatic, QT_TRANSLATE_NOOP("ResourceSet", "静态调试")},
             {cmd::ModeManualDynamic, QT_TRANSLATE_NOOP("ResourceSet", "手动动态调试")},
             {cmd::ModeAdaptiveDynamic, QT_TRANSLATE_NOOP("ResourceSet", "自适应动态调试")}}};
    }
    // Settings must be the last menu appended before the next line, because the language entries
    // are attached through m_menus.last().
    m_menus << toolMenu() << settingsMenu(m_full);
    // The language submenu ends 设置 in both sets.
    m_menus.last().entries << MenuEntry{0, {}} << MenuEntry{cmd::LanguageMenu, kLanguageTitle};
    m_menus << MenuDescription{
        QT_TRANSLATE_NOOP("ResourceSet", "视图"),
        {{cmd::ViewToolbars, QT_TRANSLATE_NOOP("ResourceSet", "工具栏和停靠窗口")},
         {cmd::ViewStatusBar, QT_TRANSLATE_NOOP("ResourceSet", "状态栏")},
         {0, {}},
         {cmd::ViewThresholdPane, QT_TRANSLATE_NOOP("ResourceSet", "通道设置")},
         {cmd::ViewGridPane, QT_TRANSLATE_NOOP("ResourceSet", "用户设置")},
         {cmd::ViewDisplayPane, QT_TRANSLATE_NOOP("ResourceSet", "显示设置")}}};
    m_menus << MenuDescription{
        QT_TRANSLATE_NOOP("ResourceSet", "帮助"),
        {{cmd::Help, QT_TRANSLATE_NOOP("ResourceSet", "查看帮助")},
         {cmd::About, QT_TRANSLATE_NOOP("ResourceSet", "关于 Quillon(&A)...")}}};
}

// Only the follow-the-system caption is marked for translation; the two language names are plain
// literals and read the same in every language.
QList<MenuEntry> ResourceSet::languageEntries()
{
    // The names of the languages are written in their own language, for a user who cannot
    // read the one shown now.
    return {{cmd::LanguageSystem, QT_TRANSLATE_NOOP("ResourceSet", "跟随系统")},
            {cmd::LanguageChinese, QStringLiteral("中文")},
            {cmd::LanguageEnglish, QStringLiteral("English")}};
}

// LanguageSystem and any unknown id map to an empty choice, and the desktop language then applies.
QString ResourceSet::languageChoice(int id)
{
    switch (id) {
    case cmd::LanguageChinese:
        return QString::fromLatin1(UiLanguage::kChinese);
    case cmd::LanguageEnglish:
        return QString::fromLatin1(UiLanguage::kEnglish);
    default:
        return {};
    }
}

// Any other stored text, including an empty one, maps to LanguageSystem, so LanguageSystem
// survives a round trip through languageChoice().
int ResourceSet::languageCommand(const QString& choice)
{
    if (choice == QLatin1String(UiLanguage::kChinese))
        return cmd::LanguageChinese;
    if (choice == QLatin1String(UiLanguage::kEnglish))
        return cmd::LanguageEnglish;
    return cmd::LanguageSystem;
}

// Scans the menus in order and returns the first caption whose id matches, translated; an id that
// no entry carries gives an empty string.
QString ResourceSet::paneTitle(int viewCommand)
{
    // The full set holds every pane entry; the reduced set repeats them.
    const ResourceSet full(1);
    for (const MenuDescription& menu : full.menus())
        for (const MenuEntry& entry : menu.entries)
            if (entry.id == viewCommand)
                return shown(entry.caption);
    return {};
}

// The lookup uses the same "ResourceSet" context as the QT_TRANSLATE_NOOP marks; without an
// installed translation, Qt returns the text unchanged.
QString ResourceSet::shown(const QString& text)
{
    return QCoreApplication::translate("ResourceSet", text.toUtf8().constData());
}

// The full set adds Ctrl+N for FileNew.
QList<Accelerator> ResourceSet::accelerators() const
{
    if (!m_full)
        return {};
    // Ctrl+O and Ctrl+S belong to the menu items that show them (导入配置, 保存): a second
    // binding of one key makes Qt run neither.
    return {{"Ctrl+N", cmd::FileNew}};
}

// Example: for "保存(&S)\tCtrl+S", the text after the tab is returned as "Ctrl+S". For "开始\t(F5)",
// the text after the tab starts with '(', so the result is empty. A caption without a tab, such as
// a separator's, also gives empty.
QString ResourceSet::menuKey(const MenuEntry& entry)
{
    // Keys written in brackets ("(F5)") are handled by the window itself, not by the item.
    const qsizetype tab = entry.caption.indexOf(QLatin1Char('\t'));
    if (tab < 0 || entry.caption.mid(tab + 1).startsWith(QLatin1Char('(')))
        return {};
    return entry.caption.mid(tab + 1);
}

// Keys are read from the untranslated source captions, so the bindings do not change with the
// language. The full set yields Ctrl+S, Ctrl+O and then Ctrl+N; the reduced set yields Ctrl+S
// only.
QList<Accelerator> ResourceSet::keyBindings() const
{
    QList<Accelerator> bindings;
    for (const MenuDescription& menu : m_menus)
        for (const MenuEntry& entry : menu.entries)
            if (const QString key = menuKey(entry); !key.isEmpty())
                bindings.append({key, entry.id});
    return bindings + accelerators();
}

QString ResourceSet::documentFilter() const
{
    return m_full ? QStringLiteral("Quillon Files (*.csv)") : QString();
}

#include "ResourceSet.h"

#include "CommandIds.h"

namespace {

MenuDescription projectMenu()
{
    return {"工程",
            {{cmd::NewProject, "新建工程"},
             {cmd::OpenProject, "打开工程"},
             {cmd::CloseProject, "关闭工程"},
             {cmd::SaveProject, "保存工程"},
             {cmd::SaveProjectAs, "另存为"},
             {0, {}},
             {cmd::Generate, "生成代码文件"},
             {0, {}},
             {cmd::Exit, "退出"}}};
}

MenuDescription dataMenu(bool full)
{
    return {"数据文件",
            {{cmd::DataSave, "保存(&S)\tCtrl+S"},
             {cmd::DataSaveAs, "另存为(&A)..."},
             {cmd::DataLoad, full ? "加载数据文件" : "回放数据文件"},
             {0, {}},
             {cmd::SaveDataLimit, "保存数据最大个数设置"}}};
}

MenuDescription toolMenu()
{
    return {"工具栏",
            {{cmd::Uart, "UART"},
             {cmd::Vcc, "VCC"},
             {0, {}},
             {cmd::Start, "开始\t(F5)"},
             {cmd::PauseContinue, "暂停/继续\t(SPACE)"},
             {cmd::Stop, "停止\t(Shift+F5)"}}};
}

MenuDescription settingsMenu(bool full)
{
    if (!full) {
        return {"设置",
                {{cmd::RawDataRaw, "RawData显示原始数据"},
                 {cmd::RawDataSecond, "RawData显示滤波"},
                 {cmd::BaseLineRaw, "BaseLine显示原始数据"},
                 {0, {}},
                 {cmd::CaptionGroup2, "按键有效标志位字幕显示"},
                 {cmd::BeepGroup2, "按键有效标志位声音提示"},
                 {0, {}},
                 {cmd::KeepLastRun, "停止后保留曲线"}}};
    }
    return {"设置",
            {{cmd::RawDataRaw, "RawData显示原始数据"},
             {cmd::RawDataSecond, "RawData显示滤波/双频数据"},
             {0, {}},
             {cmd::BaseLineRaw, "BaseLine显示原始数据"},
             {cmd::BaseLineDual, "BaseLine显示双频数据"},
             {0, {}},
             {cmd::CaptionGroup2, "按键有效标志位字幕显示"},
             {cmd::BeepGroup2, "按键有效标志位声音提示"},
             {0, {}},
             {cmd::CaptionGroup1, "双频1按键有效标志位字幕显示"},
             {cmd::BeepGroup1, "双频1按键有效标志位声音提示"},
             {cmd::CaptionGroup0, "双频2按键有效标志位字幕显示"},
             {cmd::BeepGroup0, "双频2按键有效标志位声音提示"},
             {0, {}},
             {cmd::KeepLastRun, "停止后保留曲线"}}};
}

} // namespace

ResourceSet::ResourceSet(int rateModel) : m_full(rateModel != 0)
{
    m_menus << projectMenu() << dataMenu(m_full);
    if (m_full) {
        m_menus << MenuDescription{
            "配置文件",
            {{cmd::ImportConfig, "导入配置(&O)\tCtrl+O"}, {cmd::ExportConfig, "导出配置(&S)"}}};
        m_menus << MenuDescription{"调试模式",
                                   {{cmd::ModeStatic, "静态调试"},
                                    {cmd::ModeManualDynamic, "手动动态调试"},
                                    {cmd::ModeAdaptiveDynamic, "自适应动态调试"}}};
    }
    m_menus << toolMenu() << settingsMenu(m_full);
    m_menus << MenuDescription{"视图",
                               {{cmd::ViewToolbars, "工具栏和停靠窗口"},
                                {cmd::ViewStatusBar, "状态栏"},
                                {0, {}},
                                {cmd::ViewThresholdPane, "通道设置"},
                                {cmd::ViewGridPane, "用户设置"},
                                {cmd::ViewDisplayPane, "显示设置"}}};
    m_menus << MenuDescription{"帮助",
                               {{cmd::Help, "查看帮助"}, {cmd::About, "关于 Quillon(&A)..."}}};
}

QList<Accelerator> ResourceSet::accelerators() const
{
    if (!m_full)
        return {};
    // Ctrl+O and Ctrl+S belong to the menu items that show them (导入配置, 保存): a second
    // binding of one key makes Qt run neither.
    return {{"Ctrl+N", cmd::FileNew}};
}

QString ResourceSet::menuKey(const MenuEntry& entry)
{
    // Keys written in brackets ("(F5)") are handled by the window itself, not by the item.
    const qsizetype tab = entry.caption.indexOf(QLatin1Char('\t'));
    if (tab < 0 || entry.caption.mid(tab + 1).startsWith(QLatin1Char('(')))
        return {};
    return entry.caption.mid(tab + 1);
}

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

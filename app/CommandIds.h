#pragma once

// Command numbers of the menus, toolbar and status panes. They are kept because the
// profile, the logs and the users' muscle memory of the original tool refer to them.
namespace cmd {
enum : int
{
    Uart = 32771,
    Vcc = 32772,
    ChipModel = 32773,
    Start = 32774,
    PauseContinue = 32775,
    ModeStatic = 32776,
    ModeManualDynamic = 32777,
    ModeAdaptiveDynamic = 32778,
    ImportConfig = 32779,
    ExportConfig = 32780,
    Stop = 32785,
    StopAlt = 32792,
    CaptionGroup2 = 32795,
    BeepGroup2 = 32796,
    RawDataRaw = 32799,
    RawDataSecond = 32801,
    SaveDataLimit = 32804,
    Help = 32806,
    NewProject = 32812,
    OpenProjectButton = 32813,
    CloseProject = 32814,
    SaveProject = 32815,
    BuildButton = 32816,
    NewProjectButton = 32817,
    OpenProject = 32822,
    SaveProjectButton = 32823,
    BaseLineRaw = 32828,
    BaseLineDual = 32830,
    SaveAsButton = 32831,
    CaptionGroup1 = 32836,
    BeepGroup1 = 32837,
    CaptionGroup0 = 32838,
    BeepGroup0 = 32839,
    Generate = 32840,
    Exit = 32842,
    SaveProjectAs = 32843,
    DataSave = 32844,
    DataSaveAs = 32845,
    DataLoad = 32850,
    ViewThresholdPane = 32860,
    ViewGridPane = 32861,
    ViewDisplayPane = 32862,
    KeepLastRun = 32870,
    LanguageMenu = 32880, // the submenu 语言 / Language of 设置
    LanguageSystem = 32881,
    LanguageChinese = 32882,
    LanguageEnglish = 32883,
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    About = 57664,
    ViewToolbars = 59392,
    ViewStatusBar = 59393,
};
} // namespace cmd

// Status bar panes, in their order on the bar.
namespace pane {
enum : int
{
    Connection = 107,
    Baud = 108,
    Power = 109,
    Chip = 110,
    Firmware = 111,
    Adapter = 112,
    Mode = 113,
    Rows = 114,
};
} // namespace pane

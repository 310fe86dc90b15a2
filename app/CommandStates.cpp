#include "CommandStates.h"

#include "CommandIds.h"

QHash<int, CommandState> commandStates(const CommandInputs& in)
{
    QHash<int, CommandState> s;
    for (int id : {cmd::Start, cmd::PauseContinue, cmd::Stop})
        s[id] = {in.debugPageShown, false, false};
    // Pressed while the display stands still.
    s[cmd::PauseContinue] = {in.debugPageShown, true, in.paused};
    s[cmd::KeepLastRun] = {true, true, in.keepLastRun};

    const auto group = [&](int id, int selected, int value, bool enabled) {
        s[id] = {enabled, true, selected == value};
    };
    group(cmd::CaptionGroup2, in.captionGroup, 2, true);
    group(cmd::BeepGroup2, in.beepGroup, 2, true);
    group(cmd::CaptionGroup1, in.captionGroup, 1, in.showBase2);
    group(cmd::BeepGroup1, in.beepGroup, 1, in.showBase2);
    group(cmd::CaptionGroup0, in.captionGroup, 0, in.showBase2);
    group(cmd::BeepGroup0, in.beepGroup, 0, in.showBase2);

    s[cmd::RawDataRaw] = {true, true, !in.showRaw2};
    s[cmd::RawDataSecond] = {in.hasRaw2, true, in.showRaw2};
    s[cmd::BaseLineRaw] = {true, true, !in.showBase2};
    s[cmd::BaseLineDual] = {in.hasBase2, true, in.showBase2};

    // The mode is chosen in the settings, never from the menu.
    s[cmd::ModeStatic] = {false, true, in.debugMode == 0};
    s[cmd::ModeManualDynamic] = {false, true, false};
    s[cmd::ModeAdaptiveDynamic] = {false, true, false};
    s[cmd::ImportConfig] = {in.debugMode == 1, false, false};
    s[cmd::ExportConfig] = {in.debugMode == 1 || in.debugMode == 2, false, false};

    // Each docking pane can be brought back on the page it belongs to: the channel pane on
    // both, the parameter grid on the project page, the display pane on the debugging page.
    s[cmd::ViewToolbars] = {true, true, in.toolbarShown};
    s[cmd::ViewStatusBar] = {true, true, in.statusBarShown};
    s[cmd::ViewThresholdPane] = {true, true, in.thresholdPaneShown};
    s[cmd::ViewGridPane] = {!in.debugPageShown, true, in.gridPaneShown};
    s[cmd::ViewDisplayPane] = {in.debugPageShown, true, in.displayPaneShown};
    return s;
}

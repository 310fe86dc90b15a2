#pragma once

#include "link/LinkStatus.h"
#include "link/RunSettings.h"

#include <QString>

// The debugging session's small decisions, free of widgets so they are tested on their own.
namespace SessionRules {

// The key-flag group a caption or beep item chooses: the plain items group 2, the
// dual-frequency items groups 1 and 0.
int alertGroup(int commandId);

// The mode pane's text.
QString modeText(DebugMode mode);

// The connection status once the user chose a port (0 = none) in the port dialog.
LinkStatus chosenPortStatus(int port);

// The command a click on a status pane runs (the port or power dialog); 0 for none.
int paneCommand(int paneId);
// The run command a key pressed on the debugging page runs (F5, Shift+F5, Space); 0 for none.
// Held keys repeat nothing.
int keyCommand(int key, bool shift, bool autoRepeat);

// What a close of the main window does about a run that may still be going on.
enum class CloseStep
{
    StopRunFirst, // a run goes on: stop it; the worker asks to close again once it ended
    RetryShortly, // a stop is under way: the worker may still hand over its last reports
    Close,
};
inline constexpr int kCloseRetryMs = 20;
CloseStep closeStep(bool running, bool idle);

} // namespace SessionRules

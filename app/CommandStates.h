#pragma once

#include <QHash>

// Which run and display commands are enabled and checked, decided from the run state
// alone so the rules can be tested without a window.
struct CommandInputs
{
    bool debugPageShown = false;
    bool showRaw2 = false;
    bool showBase2 = false;
    bool hasRaw2 = false;
    bool hasBase2 = false;
    int captionGroup = -1;
    int beepGroup = -1;
    int debugMode = 1;
    bool toolbarShown = true;
    bool statusBarShown = true;
    bool thresholdPaneShown = false;
    bool gridPaneShown = false;
    bool displayPaneShown = false;
    bool paused = false; // a run goes on with its display paused
    bool keepLastRun = false;
};

struct CommandState
{
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

// States of the commands the rules cover; commands not listed are always enabled.
QHash<int, CommandState> commandStates(const CommandInputs& in);

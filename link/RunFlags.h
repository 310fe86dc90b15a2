#pragma once

#include <atomic>

// The flags a run shares between the user-interface thread and the worker threads.
struct RunFlags
{
    std::atomic<bool> stop{true};            // no run, or a stop was requested
    std::atomic<bool> closeAfterStop{false}; // the main window closes once the run ended
    std::atomic<bool> displayUpdates{true};  // cleared by pause: batches are not shown
    std::atomic<bool> reloadMask{false};     // reload displayMask at the next batch
    std::atomic<bool> replaySuspended{false};
    std::atomic<int> captionGroup{-1};  // key-flag group of the caption, -1 = off
    std::atomic<int> beepGroup{-1};     // key-flag group of the beep, -1 = off
    std::atomic<bool> keyActive{false}; // a beep-group flag is set: keep beeping
    std::atomic<bool> beepIdle{true};   // no beep loop runs
    std::atomic<int> maxRows{2000};     // saved-data limit, read at every batch; 0 = none
};

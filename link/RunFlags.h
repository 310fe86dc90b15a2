#pragma once

#include <atomic>
#include <cstdint>

// The flags a run shares between the user-interface thread and the worker threads.
struct RunFlags
{
    std::atomic<bool> stop{true};            // no run, or a stop was requested
    std::atomic<bool> closeAfterStop{false}; // the main window closes once the run ended
    std::atomic<bool> displayUpdates{true};  // cleared by pause: batches are not shown
    std::atomic<bool> reloadMask{false};     // reload displayMask at the next batch
    // The display buttons of the list positions (bit k = position k shown): what a reload
    // puts into the record's display mask. Written by the user-interface thread only.
    std::atomic<uint64_t> shownPositions{~uint64_t(0)};
    std::atomic<bool> replaySuspended{false};
    std::atomic<int> captionGroup{-1};  // key-flag group of the caption, -1 = off
    std::atomic<int> beepGroup{-1};     // key-flag group of the beep, -1 = off
    std::atomic<bool> keyActive{false}; // a beep-group flag is set: keep beeping
    std::atomic<bool> beepIdle{true};   // no beep loop runs
    std::atomic<int> maxRows{2000};     // saved-data limit, read at every batch; 0 = none
};

// The mask bits of list positions 0 .. count - 1.
inline uint64_t positionBits(int count)
{
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}

#pragma once

#include <cstdint>

// Debugging modes: what the worker tells the panes about the channel list.
enum class DebugMode : int
{
    Static = 0,
    ManualDynamic = 1,
    AdaptiveDynamic = 2
};

// A replay shows one batch of a loaded data file this often unless told otherwise.
inline constexpr int kReplayPauseMs = 250;

// What a live run needs from the settings; read by the caller at each start.
struct RunSettings
{
    int port = 0;
    uint32_t baud = 1000000;
    int powerChoice = 0; // 0 = 3.3 V, 1 = 5.0 V, 2 = external supply
    int maxRows = 2000;  // saved-data limit; 0 records no rows
    DebugMode mode = DebugMode::ManualDynamic;

    bool dynamic() const { return mode != DebugMode::Static; }
};

#pragma once

#include <functional>

// The key-valid alert: a sine tone on the default sound device. The call blocks for the
// tone's length. Without a sound device it does nothing and says so once on stderr.
class Beep
{
public:
    static void play(int frequencyHz = 2000, int durationMs = 1000);

    // Tests replace the sound by a recorder; an empty function restores the device.
    using Sink = std::function<void(int frequencyHz, int durationMs)>;
    static void setSink(Sink sink);
};

#pragma once

#include <QString>
#include <functional>

// The key-valid alert: a sine tone on the default sound device. The call blocks for the
// tone's length, with or without a device, so a loop of tones never spins.
class Beep
{
public:
    // False when no sound device could play the tone; error (if given) then says why.
    static bool play(int frequencyHz = 2000, int durationMs = 1000, QString* error = nullptr);

    // Tests replace the sound by a recorder; an empty function restores the device.
    using Sink = std::function<void(int frequencyHz, int durationMs)>;
    static void setSink(Sink sink);
    // The sound device to open; "default" unless a test names another.
    static void setDeviceName(const QString& name);
};

#pragma once

#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <thread>

// Waits up to 5 s for done, without running the event loop or anything else on this thread:
// what another thread gets done while this one is busy.
inline bool waitWithoutEvents(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

#pragma once

#include "data/Channels.h"

#include <cstdint>
#include <optional>
#include <vector>

// How touches are told from untouched samples, and what a good key must reach. The
// tuning side fills it from the project (or the threshold editor); the defaults are those
// of the debugging pane without a project.
struct KeyDetectorSettings
{
    static constexpr int kChannels = kChannelCount;
    int finger[kChannels];    // finger threshold per channel number
    int confirmRatio = 60;    // % of the finger threshold that starts a touch
    int releaseRatio = 50;    // % of the finger threshold below which it ends
    int touchDebounce = 3;    // samples at or above the start level before a touch counts
    int releaseDebounce = 3;  // samples below the end level before it ends
    int minTouchSamples = 5;  // a shorter run is not a touch
    int guardSamples = 3;     // untouched samples left out of the noise around each touch
    int minNoiseSamples = 32; // fewer untouched samples give no verdict
    double minSnr = 5.0;

    KeyDetectorSettings();
    bool operator==(const KeyDetectorSettings&) const = default;
    // Start and end levels of a channel, in Differ counts.
    int onLevel(int channel) const;
    int offLevel(int channel) const;
};

// The running figures of one channel: a hysteresis detector on Differ, the touch runs it
// finds and the untouched samples between them. Constant memory: the only history is the
// few samples that may still turn out to lead into a touch, and a fixed-size min/max
// envelope of the whole run for plots.
class KeyDetector
{
public:
    static constexpr int kEnvelopeBins = 256;
    // Samples of a rise into a touch kept out of the noise, beyond debounce and guard.
    static constexpr int kLeadIn = 32;

    struct Envelope
    {
        int binSamples = 1; // samples per bin
        int bins = 0;       // bins in use
        int16_t low[kEnvelopeBins];
        int16_t high[kEnvelopeBins];
    };

    // What the channel's figures come to now, a touch still in progress included.
    struct Figures
    {
        int64_t samples = 0;
        int64_t noiseSamples = 0;
        int baseline = 0;    // the latest
        int noisePp = 0;     // peak-to-peak of untouched Differ
        double noiseRms = 0; // standard deviation of untouched Differ
        int noiseMax = 0;    // highest untouched Differ
        int touches = 0;     // runs of at least minTouchSamples
        int64_t touchSamples = 0;
        double signal = 0;    // mean Differ over the touches' samples
        int smallestPeak = 0; // the lowest of the touches' peaks
    };

    void configure(int onLevel, int offLevel, const KeyDetectorSettings& settings);
    // New start and end levels from the next sample on; the figures so far stay.
    void setLevels(int onLevel, int offLevel)
    {
        m_on = onLevel;
        m_off = offLevel;
    }
    void reset();

    void add(int baseline, int differ)
    {
        ++m_samples;
        m_baseline = baseline;
        record(differ);
        if (m_touched)
            addTouched(differ);
        else
            addUntouched(differ);
    }

    Figures figures() const;
    const Envelope& envelope() const { return m_envelope; }
    bool touched() const { return m_touched; }

private:
    struct Run
    {
        int64_t count = 0;
        int64_t sum = 0;
        int peak = 0;
        void add(int d)
        {
            if (count == 0 || d > peak)
                peak = d;
            ++count;
            sum += d;
        }
    };
    struct Noise
    {
        int64_t count = 0;
        int64_t sum = 0;
        int64_t sumSq = 0;
        int low = 0;
        int high = 0;
        void add(int d)
        {
            if (count == 0) {
                low = high = d;
            } else {
                low = d < low ? d : low;
                high = d > high ? d : high;
            }
            ++count;
            sum += d;
            sumSq += int64_t(d) * d;
        }
    };

    void addTouched(int d);
    void addUntouched(int d);
    void closeRun(const Run& run, int& touches, int64_t& samples, int64_t& sum, int& peak) const;
    void record(int d);
    // The ring's i-th oldest sample.
    int16_t recent(int i) const;
    int leadIn(int skip) const;
    void settleBeforeTouch(int debounce);

    int m_on = 0;
    int m_off = 0;
    int m_touchDebounce = 1;
    int m_releaseDebounce = 1;
    int m_minTouch = 1;
    int m_guard = 0;

    int64_t m_samples = 0;
    int m_baseline = 0;
    bool m_touched = false;
    int m_postGuard = 0;
    bool m_leading = true;         // no sample below the start level yet
    Run m_pendingOn;               // samples at or above the start level, not yet a touch
    Run m_pendingOff;              // samples below the end level inside a touch, not yet its end
    Run m_run;                     // the touch in progress
    Noise m_noise;                 // untouched samples old enough to be clear of any touch
    std::vector<int16_t> m_recent; // ring of untouched samples that may precede a touch
    int m_recentHead = 0;
    int m_recentCount = 0;

    int m_touches = 0;
    int64_t m_touchSamples = 0;
    int64_t m_touchSum = 0;
    int m_smallestPeak = 0;

    Envelope m_envelope;
    int m_binFill = 0;
};

#include "data/KeyDetector.h"

#include <algorithm>
#include <cmath>

KeyDetectorSettings::KeyDetectorSettings()
{
    std::fill(std::begin(finger), std::end(finger), 200);
}

int KeyDetectorSettings::onLevel(int channel) const
{
    return int(int64_t(finger[channel]) * confirmRatio / 100);
}

int KeyDetectorSettings::offLevel(int channel) const
{
    return int(int64_t(finger[channel]) * releaseRatio / 100);
}

void KeyDetector::configure(int onLevel, int offLevel, const KeyDetectorSettings& settings)
{
    m_on = onLevel;
    m_off = offLevel;
    m_touchDebounce = std::max(1, settings.touchDebounce);
    m_releaseDebounce = std::max(1, settings.releaseDebounce);
    m_minTouch = std::max(1, settings.minTouchSamples);
    m_guard = std::max(0, settings.guardSamples);
    reset();
}

void KeyDetector::reset()
{
    m_samples = 0;
    m_baseline = 0;
    m_touched = false;
    m_postGuard = 0;
    m_leading = true;
    m_pendingOn = {};
    m_pendingOff = {};
    m_run = {};
    m_noise = {};
    // The samples that may lead into a touch: its debounce, a rise that wavers about the
    // start level, and the guard before them.
    m_recent.assign(size_t(m_guard + m_touchDebounce + kLeadIn), 0);
    m_recentHead = 0;
    m_recentCount = 0;
    m_touches = 0;
    m_touchSamples = 0;
    m_touchSum = 0;
    m_smallestPeak = 0;
    m_envelope.binSamples = 1;
    m_envelope.bins = 0;
    m_binFill = 0;
}

void KeyDetector::addUntouched(int d)
{
    if (m_postGuard > 0) {
        --m_postGuard;
        return;
    }
    if (d >= m_on) {
        m_pendingOn.add(d);
        if (m_pendingOn.count >= m_touchDebounce) {
            m_leading = false;
            // The debounce samples belong to the touch; they and the guard before them
            // are no noise.
            m_touched = true;
            m_run = m_pendingOn;
            // The debounce samples before this one are in the ring too.
            settleBeforeTouch(int(m_pendingOn.count) - 1);
            m_pendingOn = {};
            m_pendingOff = {};
            return;
        }
    } else {
        if (m_leading && m_pendingOn.count > 0) {
            // The data began inside a touch too short to count: it is no noise, and this
            // sample is the first after it.
            m_pendingOn = {};
            m_recentCount = 0;
            m_leading = false;
            m_postGuard = m_guard;
            addUntouched(d);
            return;
        }
        m_leading = false;
        m_pendingOn = {};
    }
    const int capacity = int(m_recent.size());
    if (capacity == 0) {
        m_noise.add(d);
        return;
    }
    if (m_recentCount == capacity)
        m_noise.add(m_recent[size_t(m_recentHead)]);
    else
        ++m_recentCount;
    m_recent[size_t(m_recentHead)] = int16_t(std::clamp(d, -32768, 32767));
    if (++m_recentHead == capacity)
        m_recentHead = 0;
}

int16_t KeyDetector::recent(int i) const
{
    const int capacity = int(m_recent.size());
    return m_recent[size_t((m_recentHead - m_recentCount + i + capacity) % capacity)];
}

int KeyDetector::leadIn(int skip) const
{
    // The samples at or above the end level just before the newest `skip` ones: the rise
    // into a touch, however it wavers about the start level.
    int n = 0;
    while (skip + n < m_recentCount && recent(m_recentCount - 1 - skip - n) >= m_off)
        ++n;
    return n;
}

void KeyDetector::settleBeforeTouch(int debounce)
{
    // Older samples are noise; the rise, the guard before it and the debounce are not.
    const int keep = std::min(m_recentCount, debounce + leadIn(debounce) + m_guard);
    for (int i = 0; i < m_recentCount - keep; ++i)
        m_noise.add(recent(i));
    m_recentCount = 0;
}

void KeyDetector::addTouched(int d)
{
    if (d >= m_off) {
        if (m_pendingOff.count > 0) {
            // A dip shorter than the release debounce stays part of the touch.
            m_run.count += m_pendingOff.count;
            m_run.sum += m_pendingOff.sum;
            m_pendingOff = {};
        }
        m_run.add(d);
        return;
    }
    m_pendingOff.add(d);
    if (m_pendingOff.count < m_releaseDebounce)
        return;
    closeRun(m_run, m_touches, m_touchSamples, m_touchSum, m_smallestPeak);
    m_touched = false;
    m_run = {};
    m_pendingOff = {};
    m_postGuard = m_guard;
}

void KeyDetector::closeRun(const Run& run, int& touches, int64_t& samples, int64_t& sum,
                           int& peak) const
{
    if (run.count < m_minTouch)
        return;
    peak = touches == 0 ? run.peak : std::min(peak, run.peak);
    ++touches;
    samples += run.count;
    sum += run.sum;
}

void KeyDetector::record(int d)
{
    Envelope& e = m_envelope;
    const int16_t v = int16_t(std::clamp(d, -32768, 32767));
    if (e.bins > 0 && m_binFill < e.binSamples) {
        const int b = e.bins - 1;
        e.low[b] = std::min(e.low[b], v);
        e.high[b] = std::max(e.high[b], v);
        ++m_binFill;
        return;
    }
    if (e.bins == kEnvelopeBins) {
        // Full: pairs of bins become one, so the envelope always spans the whole run.
        for (int i = 0; i < kEnvelopeBins / 2; ++i) {
            e.low[i] = std::min(e.low[2 * i], e.low[2 * i + 1]);
            e.high[i] = std::max(e.high[2 * i], e.high[2 * i + 1]);
        }
        e.bins = kEnvelopeBins / 2;
        e.binSamples *= 2;
    }
    e.low[e.bins] = e.high[e.bins] = v;
    ++e.bins;
    m_binFill = 1;
}

KeyDetector::Figures KeyDetector::figures() const
{
    Figures f;
    f.samples = m_samples;
    f.baseline = m_baseline;

    // Samples still waiting for a touch that never came are noise after all, but not the
    // newest ones above the start level: they may be the start of a touch (or, at the end
    // of a recording, one cut off).
    Noise noise = m_noise;
    const int pending = int(std::min<int64_t>(m_pendingOn.count, m_recentCount));
    const int settled = pending > 0 ? m_recentCount - pending - leadIn(pending) : m_recentCount;
    for (int i = 0; i < settled; ++i)
        noise.add(recent(i));
    f.noiseSamples = noise.count;
    if (noise.count > 0) {
        f.noisePp = noise.high - noise.low;
        f.noiseMax = noise.high;
        const double n = double(noise.count);
        // Exact in integers before the one division, so a large mean costs no precision.
        const __int128 spread =
            __int128(noise.sumSq) * noise.count - __int128(noise.sum) * noise.sum;
        f.noiseRms = std::sqrt(std::max(0.0, double(spread)) / (n * n));
    }

    int touches = m_touches;
    int64_t samples = m_touchSamples;
    int64_t sum = m_touchSum;
    int peak = m_smallestPeak;
    if (m_touched)
        closeRun(m_run, touches, samples, sum, peak); // a touch still held counts as it stands
    f.touches = touches;
    f.touchSamples = samples;
    f.signal = samples > 0 ? double(sum) / double(samples) : 0.0;
    f.smallestPeak = peak;
    return f;
}

/*
 * Keeps one KeyDetector per channel number, feeds each from the BaseLine and Differ columns of
 * every batch, and turns each detector's figures into a row with signal-to-noise ratio, verdict
 * and suggested finger threshold. setSettings reconfigures every detector and clears the sample
 * count, while retune keeps the figures when only levels or the pass mark change. rows follows the
 * channel list of the latest batch and skips numbers outside the detector array.
 */
#include "data/KeyStatistics.h"

#include "data/TouchFrame.h"

#include <algorithm>
#include <cmath>

namespace {
// The range a suggested finger threshold is clamped to.
constexpr int kFingerMin = 25;
constexpr int kFingerMax = 65535;
} // namespace

KeyStatistics::KeyStatistics()
{
    setSettings(KeyDetectorSettings());
}

void KeyStatistics::setSettings(const KeyDetectorSettings& settings)
{
    m_settings = settings;
    for (int c = 0; c < KeyDetectorSettings::kChannels; ++c)
        m_keys[size_t(c)].configure(settings.onLevel(c), settings.offLevel(c), settings);
    m_samples = 0;
}

void KeyStatistics::retune(const KeyDetectorSettings& settings)
{
    // A copy of the old settings taking only the thresholds, ratios and pass mark from the new
    // ones; if it still differs from them, a debounce, guard or minimum changed and the detectors
    // start over.
    KeyDetectorSettings levelsOnly = m_settings;
    std::copy(std::begin(settings.finger), std::end(settings.finger), levelsOnly.finger);
    levelsOnly.confirmRatio = settings.confirmRatio;
    levelsOnly.releaseRatio = settings.releaseRatio;
    levelsOnly.minSnr = settings.minSnr;
    if (!(levelsOnly == settings)) {
        setSettings(settings);
        return;
    }
    m_settings = settings;
    for (int c = 0; c < KeyDetectorSettings::kChannels; ++c)
        m_keys[size_t(c)].setLevels(settings.onLevel(c), settings.offLevel(c));
}

void KeyStatistics::reset()
{
    for (KeyDetector& key : m_keys)
        key.reset();
    m_samples = 0;
}

void KeyStatistics::addBatch(const TouchFrame& frame)
{
    // Counts beyond the frame's arrays are clamped so the loops below stay inside them.
    const int samples = std::clamp<int>(frame.sampleCount, 0, TouchFrame::kMaxSamples);
    const int positions = std::min<int>(frame.channelCount, TouchFrame::kMaxChannels);
    // The values the recording writes, so a live run and its file give the same figures.
    const uint16_t* base = frame.showBase2 ? frame.baseLine2 : frame.baseLine;
    const int16_t* differ = frame.showBase2 ? frame.differ2 : frame.differ;
    if (m_channels.size() != positions ||
        !std::equal(m_channels.begin(), m_channels.end(), frame.channelIds)) {
        m_channels.clear();
        for (int p = 0; p < positions; ++p)
            m_channels.append(frame.channelIds[p]);
    }
    for (int p = 0; p < positions; ++p) {
        const int channel = frame.channelIds[p];
        // Channel numbers outside the detector array get no figures.
        if (channel >= KeyDetectorSettings::kChannels)
            continue;
        KeyDetector& key = m_keys[size_t(channel)];
        const int first = TouchFrame::at(p, 0);
        for (int s = 0; s < samples; ++s)
            key.add(base[first + s], differ[first + s]);
    }
    m_samples += samples;
}

KeyStatistics::KeyRow KeyStatistics::row(int channel) const
{
    KeyRow r;
    r.channel = channel;
    // A noise maximum of 120 against a threshold of 200 gives a closestPct of 60.
    const KeyDetector::Figures& f = r.figures = m_keys[size_t(channel)].figures();
    r.threshold = m_settings.finger[channel];
    if (f.noiseSamples > 0 && r.threshold > 0)
        r.closestPct = 100.0 * f.noiseMax / r.threshold;
    if (f.touches > 0) {
        // Suggested: 80 % of the signal, but clear of the noise by three times its span.
        const double fromSignal = 0.8 * f.signal;
        const double fromNoise = 3.0 * f.noisePp;
        r.conflict = fromSignal < fromNoise;
        // Signal 100 and noise span 30 give 80 against 90: conflict is set and 90 is suggested.
        r.suggested =
            std::clamp(int(std::lround(std::max(fromSignal, fromNoise))), kFingerMin, kFingerMax);
    }
    if (f.touches == 0) {
        r.missing = Missing::NoTouch;
    } else if (f.noiseSamples < m_settings.minNoiseSamples) {
        r.missing = Missing::FewUntouched;
    } else {
        // Differ is whole counts: a span below one count is read as one.
        r.snr = f.signal / std::max(1, f.noisePp);
        r.verdict = *r.snr >= m_settings.minSnr ? Verdict::Pass : Verdict::Fail;
    }
    return r;
}

QList<KeyStatistics::KeyRow> KeyStatistics::rows() const
{
    QList<KeyRow> out;
    out.reserve(m_channels.size());
    for (int channel : m_channels) {
        if (channel < KeyDetectorSettings::kChannels)
            out.append(row(channel));
    }
    return out;
}

bool KeyStatistics::allPass(const QList<KeyRow>& rows)
{
    // Rows without a verdict never fail, so an empty list also passes.
    return std::none_of(rows.begin(), rows.end(),
                        [](const KeyRow& r) { return r.verdict == Verdict::Fail; });
}

QString KeyStatistics::verdictText(const KeyRow& row)
{
    switch (row.verdict) {
    case Verdict::Pass:
        return tr("合格");
    case Verdict::Fail:
        return tr("不合格");
    case Verdict::None:
        break;
    }
    // Without a verdict, only FewUntouched has its own text; any other reason reads as no touch.
    return row.missing == Missing::FewUntouched ? tr("—（未触摸样本不足）") : tr("—（无触摸）");
}

#pragma once

#include "data/KeyDetector.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <array>
#include <optional>

struct TouchFrame;

// Per-key signal, noise and signal-to-noise ratio of a run, with a verdict and a suggested
// finger threshold. Fed with the batches the views get (live and replay) or with the rows
// of a recording, so every front end shows the same figures. Not thread-safe: the one
// thread that feeds it also reads it.
class KeyStatistics
{
    Q_DECLARE_TR_FUNCTIONS(KeyStatistics)

public:
    enum class Verdict
    {
        None,
        Pass,
        Fail
    };
    enum class Missing
    {
        Nothing,
        NoTouch,     // no touch seen yet
        FewUntouched // too few untouched samples for a noise figure
    };

    struct KeyRow
    {
        int channel = 0;
        KeyDetector::Figures figures;
        std::optional<double> snr;
        Verdict verdict = Verdict::None;
        Missing missing = Missing::Nothing;
        int threshold = 0;                // the finger threshold the detector used
        std::optional<int> suggested;     // needs a touch
        bool conflict = false;            // 80 % of the signal is below 3 × noise
        std::optional<double> closestPct; // highest untouched Differ as % of the threshold
    };

    KeyStatistics();

    // New thresholds or ratios start the figures over: old runs were cut by other levels.
    void setSettings(const KeyDetectorSettings& settings);
    // Edited thresholds, ratios or pass mark apply from the next sample and keep the figures
    // (the user starts over with reset()); other changes start over, as setSettings does.
    void retune(const KeyDetectorSettings& settings);
    const KeyDetectorSettings& settings() const { return m_settings; }

    // A new run or the user's reset.
    void reset();

    // Every sample of the batch, per listed channel; the channels listed become the rows.
    void addBatch(const TouchFrame& frame);

    int64_t samples() const { return m_samples; }
    // The channels of the latest batch, in list order.
    const QList<int>& channels() const { return m_channels; }
    QList<KeyRow> rows() const;
    KeyRow row(int channel) const;
    const KeyDetector& detector(int channel) const { return m_keys[size_t(channel)]; }

    // True when every key with a verdict passes.
    static bool allPass(const QList<KeyRow>& rows);
    // "合格", "不合格", or "—" with what is missing.
    static QString verdictText(const KeyRow& row);

private:
    KeyDetectorSettings m_settings;
    std::array<KeyDetector, KeyDetectorSettings::kChannels> m_keys;
    QList<int> m_channels;
    int64_t m_samples = 0;
};

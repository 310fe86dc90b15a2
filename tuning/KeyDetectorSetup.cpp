/*
 * Builds KeyDetectorSettings either from a saved ProjectRecord or from the threshold editor's
 * current finger values and ratio texts. Each value is copied only when it passes its range check;
 * otherwise the default or base value stays. The two ratios are set together or not at all.
 * missingChannels lists the recorded channels the project does not enable.
 */
#include "tuning/KeyDetectorSetup.h"

#include "tuning/ProjectRecord.h"
#include "tuning/ThresholdRules.h"

namespace KeyDetectorSetup {

namespace {
// Example: touch 500 with release 500 is refused because release must be below touch, and touch 30
// is refused as too low. In both cases the earlier pair stays.
void setRatios(KeyDetectorSettings& s, int touch, int release)
{
    // The editor's own rule: 40 … 1000 to confirm, 20 … 1000 and below it to release.
    if (touch < 40 || touch > 1000 || release < 20 || release > 1000 || release >= touch)
        return;
    s.confirmRatio = touch;
    s.releaseRatio = release;
}
} // namespace

KeyDetectorSettings fromRecord(const ProjectRecord& record)
{
    KeyDetectorSettings s;
    for (int c = 0; c < KeyDetectorSettings::kChannels; ++c)
        s.finger[c] = record.fingerValue(c);
    setRatios(s, record.touchRatio(), record.noTouchRatio());
    if (record.touchDebounce() >= 1 && record.touchDebounce() <= 255)
        s.touchDebounce = record.touchDebounce();
    if (record.releaseDebounce() >= 1 && record.releaseDebounce() <= 255)
        s.releaseDebounce = record.releaseDebounce();
    return s;
}

KeyDetectorSettings fromEditor(KeyDetectorSettings base, const std::array<int, 36>& fingers,
                               const QString& touchRatio, const QString& releaseRatio)
{
    for (int c = 0; c < KeyDetectorSettings::kChannels; ++c) {
        // A value failing ThresholdTable::inRange, such as a blank or half-typed entry, keeps
        // base's value for that channel.
        if (ThresholdTable::inRange(fingers[size_t(c)]))
            base.finger[c] = fingers[size_t(c)];
    }
    setRatios(base, ThresholdRules::ratioValue(touchRatio),
              ThresholdRules::ratioValue(releaseRatio));
    return base;
}

QList<int> missingChannels(const ProjectRecord& record, const QList<int>& recorded)
{
    QList<int> missing;
    // Duplicates in recorded are kept, and appear once per occurrence.
    for (int channel : recorded) {
        if (!record.channelEnabled(channel))
            missing.append(channel);
    }
    return missing;
}

} // namespace KeyDetectorSetup

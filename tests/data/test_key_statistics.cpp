#include "data/KeyStatistics.h"
#include "data/TouchFrame.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using Verdict = KeyStatistics::Verdict;
using Missing = KeyStatistics::Missing;

// A synthetic Differ stream built piece by piece.
struct Stream
{
    std::vector<int> differ;
    std::vector<int> baseline;

    // Untouched samples running through every value of -a … +a (peak-to-peak 2a).
    Stream& quiet(int n, int a, int base = 1000)
    {
        for (int i = 0; i < n; ++i) {
            const int span = 2 * a + 1;
            differ.push_back((i * 53) % span - a);
            baseline.push_back(base);
        }
        return *this;
    }
    // A square touch of the given depth with noise ±a on top (mean depth over pairs).
    Stream& touch(int n, int depth, int a = 0)
    {
        for (int i = 0; i < n; ++i) {
            differ.push_back(depth + (i % 2 ? a : -a));
            baseline.push_back(baseline.empty() ? 1000 : baseline.back());
        }
        return *this;
    }
    Stream& repeat(int times, int quietN, int a, int touchN, int depth)
    {
        for (int t = 0; t < times; ++t)
            quiet(quietN, a).touch(touchN, depth, a);
        return quiet(quietN, a);
    }
};

// Feeds the streams (one per channel, same length) in batches of 40 as the link does.
void feed(KeyStatistics& stats, const std::vector<std::pair<int, Stream>>& channels)
{
    auto frame = std::make_unique<TouchFrame>();
    frame->channelCount = uint8_t(channels.size());
    for (size_t p = 0; p < channels.size(); ++p)
        frame->channelIds[p] = uint8_t(channels[p].first);
    const size_t length = channels.front().second.differ.size();
    for (size_t start = 0; start < length; start += TouchFrame::kMaxSamples) {
        const int n = int(std::min<size_t>(TouchFrame::kMaxSamples, length - start));
        frame->sampleCount = n;
        for (size_t p = 0; p < channels.size(); ++p) {
            for (int s = 0; s < n; ++s) {
                const int at = TouchFrame::at(int(p), s);
                frame->differ[at] = int16_t(channels[p].second.differ[start + s]);
                frame->baseLine[at] = uint16_t(channels[p].second.baseline[start + s]);
            }
        }
        stats.addBatch(*frame);
    }
}

KeyStatistics::KeyRow analyse(const Stream& stream, const KeyDetectorSettings& settings = {})
{
    KeyStatistics stats;
    stats.setSettings(settings);
    feed(stats, {{4, stream}});
    return stats.row(4);
}

struct Case
{
    const char* name;
    Stream stream;
    int touches;
    double signal;
    int noisePp;
    Verdict verdict;
    Missing missing;
    std::optional<int> suggested;
    bool conflict = false;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class KeyStatisticsCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(KeyStatisticsCases, FiguresMatchTheKnownAnswer)
{
    const Case& c = GetParam();
    const KeyStatistics::KeyRow row = analyse(c.stream);
    EXPECT_EQ(row.figures.touches, c.touches);
    EXPECT_NEAR(row.figures.signal, c.signal, 0.5);
    EXPECT_EQ(row.figures.noisePp, c.noisePp);
    EXPECT_EQ(row.verdict, c.verdict);
    EXPECT_EQ(row.missing, c.missing);
    EXPECT_EQ(row.suggested, c.suggested);
    EXPECT_EQ(row.conflict, c.conflict);
    if (row.verdict != Verdict::None)
        EXPECT_NEAR(*row.snr, c.signal / std::max(1, c.noisePp), 0.05);
    else
        EXPECT_FALSE(row.snr.has_value());
}

// Default detector: finger 200, on at 120, off below 100, debounce 3/3, guard 3.
INSTANTIATE_TEST_SUITE_P(
    Streams, KeyStatisticsCases,
    ::testing::Values(
        // Noise alone: figures, no verdict, no suggestion, no division by zero.
        Case{"NoiseOnly", Stream().quiet(500, 5), 0, 0, 10, Verdict::None, Missing::NoTouch, {}},
        // Clean square touches far above the noise: 300 / 4 = 75.
        Case{"StrongKey", Stream().repeat(4, 100, 2, 30, 300), 4, 300, 4, Verdict::Pass,
             Missing::Nothing, 240},
        // 160 / 40 = 4 is below 5:1; 0.8 × 160 = 128 stays above 3 × 40.
        Case{"WeakKey", Stream().repeat(3, 100, 20, 40, 160), 3, 160, 40, Verdict::Fail,
             Missing::Nothing, 128},
        // 150 over noise of 50: 3 × 50 beats 0.8 × 150, so no threshold can fix the key.
        Case{"NoiseBeatsSignal", Stream().repeat(3, 100, 25, 40, 150), 3, 150, 50, Verdict::Fail,
             Missing::Nothing, 150, true},
        // Touched from the first sample and still touched at the last.
        Case{"TouchAtStartAndEnd", Stream().touch(20, 250).quiet(200, 3).touch(12, 250), 2, 250, 6,
             Verdict::Pass, Missing::Nothing, 200},
        // Touches cut by the start and the end of the data, too short to count, are no
        // noise either (nor is a touch about to be confirmed when the figures are read).
        Case{"CutTouchesAtTheEdges",
             Stream().touch(2, 250).quiet(200, 3).touch(2, 250),
             0,
             0,
             6,
             Verdict::None,
             Missing::NoTouch,
             {}},
        // Runs shorter than five samples are no touches and no noise either.
        Case{"BlipsAreNotTouches",
             Stream().repeat(3, 100, 1, 4, 300),
             0,
             0,
             2,
             Verdict::None,
             Missing::NoTouch,
             {}},
        // Almost all touched: too few quiet samples to judge the noise.
        Case{"FewUntouched", Stream().quiet(10, 1).touch(400, 250), 1, 250, 2, Verdict::None,
             Missing::FewUntouched, 200},
        // A perfectly quiet key: the span of one count stands in for zero.
        Case{"SilentNoise", Stream().repeat(2, 100, 0, 30, 200), 2, 200, 0, Verdict::Pass,
             Missing::Nothing, 160}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(KeyStatistics, DebounceAndGuardKeepTouchEdgesOutOfTheNoise)
{
    // Ramps into and out of each touch sit within the guard and the debounce: a noise
    // figure that took them in would read about 110 instead of 4.
    Stream s;
    for (int t = 0; t < 3; ++t) {
        s.quiet(100, 2);
        s.differ.insert(s.differ.end(), {40, 110}); // leading edge, below the start level
        s.baseline.insert(s.baseline.end(), 2, 1000);
        s.touch(30, 300);
        s.differ.insert(s.differ.end(), {90, 60, 30, 15}); // trailing edge
        s.baseline.insert(s.baseline.end(), 4, 1000);
    }
    s.quiet(100, 2);
    const KeyStatistics::KeyRow row = analyse(s);
    EXPECT_EQ(row.figures.touches, 3);
    EXPECT_EQ(row.figures.noisePp, 4);
    EXPECT_NEAR(row.figures.signal, 300, 0.01);
    EXPECT_EQ(row.figures.smallestPeak, 300);
}

TEST(KeyStatistics, RiseWaveringAboutTheStartLevelIsNoNoise)
{
    // A marginal key: its touches waver about the start level (120) before three samples in
    // a row confirm them. Those samples belong to the touch's rise, not to the noise.
    Stream s;
    for (int t = 0; t < 3; ++t) {
        s.quiet(100, 2);
        s.differ.insert(s.differ.end(), {115, 130, 112, 128, 118, 125, 110, 131, 119, 126});
        s.baseline.insert(s.baseline.end(), 10, 1000);
        s.touch(30, 160);
    }
    s.quiet(100, 2);
    const KeyStatistics::KeyRow row = analyse(s);
    EXPECT_EQ(row.figures.touches, 3);
    EXPECT_EQ(row.figures.noisePp, 4);
}

TEST(KeyStatistics, ShortSpikesBelowTheDebounceCountAsNoise)
{
    Stream s;
    for (int t = 0; t < 4; ++t) {
        s.quiet(60, 1);
        s.touch(2, 150); // two samples above the start level: debounce 3 rejects them
    }
    s.quiet(60, 1);
    const KeyStatistics::KeyRow row = analyse(s);
    EXPECT_EQ(row.figures.touches, 0);
    EXPECT_EQ(row.figures.noisePp, 151);
    ASSERT_TRUE(row.closestPct.has_value());
    EXPECT_NEAR(*row.closestPct, 75.0, 0.01); // 150 of the threshold 200
}

TEST(KeyStatistics, ThresholdsAndRatiosDriveTheDetector)
{
    const Stream s = Stream().repeat(3, 100, 2, 30, 100);
    EXPECT_EQ(analyse(s).figures.touches, 0); // 100 never reaches 60 % of 200

    KeyDetectorSettings low;
    low.finger[4] = 150; // starts at 90
    const KeyStatistics::KeyRow row = analyse(s, low);
    EXPECT_EQ(row.figures.touches, 3);
    EXPECT_EQ(row.threshold, 150);

    KeyDetectorSettings slow = low;
    slow.touchDebounce = 40; // longer than each touch
    EXPECT_EQ(analyse(s, slow).figures.touches, 0);
}

TEST(KeyStatistics, DriftingBaselineLeavesDifferFiguresAlone)
{
    Stream s = Stream().repeat(5, 200, 3, 40, 250);
    for (size_t i = 0; i < s.baseline.size(); ++i)
        s.baseline[i] = 1000 + int(i / 2); // the baseline follows a slow drift
    const KeyStatistics::KeyRow row = analyse(s);
    EXPECT_EQ(row.figures.noisePp, 6);
    EXPECT_EQ(row.figures.baseline, s.baseline.back());
    EXPECT_EQ(row.verdict, Verdict::Pass);
}

TEST(KeyStatistics, RowsFollowTheListAndResetStartsOver)
{
    KeyStatistics stats;
    const Stream touched = Stream().repeat(2, 100, 2, 30, 300);
    const Stream idle = Stream().quiet(int(touched.differ.size()), 2);
    feed(stats, {{7, idle}, {2, touched}});
    QList<KeyStatistics::KeyRow> rows = stats.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].channel, 7);
    EXPECT_EQ(rows[0].verdict, Verdict::None);
    EXPECT_EQ(rows[0].missing, Missing::NoTouch);
    EXPECT_EQ(rows[1].channel, 2);
    EXPECT_EQ(rows[1].verdict, Verdict::Pass);
    EXPECT_TRUE(KeyStatistics::allPass(rows));
    EXPECT_EQ(stats.samples(), qint64(touched.differ.size()));

    stats.reset();
    EXPECT_EQ(stats.samples(), 0);
    EXPECT_EQ(stats.row(2).figures.touches, 0);
    EXPECT_EQ(stats.row(2).figures.noiseSamples, 0);
}

TEST(KeyStatistics, EnvelopeSpansTheWholeRunInBoundedBins)
{
    KeyStatistics stats;
    Stream s = Stream().quiet(5000, 2).touch(30, 300).quiet(5000, 2);
    feed(stats, {{1, s}});
    const KeyDetector::Envelope& e = stats.detector(1).envelope();
    EXPECT_LE(e.bins, KeyDetector::kEnvelopeBins);
    EXPECT_GE(e.bins * e.binSamples, 10030);
    EXPECT_LT((e.bins - 1) * e.binSamples, 10030);
    int top = 0;
    for (int b = 0; b < e.bins; ++b)
        top = std::max<int>(top, e.high[b]);
    EXPECT_EQ(top, 300); // the one touch survives every merge
}
} // namespace

namespace {
TEST(KeyStatistics, RetuneKeepsFiguresUnlessTheDetectorChangesShape)
{
    KeyStatistics stats;
    const Stream s = Stream().repeat(2, 100, 2, 30, 300);
    feed(stats, {{5, s}});
    ASSERT_EQ(stats.row(5).figures.touches, 2);

    KeyDetectorSettings edited = stats.settings();
    edited.finger[5] = 240;
    stats.retune(edited);
    EXPECT_EQ(stats.row(5).figures.touches, 2);
    EXPECT_EQ(stats.row(5).threshold, 240);

    edited.touchDebounce = 5;
    stats.retune(edited);
    EXPECT_EQ(stats.row(5).figures.touches, 0);
    EXPECT_EQ(stats.settings().touchDebounce, 5);
}
} // namespace

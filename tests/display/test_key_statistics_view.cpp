/*
 * Tests KeyStatisticsView, the per-key table of noise, signal-to-noise and suggested thresholds,
 * by feeding it synthetic runs and clicking its buttons. The fixture's hooks hand the view the
 * current KeyDetectorSettings and record every threshold it applies, writing each value back into
 * `settings` as an editor would. Prompts and file choices go through the recording services; tests
 * queue their answers and results before each click.
 */
#include "data/TouchFrame.h"
#include "display/KeyStatisticsTable.h"
#include "display/ui/KeyStatisticsView.h"
#include "tests/common/RecordingServices.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {
using Col = KeyStatisticsTable::Column;

// Channels 1, 3 and 9 with noise ±20 (peak-to-peak 40): channel 1 touched at depth 300
// (SNR 7.5), channel 3 at 160 (SNR 4), channel 9 never.
void feedRun(KeyStatisticsView& view, int samples = 4000)
{
    // One frame is refilled and passed again for every batch.
    auto frame = std::make_unique<TouchFrame>();
    const int channels[] = {1, 3, 9};
    const int depths[] = {300, 160, 0};
    frame->channelCount = 3;
    for (int p = 0; p < 3; ++p)
        frame->channelIds[p] = uint8_t(channels[p]);
    // Every batch is a full kMaxSamples, so the total fed is `samples` rounded up to a whole
    // batch.
    for (int start = 0; start < samples; start += TouchFrame::kMaxSamples) {
        frame->sampleCount = TouchFrame::kMaxSamples;
        for (int p = 0; p < 3; ++p) {
            for (int s = 0; s < TouchFrame::kMaxSamples; ++s) {
                const int i = start + s;
                // Samples 150 to 249 of every 400 are touched, so 4000 samples give 10 touches.
                const bool touched = i % 400 >= 150 && i % 400 < 250;
                // With i non-negative the value runs from -20 to 20, a peak-to-peak of 40.
                const int noise = (i * 53 + p * 7) % 41 - 20;
                frame->differ[TouchFrame::at(p, s)] = int16_t(noise + (touched ? depths[p] : 0));
                frame->baseLine[TouchFrame::at(p, s)] = uint16_t(1500 + p);
            }
        }
        view.addBatch(*frame);
    }
}

class KeyStatisticsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyStatisticsView::Hooks hooks;
        // Settings are returned afresh on each call, so the view sees thresholds changed by
        // applyThreshold.
        hooks.settings = [this] { return settings; };
        hooks.applyThreshold = [this](int channel, int value) {
            applied[channel] = value;
            settings.finger[channel] = value; // the editor now holds it
        };
        view.setHooks(hooks);
        view.resize(900, 300);
        view.show();
    }

    QString cell(int row, int column) const { return view.table()->item(row, column)->text(); }

    ScopedServices services;
    KeyDetectorSettings settings;
    std::map<int, int> applied;
    KeyStatisticsView view;
};

TEST_F(KeyStatisticsViewTest, ShowsOneRowPerListedKeyWithVerdictColours)
{
    feedRun(view);
    view.refresh();
    QTableWidget* t = view.table();
    ASSERT_EQ(t->rowCount(), 3);
    const struct
    {
        const char* channel;
        const char* snr;
        const char* verdict;
        QColor colour;
        const char* suggested;
    } rows[] = {
        {"TK1", "7.5", "合格", QColor(0x2e, 0xa0, 0x43), "240"},
        {"TK3", "4.0", "不合格", QColor(0xd0, 0x30, 0x30), "128"},
        {"TK9", "—", "—（无触摸）", QColor(), "—"},
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(rows[r].channel);
        EXPECT_EQ(cell(r, Col::Channel), rows[r].channel);
        EXPECT_EQ(cell(r, Col::NoisePp), "40");
        EXPECT_EQ(cell(r, Col::Snr), QString::fromUtf8(rows[r].snr));
        EXPECT_EQ(cell(r, Col::Verdict), QString::fromUtf8(rows[r].verdict));
        EXPECT_EQ(cell(r, Col::Threshold), "200");
        EXPECT_EQ(cell(r, Col::Suggested), QString::fromUtf8(rows[r].suggested));
        const QBrush background = t->item(r, Col::Verdict)->background();
        // Only rows with a verdict colour get a background; the untouched row has none.
        EXPECT_EQ(background.style() != Qt::NoBrush, rows[r].colour.isValid());
        if (rows[r].colour.isValid()) {
            EXPECT_EQ(background.color(), rows[r].colour);
        }
    }
    EXPECT_EQ(cell(0, Col::Touches), "10");

    view.clearButton()->click();
    EXPECT_EQ(view.statistics().samples(), 0);
    EXPECT_EQ(cell(0, Col::Touches), "0");
    EXPECT_EQ(cell(0, Col::Snr), "—");
}

TEST_F(KeyStatisticsViewTest, ApplyListsOldAndNewAndWritesOnlyWhenConfirmed)
{
    // With nothing measured, apply only shows a notice and applies no threshold.
    view.applyButton()->click(); // nothing measured yet
    ASSERT_EQ(services.prompt.shown.size(), 1);
    EXPECT_TRUE(services.prompt.texts().first().startsWith("没有可应用的建议阈值"));
    EXPECT_TRUE(applied.empty());

    feedRun(view);
    services.prompt.answers = {Prompt::Answer::No};
    view.applyButton()->click();
    ASSERT_EQ(services.prompt.shown.size(), 2);
    const QString question = services.prompt.texts().last();
    EXPECT_TRUE(question.contains("TK1：200 → 240")) << question.toStdString();
    EXPECT_TRUE(question.contains("TK3：200 → 128")) << question.toStdString();
    // The untouched TK9 has no suggestion, so it is left out of the question.
    EXPECT_FALSE(question.contains("TK9"));
    EXPECT_TRUE(applied.empty());

    services.prompt.answers = {Prompt::Answer::Yes};
    view.applyButton()->click();
    EXPECT_EQ(applied, (std::map<int, int>{{1, 240}, {3, 128}}));
    // The figures stay; the table shows the editor's new values.
    EXPECT_EQ(cell(0, Col::Threshold), "240");
    EXPECT_EQ(cell(0, Col::Touches), "10");
}

TEST_F(KeyStatisticsViewTest, ExportWritesTheReportWhereTheUserChose)
{
    QTemporaryDir dir;
    feedRun(view, 800);
    // One result is taken per click: a cancel, a writable path, then a path inside a folder that
    // does not exist.
    services.chooser.results = {std::nullopt, dir.filePath("r.pdf"), dir.filePath("no/r.pdf")};
    view.exportButton()->click(); // cancelled
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    view.exportButton()->click();
    QFile pdf(dir.filePath("r.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A written PDF begins with the "%PDF-" header.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(services.prompt.shown.isEmpty());

    view.exportButton()->click(); // the folder is missing
    ASSERT_EQ(services.prompt.shown.size(), 1);
    // The failure prompt names the path that could not be opened.
    EXPECT_EQ(services.prompt.texts().first(), "文件打开失败：" + dir.filePath("no/r.pdf"));
}
} // namespace

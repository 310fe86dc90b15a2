/*
 * Checks SavedRowList, which turns TouchFrame batches into CSV lines. A header names each
 * channel's baseline, raw and differ columns in batch order, and one line per sample begins with
 * its serial. appendBatch takes a batch, a new-run flag and a line limit. A new run replaces the
 * list, a zero limit changes nothing, and a negative limit leaves only the header. Otherwise the
 * oldest samples are trimmed, keeping the header above the surviving rows. A change of channel
 * list inserts a fresh header, and contents() may be read while another thread appends.
 */
#include "data/SavedRowList.h"
#include "data/TouchFrame.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
// A batch of full samples for the given channel numbers; serials continue from `serial`.
std::unique_ptr<TouchFrame> makeBatch(std::initializer_list<int> channels, int serial,
                                      int samples = TouchFrame::kMaxSamples)
{
    auto f = std::make_unique<TouchFrame>();
    f->channelCount = uint8_t(channels.size());
    int p = 0;
    for (int ch : channels)
        f->channelIds[p++] = uint8_t(ch);
    f->sampleCount = samples;
    // Cells depend on position p and sample s so each is checkable: baseline 1000+p, raw 1100+s
    // and differ 100+s-p. The second sets hold fixed values, so a test can tell which set was
    // written.
    for (int s = 0; s < samples; ++s) {
        f->sampleSerial[s] = serial + s;
        for (p = 0; p < f->channelCount; ++p) {
            const int at = TouchFrame::at(p, s);
            f->baseLine[at] = uint16_t(1000 + p);
            f->rawData[at] = uint16_t(1100 + s);
            f->differ[at] = int16_t(100 + s - p);
            f->baseLine2[at] = 60000;
            f->rawData2[at] = 65535;
            f->differ2[at] = int16_t(-5);
        }
    }
    return f;
}

TEST(SavedRows, FirstBatchWritesHeaderAndOneLinePerSample)
{
    SavedRowList rows;
    rows.appendBatch(*makeBatch({1, 12, 5}, 0), true, 2000);
    // Forty samples plus the header make 41 lines. For channel 12 at position 1, sample 0 reads
    // baseline 1001, raw 1100 and differ 100+0-1 = 99. Asking past the end, line(41) gives an
    // empty array.
    ASSERT_EQ(rows.size(), 41);
    EXPECT_EQ(rows.line(0), QByteArray("TIME,TK01_B,TK01_R,TK01_D,TK12_B,TK12_R,TK12_D,"
                                       "TK05_B,TK05_R,TK05_D\r\n"));
    EXPECT_EQ(rows.line(1), QByteArray("0,1000,1100,100,1001,1100,99,1002,1100,98\r\n"));
    EXPECT_EQ(rows.line(40), QByteArray("39,1000,1139,139,1001,1139,138,1002,1139,137\r\n"));
    EXPECT_EQ(rows.line(41), QByteArray());
    EXPECT_EQ(rows.lines().join(), rows.contents());
}

TEST(SavedRows, SecondSetsAndHiddenPositionsAreWrittenAsChosen)
{
    // One sample with serial 7 on channels 0 and 35. The channel numbers in the header are padded
    // to two digits.
    auto f = makeBatch({0, 35}, 7, 1);
    f->displayMask = 0; // nothing shown: the file still keeps every position
    f->showBase2 = 1;   // second baseline also selects the second differ
    f->showRaw2 = 1;
    SavedRowList rows;
    rows.appendBatch(*f, true, 2000);
    EXPECT_EQ(rows.line(0), QByteArray("TIME,TK00_B,TK00_R,TK00_D,TK35_B,TK35_R,TK35_D\r\n"));
    EXPECT_EQ(rows.line(1), QByteArray("7,60000,65535,-5,60000,65535,-5\r\n"));

    f->showRaw2 = 0;
    f->differ[0] = -32768;
    f->showBase2 = 0;
    rows.appendBatch(*f, false, 2000);
    EXPECT_EQ(rows.line(2), QByteArray("7,1000,1100,-32768,1001,1100,99\r\n"));
}

TEST(SavedRows, TrimRuleKeepsTheHeaderAndDropsTheOldestSamples)
{
    const struct
    {
        int max;
        int batches;
        qsizetype lines;
        int firstSerial; // serial of line 1, -1 when only the header is left
    } cases[] = {
        {2000, 1, 41, 0}, {100, 5, 101, 100},       {2000, 60, 2001, 400}, {1, 3, 2, 119},
        {10, 3, 11, 110}, {100000000, 60, 2401, 0}, {-1, 2, 1, -1},
    };
    for (const auto& c : cases) {
        SavedRowList rows;
        qsizetype most = 0;
        for (int b = 0; b < c.batches; ++b) {
            rows.appendBatch(*makeBatch({3}, b * 40), b == 0, c.max);
            most = std::max(most, rows.size());
        }
        EXPECT_EQ(rows.size(), c.lines) << "max " << c.max;
        if (c.max > 0 && c.max != SavedRowList::kNoLimit) {
            // The size read after any append may exceed limit plus header by at most one batch of
            // 40.
            EXPECT_LE(most, c.max + 1 + 40) << "max " << c.max;
        }
        EXPECT_TRUE(rows.line(0).startsWith("TIME,TK03_B")) << "max " << c.max;
        if (c.firstSerial >= 0) {
            EXPECT_TRUE(rows.line(1).startsWith(QByteArray::number(c.firstSerial) + ","))
                << "max " << c.max << ": " << rows.line(1).toStdString();
        }
        // The newest sample is always kept. For example, 5 batches end at serial 5 × 40 − 1 = 199.
        const int lastSerial = c.batches * 40 - 1;
        if (c.lines > 1) {
            EXPECT_TRUE(rows.line(c.lines - 1).startsWith(QByteArray::number(lastSerial) + ","));
        }
    }
}

TEST(SavedRows, ZeroLimitLeavesAnEarlierRunUntouched)
{
    SavedRowList rows;
    rows.appendBatch(*makeBatch({1}, 0), true, 2000);
    const QByteArray before = rows.contents();
    // With a zero limit, neither a new-run flag nor a following append alters the earlier run.
    rows.appendBatch(*makeBatch({2, 3}, 0), true, 0);
    rows.appendBatch(*makeBatch({2, 3}, 40), false, 0);
    EXPECT_EQ(rows.contents(), before);
}

TEST(SavedRows, NewRunReplacesTheList)
{
    SavedRowList rows;
    rows.appendBatch(*makeBatch({1}, 0), true, 2000);
    rows.appendBatch(*makeBatch({1}, 40), false, 2000);
    // The new run of 3 samples replaces the 80 earlier ones: header plus 3 lines.
    rows.appendBatch(*makeBatch({4, 5}, 0, 3), true, 2000);
    EXPECT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.line(0).startsWith("TIME,TK04_B"));
}

TEST(SavedRows, ManyRowsStayInOrderWhileTrimming)
{
    // Enough batches to make the buffer compact several times.
    SavedRowList rows;
    for (int b = 0; b < 3000; ++b)
        rows.appendBatch(*makeBatch({0, 1}, b * 40), b == 0, 5000);
    const QByteArrayList lines = rows.lines();
    ASSERT_EQ(lines.size(), rows.size());
    const int first = lines[1].split(',')[0].toInt();
    for (qsizetype i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].split(',')[0].toInt(), first + int(i) - 1) << i;
    EXPECT_EQ(lines.back().split(',')[0].toInt(), 3000 * 40 - 1);
}

TEST(SavedRows, ReadersSeeWholeBatchesWhileTheWorkerAppends)
{
    SavedRowList rows;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int b = 0; b < 2000; ++b)
            rows.appendBatch(*makeBatch({1, 2, 3}, b * 40), b == 0, 2000);
        done = true;
    });
    int checks = 0;
    // The loop runs until the worker finishes and at least one non-empty snapshot was checked.
    // Empty snapshots before the first batch are skipped.
    while (!done || checks == 0) {
        const QByteArray text = rows.contents();
        if (text.isEmpty())
            continue;
        ++checks;
        const QByteArrayList lines = text.split('\n');
        ASSERT_TRUE(lines.front().startsWith("TIME,"));
        ASSERT_TRUE(lines.back().isEmpty()) << "the text ends with a whole line";
        // Splitting on '\n' yields the header, the sample lines and a trailing empty piece, so
        // size minus 2 is the sample count.
        ASSERT_EQ((lines.size() - 2) % 40, 0) << "only whole batches are seen";
        for (qsizetype i = 1; i + 1 < lines.size(); ++i)
            ASSERT_EQ(lines[i].count(','), 9);
    }
    worker.join();
    EXPECT_GT(checks, 0);
}

TEST(SavedRows, SetLinesRestoresAList)
{
    SavedRowList rows;
    // setLines takes the given lines as they are, and contents() joins them unchanged.
    rows.setLines({"TIME,TK01_B,TK01_R,TK01_D\r\n", "0,1,2,3\r\n"});
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.contents(), QByteArray("TIME,TK01_B,TK01_R,TK01_D\r\n0,1,2,3\r\n"));
    rows.clear();
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(rows.contents(), QByteArray());
}
TEST(SavedRows, ChannelListChangeStartsASegmentUnderItsOwnHeader)
{
    const QByteArray wide = SavedRowList::headerLine(*makeBatch({1, 12}, 0, 1));
    const QByteArray narrow = SavedRowList::headerLine(*makeBatch({5}, 0, 1));
    SavedRowList rows;
    rows.appendBatch(*makeBatch({1, 12}, 0, 2), true, SavedRowList::kNoLimit);
    rows.appendBatch(*makeBatch({5}, 2, 2), false, SavedRowList::kNoLimit);
    rows.appendBatch(*makeBatch({5}, 4, 1), false, SavedRowList::kNoLimit);
    rows.appendBatch(*makeBatch({12, 1}, 5, 1), false, SavedRowList::kNoLimit);
    const QByteArrayList lines = rows.lines();
    // Lines run {1,12} header, serials 0 and 1, {5} header, serials 2 to 4 under one header, then
    // the {12,1} header and serial 5: nine lines.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], wide);
    EXPECT_EQ(lines[3], narrow) << "the change of list is marked once";
    EXPECT_TRUE(lines[4].startsWith("2,1000,"));
    EXPECT_EQ(lines[7], SavedRowList::headerLine(*makeBatch({12, 1}, 0, 1)))
        << "the same count in another order is another list";

    // Trimming the whole first segment away leaves the rows under the header they belong to.
    SavedRowList trimmed;
    // A limit of 3 keeps only the last three samples, all from the {5} segment. The first header
    // goes with its rows and the {5} header leads.
    trimmed.appendBatch(*makeBatch({1, 12}, 0, 2), true, 3);
    trimmed.appendBatch(*makeBatch({5}, 2, 3), false, 3);
    EXPECT_EQ(trimmed.lines(),
              (QByteArrayList{narrow, SavedRowList::sampleLine(*makeBatch({5}, 2, 3), 0),
                              SavedRowList::sampleLine(*makeBatch({5}, 2, 3), 1),
                              SavedRowList::sampleLine(*makeBatch({5}, 2, 3), 2)}));
}
} // namespace

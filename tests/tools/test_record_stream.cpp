// The recorder's queue between the reader and the disk: bounded, and nothing dropped.
#include "data/TouchFrame.h"
#include "tests/common/FullDisk.h"
#include "tests/common/WaitWithoutEvents.h"
#include "tools/cli/RecordStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

constexpr int kBatches = 60;
constexpr qsizetype kBound = 4096;

// Feeds kBatches batches of 40 samples of 3 channels from a thread of its own, as the
// acquisition does.
class Reader
{
public:
    explicit Reader(RecordStream& stream)
    {
        m_thread = std::thread([this, &stream] {
            auto frame = std::make_unique<TouchFrame>();
            frame->channelCount = 3;
            for (int c = 0; c < 3; ++c)
                frame->channelIds[c] = uint8_t(c);
            frame->sampleCount = TouchFrame::kMaxSamples;
            for (int b = 0; b < kBatches; ++b) {
                for (int s = 0; s < TouchFrame::kMaxSamples; ++s)
                    frame->rawData[TouchFrame::at(0, s)] = uint16_t(b * 40 + s);
                stream.addBatch(*frame, TouchFrame::kMaxSamples);
                ++handedOver;
            }
        });
    }
    ~Reader() { m_thread.join(); }
    std::atomic<int> handedOver{0};

private:
    std::thread m_thread;
};

} // namespace

TEST(RecordStreamTest, SlowDiskMakesTheReaderWaitAtTheBoundAndLosesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.csv");
    RecordStream stream(path, kBound);
    {
        Reader reader(stream);
        ASSERT_TRUE(waitWithoutEvents(
            [&] { return stream.writerBehind() || reader.handedOver == kBatches; }));
        EXPECT_TRUE(stream.writerBehind());
        EXPECT_LT(reader.handedOver, kBatches);
        const qsizetype oneBatch = 40 * 40; // a generous line length of 3 channels
        EXPECT_LE(stream.queuedBytes(), kBound + oneBatch);
        // The writer catches up: the reader goes on.
        while (reader.handedOver < kBatches)
            ASSERT_TRUE(stream.flush());
    }
    ASSERT_TRUE(stream.finish());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArrayList lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + kBatches * 40 + 1); // header, rows, the empty tail
    EXPECT_EQ(stream.rows(), kBatches * 40);
}

TEST(RecordStreamTest, FullDiskReleasesAWaitingReaderAndSaysWhy)
{
    SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    disk.fill();
    RecordStream stream(disk.filePath("run.csv"), kBound);
    {
        Reader reader(stream);
        ASSERT_TRUE(waitWithoutEvents([&] { return stream.writerBehind(); }));
        EXPECT_FALSE(stream.flush());
        // The reader does not wait for a file that can no longer be written.
    }
    EXPECT_FALSE(stream.errorText().isEmpty());
    EXPECT_FALSE(stream.finish());
    EXPECT_EQ(stream.queuedBytes(), 0);
}

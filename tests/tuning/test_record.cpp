/*
 * Checks ProjectRecord as a fixed array of SlotCount integer slots with typed accessors that each
 * map to fixed slot numbers. The tests cover the defaults reset() restores, the 800-byte
 * little-endian image that toBytes() writes and fromBytes() reads back, and the names, finger
 * values, long-key flags, enabled flags and combo pins. Indexes outside a table are ignored on
 * write and read back as 0 or false. fromBytes() fills only the whole 4-byte slots present in its
 * input and leaves later slots as they were.
 */
#include "tuning/ProjectRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectRecordTest, ResetValues)
{
    ProjectRecord r;
    // Non-default values at both ends of the array show that reset() overwrites every slot, not
    // just untouched ones.
    r.setSlot(3, 77);
    r.setSlot(199, -5);
    r.reset();
    for (int i = 0; i < ProjectRecord::SlotCount; ++i) {
        int expected = 0;
        // These ranges are the finger-value slots of channels 0–29 and 30–35, as
        // ChannelTablesCoverAllThirtySixChannels shows, so each defaults to 200.
        if ((i >= 130 && i <= 159) || (i >= 166 && i <= 171))
            expected = 200;
        else if (i == 40)
            expected = 1000000;
        else if (i == 59 || (i >= 50 && i <= 57))
            expected = 999; // no transmit pin, no combination pins (not pin 0)
        EXPECT_EQ(r.slot(i), expected) << "slot " << i;
    }
    for (int g = 0; g < ProjectRecord::GroupCount; ++g)
        EXPECT_FALSE(r.comboAssigned(g));
}

TEST(ProjectRecordTest, FileImageIsLittleEndianSlotOrder)
{
    ProjectRecord r;
    // Four distinct bytes make the byte order visible: little-endian storage puts 0x01 first.
    r.setSlot(0, 0x04030201);
    r.setSlot(199, -2);
    const QByteArray bytes = r.toBytes();
    // 200 slots of 4 bytes each give 800 bytes.
    ASSERT_EQ(bytes.size(), 800);
    EXPECT_EQ(bytes.left(4), QByteArray("\x01\x02\x03\x04", 4));
    // -2 is 0xFFFFFFFE in two's complement, written low byte first.
    EXPECT_EQ(bytes.right(4), QByteArray("\xfe\xff\xff\xff", 4));

    ProjectRecord back;
    // fromBytes() returns how many slots it filled.
    EXPECT_EQ(back.fromBytes(bytes), 200);
    EXPECT_EQ(back, r);
}

TEST(ProjectRecordTest, FromBytesOfOtherLengths)
{
    ProjectRecord source;
    // 1000 + i matches no default, so a filled slot can be told apart from one left alone.
    for (int i = 0; i < ProjectRecord::SlotCount; ++i)
        source.setSlot(i, 1000 + i);

    struct Case
    {
        const char* name;
        int size;
        int filled;
    };
    const Case cases[] = {
        {"900 bytes: first 800 used", 900, 200},
        {"short file fills its length", 40, 10},
        {"partial last slot ignored", 42, 10},
        {"empty", 0, 0},
    };
    for (const Case& c : cases) {
        QByteArray bytes = source.toBytes();
        // Growing to 900 pads with 0x7f, which fromBytes() must ignore past byte 800. Shrinking to
        // 42 leaves 10 whole slots plus 2 bytes that fill nothing.
        bytes.resize(c.size, '\x7f');
        ProjectRecord target;
        // A non-default value in slot 150 shows that unfilled slots keep their previous contents
        // instead of being reset.
        target.setSlot(150, -1);
        EXPECT_EQ(target.fromBytes(bytes), c.filled) << c.name;
        for (int i = 0; i < ProjectRecord::SlotCount; ++i) {
            ProjectRecord untouched;
            untouched.setSlot(150, -1);
            const int expected = i < c.filled ? 1000 + i : untouched.slot(i);
            ASSERT_EQ(target.slot(i), expected) << c.name << " slot " << i;
        }
    }
}

TEST(ProjectRecordTest, NamesUseTenSlotsAndClearTheRest)
{
    ProjectRecord r;
    r.setPackageName("LQFP32");
    // Slots 30–39 hold the package name, one character per slot.
    r.setPackageName("SOP28"); // a shorter name must not leave "2" of LQFP32 behind
    EXPECT_EQ(r.packageName(), "SOP28");
    EXPECT_EQ(r.slot(35), 0);
    EXPECT_EQ(r.slot(30), 'S');

    // Slots 20–29 hold the model name, so the tenth character 'C' lands in slot 29.
    r.setModelName("QXF3032ABCDEFG"); // longer than 10: cut
    EXPECT_EQ(r.modelName(), "QXF3032ABC");
    EXPECT_EQ(r.slot(29), 'C');
    EXPECT_EQ(r.slot(30), 'S'); // the package field is untouched
}

TEST(ProjectRecordTest, ChannelTablesCoverAllThirtySixChannels)
{
    ProjectRecord r;
    for (int n = 0; n < ProjectRecord::ChannelCount; ++n) {
        r.setFingerValue(n, 300 + n);
        r.setLongKey(n, n % 2 == 1);
    }
    for (int n = 0; n < ProjectRecord::ChannelCount; ++n) {
        EXPECT_EQ(r.fingerValue(n), 300 + n);
        EXPECT_EQ(r.longKey(n), n % 2 == 1);
    }
    // The original slots stay where older files and the firmware arrays expect them.
    EXPECT_EQ(r.slot(130 + 29), 329);
    // Long-key slots start at 100 for channel 0, so channel 29 uses slot 129.
    EXPECT_EQ(r.slot(100 + 29), 1);
    // The slots of channels 30 … 35 do not overlap anything with a meaning.
    EXPECT_EQ(ProjectRecord::longKeySlot(30), 160);
    EXPECT_EQ(ProjectRecord::fingerSlot(35), 171);
    // A channel past the last one has no slot and yields -1.
    EXPECT_EQ(ProjectRecord::fingerSlot(36), -1);
}

TEST(ProjectRecordTest, OlderFileReadsDefaultsForHighChannels)
{
    // A file written before channels 30 … 35 had slots: zeros from slot 160 on.
    ProjectRecord old;
    QByteArray bytes = old.toBytes();
    // Zeroes slots 160–199, which start at byte 160 × 4 = 640.
    bytes.replace(160 * 4, 40 * 4, QByteArray(40 * 4, '\0'));
    ProjectRecord r;
    r.fromBytes(bytes);
    for (int n = 30; n < 36; ++n) {
        // The finger slots 166–171 now read 0, yet the accessor reports 200, so a zero there reads
        // as the default.
        EXPECT_EQ(r.fingerValue(n), 200) << n;
        EXPECT_FALSE(r.longKey(n)) << n;
    }
}

TEST(ProjectRecordTest, OutOfRangeAccessIsHarmless)
{
    ProjectRecord r;
    const ProjectRecord before = r;
    // Slot -1, slot 200, channel 36, group 4 and option 17 are each one past a valid range, and
    // none of these writes may change the record.
    r.setSlot(-1, 5);
    r.setSlot(200, 5);
    r.setChannelEnabled(36, true);
    r.setComboPin(4, 0, 1);
    r.setOption(17, 1);
    EXPECT_EQ(r, before);
    EXPECT_EQ(r.slot(500), 0);
    EXPECT_FALSE(r.channelEnabled(-1));
}

TEST(ProjectRecordTest, EnabledChannelsInOrder)
{
    ProjectRecord r;
    r.setChannelEnabled(5, true);
    r.setChannelEnabled(2, true);
    r.setChannelEnabled(35, true);
    // The result is in ascending channel order, not in the order the channels were enabled.
    EXPECT_EQ(r.enabledChannels(), (QList<int>{2, 5, 35}));
    // The enabled flag of channel n is kept in slot 61 + n.
    EXPECT_EQ(r.slot(61 + 5), 1);
}

} // namespace

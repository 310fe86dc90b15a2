#include "tuning/PinAssignment.h"

#include <gtest/gtest.h>

namespace {

using Kind = PinAssignment::Item::Kind;

// An eight-pin package: touch pins on 1, 3, 6 and 8, power on 2 and 5, plain on 4 and 7.
ChipDescription chipOf(const QStringList& labels)
{
    ChipDescription chip;
    for (int i = 0; i < labels.size(); ++i)
        chip.pins[i] = PinInfo::fromLabel(labels[i]);
    return chip;
}

const QStringList kSop8{"P0.0/TK0", "VDD",       "P0.5/TK5", "P1.2",
                        "GND",      "P1.3/TK11", "P1.4",     "P1.5/TK7"};

class PinBoardTest : public ::testing::Test
{
protected:
    void SetUp() override { board.layout(chip, "QXF2016", "SOP8"); }

    // Drags item so that the dragged marker sits on pin's marker spot.
    bool dropOnPin(PinAssignment::Item item, int pin)
    {
        return board.drop(item, PinLayout::markerAt(board.pins()[pin].place.marker.center()));
    }
    bool dropAt(PinAssignment::Item item, QPoint at)
    {
        return board.drop(item, PinLayout::markerAt(at));
    }
    PinAssignment::Item box(Kind kind)
    {
        PinAssignment::Item item;
        item.kind = kind;
        return item;
    }
    PinAssignment::Item markerOf(int pin)
    {
        return board.pick(board.pins()[pin].place.marker.center());
    }

    ChipDescription chip = chipOf(kSop8);
    PinAssignment board;
    ProjectRecord record;
};

TEST_F(PinBoardTest, KindsAndPaletteArePicked)
{
    ASSERT_EQ(board.pins().size(), 8);
    const QList<PinAssignment::State> expected{
        PinAssignment::FreeTouchPin, PinAssignment::PowerPin,    PinAssignment::FreeTouchPin,
        PinAssignment::PlainPin,     PinAssignment::PowerPin,    PinAssignment::FreeTouchPin,
        PinAssignment::PlainPin,     PinAssignment::FreeTouchPin};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(board.pins()[i].state(), expected[i]) << board.pins()[i].label.toStdString();
    EXPECT_EQ(board.pick(PinLayout::txBox().center()).kind, Kind::TxBox);
    EXPECT_EQ(board.pick(PinLayout::keyBox().center()).kind, Kind::KeyBox);
    EXPECT_EQ(board.pick(PinLayout::baudBox().center()).kind, Kind::BaudBox);
    EXPECT_EQ(board.pick({5, 5}).kind, Kind::None);
    EXPECT_EQ(markerOf(0).kind, Kind::None) << "an empty pin has no marker to pick";
}

TEST_F(PinBoardTest, KeyOnTouchPinEnablesItsChannel)
{
    ASSERT_TRUE(dropOnPin(box(Kind::KeyBox), 2));
    board.rebuild(record);
    EXPECT_TRUE(record.channelEnabled(5));
    EXPECT_EQ(record.channelAmount(), 1);
    EXPECT_EQ(record.enabledChannels(), QList<int>{5});
    EXPECT_EQ(record.txPin(), ProjectRecord::None);
    EXPECT_EQ(markerOf(2).kind, Kind::KeyMarker);
}

TEST_F(PinBoardTest, KeyOnlyFitsAFreeTouchPin)
{
    ASSERT_TRUE(dropOnPin(box(Kind::KeyBox), 0));
    for (int pin : {0, 1, 3, 4}) // occupied, power, plain, power
        EXPECT_FALSE(dropOnPin(box(Kind::KeyBox), pin)) << pin;
    EXPECT_FALSE(dropAt(box(Kind::KeyBox), {5, 1500})) << "the palette's KEY dropped on nothing";
    // A placed key dropped on another pin that does not fit stays where it was.
    EXPECT_FALSE(dropOnPin(markerOf(0), 1));
    EXPECT_EQ(board.pins()[0].marker, PinAssignment::Marker::Key);
    // ... and moves to a free touch pin.
    ASSERT_TRUE(dropOnPin(markerOf(0), 7));
    board.rebuild(record);
    EXPECT_EQ(record.enabledChannels(), QList<int>{7});
    EXPECT_EQ(board.pins()[0].state(), PinAssignment::FreeTouchPin);
}

TEST_F(PinBoardTest, TransmitPin)
{
    EXPECT_FALSE(dropOnPin(box(Kind::TxBox), 1)) << "VDD";
    EXPECT_EQ(board.txPin(), PinAssignment::NoPin);

    // On a touch pin: the transmit pin, and its channel stays off.
    ASSERT_TRUE(dropOnPin(box(Kind::TxBox), 2));
    board.rebuild(record);
    EXPECT_EQ(record.txPin(), 2);
    EXPECT_FALSE(record.channelEnabled(5));
    EXPECT_EQ(record.channelAmount(), 0);
    EXPECT_FALSE(dropOnPin(box(Kind::KeyBox), 2)) << "occupied by TX";

    // Another pin takes it over; the old one is free again. A plain pin goes back to plain.
    ASSERT_TRUE(dropOnPin(box(Kind::TxBox), 3));
    EXPECT_EQ(board.pins()[2].state(), PinAssignment::FreeTouchPin);
    ASSERT_TRUE(dropAt(markerOf(3), {5, 1500}));
    EXPECT_EQ(board.pins()[3].state(), PinAssignment::PlainPin);
    board.rebuild(record);
    EXPECT_EQ(record.txPin(), ProjectRecord::None);
}

TEST_F(PinBoardTest, RemovedKeyResetsFingerAndPress)
{
    record.setFingerValue(5, 90);
    record.setLongKey(5, true);
    ASSERT_TRUE(dropOnPin(box(Kind::KeyBox), 2));
    board.rebuild(record);
    EXPECT_EQ(record.fingerValue(5), 90) << "an enabled channel keeps its values";
    EXPECT_TRUE(record.longKey(5));

    ASSERT_TRUE(dropAt(markerOf(2), {5, 1500}));
    board.rebuild(record);
    EXPECT_FALSE(record.channelEnabled(5));
    EXPECT_EQ(record.fingerValue(5), 200);
    EXPECT_FALSE(record.longKey(5));
}

TEST_F(PinBoardTest, CombinationSlots)
{
    board.setGroupCount(2);
    for (int pin : {0, 2, 5})
        ASSERT_TRUE(dropOnPin(box(Kind::KeyBox), pin));
    const auto slotCentre = [](int g, int k) { return PinLayout::comboSlot(g, k).center(); };

    ASSERT_TRUE(dropAt(markerOf(0), slotCentre(0, 0)));
    EXPECT_EQ(board.pins()[0].marker, PinAssignment::Marker::Key) << "the key stays on its pin";
    EXPECT_FALSE(dropAt(markerOf(0), slotCentre(0, 1))) << "a key is not paired with itself";
    ASSERT_TRUE(dropAt(markerOf(2), slotCentre(0, 1)));
    ASSERT_TRUE(dropAt(markerOf(5), slotCentre(1, 0))); // group B half filled
    board.rebuild(record);
    EXPECT_EQ(record.comboPin(0, 0), 0);
    EXPECT_EQ(record.comboPin(0, 1), 2);
    EXPECT_EQ(record.comboPin(1, 0), ProjectRecord::None) << "a half group is no group";
    EXPECT_EQ(record.comboPin(1, 1), ProjectRecord::None);

    // A slot dragged to the other slot of its group moves; dragged away it empties.
    ASSERT_TRUE(dropAt(board.pick(slotCentre(1, 0)), slotCentre(1, 1)));
    EXPECT_EQ(board.comboPin(1, 0), PinAssignment::NoPin);
    EXPECT_EQ(board.comboPin(1, 1), 5);
    ASSERT_TRUE(dropAt(board.pick(slotCentre(1, 1)), {5, 1500}));
    EXPECT_EQ(board.comboPin(1, 1), PinAssignment::NoPin);
    // Dropped on a pin it is taken out too: a pin takes no combination slot.
    ASSERT_TRUE(dropAt(markerOf(5), slotCentre(1, 0)));
    ASSERT_TRUE(dropOnPin(board.pick(slotCentre(1, 0)), 0));
    EXPECT_EQ(board.comboPin(1, 0), PinAssignment::NoPin);
    EXPECT_EQ(board.pins()[0].marker, PinAssignment::Marker::Key) << "the pin keeps its key";

    // A key that leaves its pin leaves its combinations too: no group names a channel
    // that is off.
    ASSERT_TRUE(dropAt(markerOf(2), {5, 1500}));
    board.rebuild(record);
    EXPECT_EQ(board.comboPin(0, 1), PinAssignment::NoPin);
    EXPECT_EQ(record.comboPin(0, 0), ProjectRecord::None);

    // Fewer groups drawn: the others are emptied.
    ASSERT_TRUE(dropAt(markerOf(5), slotCentre(1, 0)));
    board.setGroupCount(1);
    EXPECT_EQ(board.comboPin(1, 0), PinAssignment::NoPin);
    // Where group B was is empty space now: a key dropped there is removed.
    ASSERT_TRUE(dropAt(markerOf(5), slotCentre(1, 0)));
    EXPECT_EQ(board.pins()[5].marker, PinAssignment::Marker::None);
}

TEST_F(PinBoardTest, RecordRoundTrip)
{
    record.setKeyMode(3); // two groups
    record.setChannelEnabled(0, true);
    record.setChannelEnabled(11, true);
    record.setChannelEnabled(7, true);
    record.setChannelAmount(3);
    record.setComboPin(0, 0, 0);
    record.setComboPin(0, 1, 7);
    record.setTxPin(6);
    board.loadFromRecord(chip, "QXF2016", "SOP8", record);
    EXPECT_EQ(board.groupCount(), 2);
    EXPECT_EQ(board.txPin(), 6);
    EXPECT_EQ(board.pins()[5].marker, PinAssignment::Marker::Key);

    ProjectRecord rebuilt = record;
    board.rebuild(rebuilt);
    EXPECT_EQ(rebuilt, record);

    // A record naming pins the package does not have, or a group over a pin without a
    // key, loads without them.
    record.setTxPin(40);
    record.setComboPin(1, 0, 3);
    record.setComboPin(1, 1, 45);
    board.loadFromRecord(chip, "QXF2016", "SOP8", record);
    EXPECT_EQ(board.txPin(), PinAssignment::NoPin);
    EXPECT_EQ(board.comboPin(1, 0), PinAssignment::NoPin);
    EXPECT_EQ(board.comboPin(1, 1), PinAssignment::NoPin);

    // Re-lay clears every marker.
    board.layout(chip, "QXF2016", "SOP8");
    for (const PinAssignment::Pin& pin : board.pins())
        EXPECT_EQ(pin.marker, PinAssignment::Marker::None);
}

// ---------------------------------------------------------------- package geometry

TEST(PinLayoutTest, TwoRowsRunDownTheLeftAndUpTheRight)
{
    const QList<PinLayout::PinPlace> pins =
        PinLayout::placePins(PackageGeometry::fromPackage("SOP28"));
    ASSERT_EQ(pins.size(), 28);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(pins[i].side, PinLayout::Side::Left);
        EXPECT_EQ(pins[14 + i].side, PinLayout::Side::Right);
        if (i > 0) {
            EXPECT_EQ(pins[i].stub.center().y() - pins[i - 1].stub.center().y(), 30);
            EXPECT_EQ(pins[14 + i - 1].stub.center().y() - pins[14 + i].stub.center().y(), 30);
        }
    }
    // Pin 28 sits opposite pin 1, pin 15 opposite pin 14.
    EXPECT_EQ(pins[27].stub.center().y(), pins[0].stub.center().y());
    EXPECT_EQ(pins[14].stub.center().y(), pins[13].stub.center().y());
}

TEST(PinLayoutTest, FourRowsRunCounterClockwise)
{
    const QList<PinLayout::PinPlace> pins =
        PinLayout::placePins(PackageGeometry::fromPackage("LQFP32"));
    ASSERT_EQ(pins.size(), 32);
    const PinLayout::Side order[] = {PinLayout::Side::Left, PinLayout::Side::Bottom,
                                     PinLayout::Side::Right, PinLayout::Side::Top};
    const QPoint step[] = {{0, 30}, {30, 0}, {0, -30}, {-30, 0}};
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(pins[i].side, order[i / 8]) << i;
        if (i % 8) {
            EXPECT_EQ(pins[i].stub.center() - pins[i - 1].stub.center(), step[i / 8]) << i;
        }
    }
    // No two pins' drop areas overlap, and everything fits the drawing.
    const QRect canvas(QPoint(0, 0), PinLayout::CanvasSize);
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(canvas.contains(pins[i].hit)) << i;
        for (int j = i + 1; j < 32; ++j)
            EXPECT_FALSE(pins[i].hit.intersects(pins[j].hit)) << i << " " << j;
    }
}

TEST(PinLayoutTest, WrongOrUnknownPackages)
{
    EXPECT_TRUE(PinLayout::placePins(PackageGeometry::fromPackage("LQFP30")).isEmpty());
    ChipDescription chip;
    PinAssignment board;
    board.layout(chip, "QXF3032", "QFN20");
    EXPECT_EQ(board.model(), "DEZ__");
    EXPECT_EQ(board.package(), "SOP-LQFP");
    EXPECT_EQ(board.pins().size(), 16);
}

} // namespace

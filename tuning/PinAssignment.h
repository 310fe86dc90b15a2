#pragma once

#include "tuning/ChipDescription.h"
#include "tuning/PinLayout.h"
#include "tuning/ProjectRecord.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>

// The pin assignment of the project view, free of any widget: the package's pins with
// their kinds, the KEY and TX markers on them, the combination key slots, the drop rules
// of a drag and the rebuild of the record's pin-assignment slots from the markers.
class PinAssignment
{
public:
    // Pin states as the view knows them.
    enum State
    {
        PlainPin = -1,
        FreeTouchPin = 0,
        Occupied = 1, // a KEY or the TX marker sits on it
        PowerPin = 2
    };
    enum class Marker
    {
        None,
        Key,
        Tx
    };

    struct Pin
    {
        QString label;
        int number = 0; // index + 1
        int channel = ProjectRecord::None;
        State kindState = PlainPin; // what the label makes it, whatever sits on it
        Marker marker = Marker::None;
        PinLayout::PinPlace place;

        State state() const { return marker == Marker::None ? kindState : Occupied; }
    };

    // What a mouse press picked up.
    struct Item
    {
        enum class Kind
        {
            None,
            TxBox,
            KeyBox,
            BaudBox, // not dragged: opens the baud rate dialog
            KeyMarker,
            TxMarker,
            ComboSlot
        };
        Kind kind = Kind::None;
        int pin = -1;   // the marker's pin
        int group = -1; // the combination slot's group and slot
        int slot = -1;
    };

    static constexpr int NoPin = -1;

    PinAssignment() { clearCombos(); }

    // Re-lay the package (after a model or package change): pins, labels, kinds and
    // count from the chip and package; every marker and combination slot cleared.
    void layout(const ChipDescription& chip, const QString& model, const QString& package);
    // Re-lay, then place the markers the record describes: a KEY on every pin whose
    // channel is enabled, the combination slots, the transmit pin and the group count.
    void loadFromRecord(const ChipDescription& chip, const QString& model, const QString& package,
                        const ProjectRecord& record);
    // Combination groups drawn (0 … 4); the slots of groups no longer drawn are emptied.
    void setGroupCount(int groups);

    const PackageGeometry& geometry() const { return m_geometry; }
    const QString& model() const { return m_model; }
    const QString& package() const { return m_package; }
    const QList<Pin>& pins() const { return m_pins; }
    int groupCount() const { return m_groups; }
    // Pin index in a combination slot, or NoPin.
    int comboPin(int group, int k) const { return m_combo[group][k]; }
    int txPin() const;

    // The item under a point of the drawing.
    Item pick(QPoint at) const;
    // Drops item with the dragged marker rectangle; returns whether anything changed.
    bool drop(const Item& item, const QRect& dragged);

    // Writes the pin-assignment part of the record: channel mask and count (a channel
    // that lost its key gets finger value 200 and short press), the combination groups
    // and the transmit pin.
    void rebuild(ProjectRecord& record) const;

private:
    int pinAt(const QRect& dragged) const;
    bool slotAt(const QRect& dragged, int& group, int& k) const;
    bool dropKey(const Item& item, const QRect& dragged);
    bool dropTx(const Item& item, const QRect& dragged);
    bool dropCombo(const Item& item, const QRect& dragged);
    void clearCombos();
    // Slots whose pin no longer carries a key would name a disabled channel.
    void dropStaleCombos();

    PackageGeometry m_geometry;
    QString m_model;
    QString m_package;
    QList<Pin> m_pins;
    int m_groups = 0;
    std::array<std::array<int, 2>, ProjectRecord::GroupCount> m_combo{};
};

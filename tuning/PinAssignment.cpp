/*
 * Holds the pin view's model: one Pin per placed package pin, each with a KEY/TX marker, plus
 * m_combo, whose slots hold pin indexes. layout builds the pins from the chip and the package
 * geometry. loadFromRecord places markers and slots from a record. pick and drop carry out drag
 * and drop, with each drop's outcome chosen by pin state. rebuild writes the markers back into the
 * record. dropStaleCombos runs after loading and after every drop that changes something, so that
 * every filled slot names a pin carrying a KEY.
 */
#include "tuning/PinAssignment.h"

#include "tuning/ProjectRules.h"

#include <algorithm>

namespace {

// Pins of any other kind are plain. They can carry TX but never a KEY.
PinAssignment::State kindStateOf(const QString& label)
{
    switch (PinInfo::kindOf(label)) {
    case PinInfo::Kind::Touch:
        return PinAssignment::FreeTouchPin;
    case PinInfo::Kind::Power:
        return PinAssignment::PowerPin;
    default:
        return PinAssignment::PlainPin;
    }
}

} // namespace

void PinAssignment::clearCombos()
{
    for (auto& group : m_combo)
        group = {NoPin, NoPin};
}

void PinAssignment::layout(const ChipDescription& chip, const QString& model,
                           const QString& package)
{
    m_geometry = PackageGeometry::fromPackage(package);
    // A placeholder geometry supplies its own model and package names in place of the ones passed
    // in.
    m_model = m_geometry.placeholder ? m_geometry.model : model;
    m_package = m_geometry.placeholder ? m_geometry.package : package;
    const QList<PinLayout::PinPlace> places = PinLayout::placePins(m_geometry);
    m_pins.clear();
    // Pins are limited by both the placed count and PinCount; chip pins beyond that get no entry.
    for (int i = 0; i < places.size() && i < ChipDescription::PinCount; ++i) {
        Pin pin;
        pin.label = chip.pins[i].label;
        pin.number = i + 1;
        pin.channel = chip.pins[i].channel;
        pin.kindState = kindStateOf(pin.label);
        pin.place = places[i];
        m_pins.append(pin);
    }
    clearCombos();
}

void PinAssignment::loadFromRecord(const ChipDescription& chip, const QString& model,
                                   const QString& package, const ProjectRecord& record)
{
    layout(chip, model, package);
    for (Pin& pin : m_pins)
        if (pin.kindState == FreeTouchPin && pin.channel != ProjectRecord::None &&
            record.channelEnabled(pin.channel))
            pin.marker = Marker::Key;
    const int tx = record.txPin();
    // The transmit pin is the board's wiring: it wins over a key a damaged file puts there.
    if (tx >= 0 && tx < m_pins.size() && m_pins[tx].kindState != PowerPin)
        m_pins[tx].marker = Marker::Tx;
    m_groups = ProjectRules::comboGroups(record.keyMode());
    for (int g = 0; g < m_groups; ++g) {
        // Unassigned groups keep the NoPin slots that layout's clearCombos set.
        if (!record.comboAssigned(g))
            continue;
        for (int k = 0; k < 2; ++k) {
            const int pin = record.comboPin(g, k);
            // A pin index outside the laid-out pins becomes NoPin.
            m_combo[g][k] = pin >= 0 && pin < m_pins.size() ? pin : NoPin;
        }
    }
    dropStaleCombos();
}

void PinAssignment::setGroupCount(int groups)
{
    // Example: setGroupCount(7) draws GroupCount groups, while setGroupCount(2) empties the slots
    // of groups 2 and up.
    m_groups = std::clamp(groups, 0, int(ProjectRecord::GroupCount));
    for (int g = m_groups; g < ProjectRecord::GroupCount; ++g)
        m_combo[g] = {NoPin, NoPin};
}

int PinAssignment::txPin() const
{
    for (int i = 0; i < m_pins.size(); ++i)
        if (m_pins[i].marker == Marker::Tx)
            return i;
    return NoPin;
}

PinAssignment::Item PinAssignment::pick(QPoint at) const
{
    Item item;
    using Kind = Item::Kind;
    // Palette boxes are tested first, then filled combination slots, then pin markers. An empty
    // slot cannot be picked.
    if (PinLayout::txBox().contains(at))
        item.kind = Kind::TxBox;
    else if (PinLayout::keyBox().contains(at))
        item.kind = Kind::KeyBox;
    else if (PinLayout::baudBox().contains(at))
        item.kind = Kind::BaudBox;
    if (item.kind != Kind::None)
        return item;
    for (int g = 0; g < m_groups; ++g) {
        for (int k = 0; k < 2; ++k) {
            if (m_combo[g][k] != NoPin && PinLayout::comboSlot(g, k).contains(at)) {
                item.kind = Kind::ComboSlot;
                item.group = g;
                item.slot = k;
                item.pin = m_combo[g][k];
                return item;
            }
        }
    }
    for (int i = 0; i < m_pins.size(); ++i) {
        const Pin& pin = m_pins[i];
        if (pin.marker != Marker::None && pin.place.marker.contains(at)) {
            item.kind = pin.marker == Marker::Key ? Kind::KeyMarker : Kind::TxMarker;
            item.pin = i;
            return item;
        }
    }
    return item;
}

int PinAssignment::pinAt(const QRect& dragged) const
{
    // The first pin in index order whose hit rectangle the drag touches wins.
    for (int i = 0; i < m_pins.size(); ++i)
        if (PinLayout::touches(dragged, m_pins[i].place.hit))
            return i;
    return NoPin;
}

bool PinAssignment::slotAt(const QRect& dragged, int& group, int& k) const
{
    // On false, group and k are left at loop-end values and carry no meaning.
    for (group = 0; group < m_groups; ++group)
        for (k = 0; k < 2; ++k)
            if (PinLayout::touches(dragged, PinLayout::comboSlot(group, k)))
                return true;
    return false;
}

bool PinAssignment::drop(const Item& item, const QRect& dragged)
{
    bool changed = false;
    switch (item.kind) {
    case Item::Kind::KeyBox:
    case Item::Kind::KeyMarker:
        changed = dropKey(item, dragged);
        break;
    case Item::Kind::TxBox:
    case Item::Kind::TxMarker:
        changed = dropTx(item, dragged);
        break;
    case Item::Kind::ComboSlot:
        changed = dropCombo(item, dragged);
        break;
    // BaudBox and None are not dropped and change nothing.
    default:
        break;
    }
    if (changed)
        dropStaleCombos();
    return changed;
}

bool PinAssignment::dropKey(const Item& item, const QRect& dragged)
{
    // A drag from the KEY box creates a new KEY, while a KeyMarker moves an existing one.
    const bool fromPin = item.kind == Item::Kind::KeyMarker;
    if (fromPin && (item.pin < 0 || item.pin >= m_pins.size()))
        return false;
    if (const int target = pinAt(dragged); target != NoPin) {
        // Only a free touch pin accepts a KEY. A marker dropped on its own pin finds it Occupied
        // and changes nothing.
        if (m_pins[target].state() != FreeTouchPin)
            return false;
        if (fromPin)
            m_pins[item.pin].marker = Marker::None;
        m_pins[target].marker = Marker::Key;
        return true;
    }
    if (!fromPin)
        return false; // the palette's KEY dropped on nothing
    int group = 0;
    int k = 0;
    // The KEY stays on its pin and is also put into the slot, replacing any pin the slot held
    // before.
    if (slotAt(dragged, group, k)) {
        // A key cannot be combined with itself.
        if (m_combo[group][k] == item.pin || m_combo[group][1 - k] == item.pin)
            return false;
        m_combo[group][k] = item.pin;
        return true;
    }
    // A KEY dropped on nothing is removed. drop then clears any combination slots that named its
    // pin.
    m_pins[item.pin].marker = Marker::None;
    return true;
}

bool PinAssignment::dropTx(const Item& item, const QRect& dragged)
{
    const bool fromPin = item.kind == Item::Kind::TxMarker;
    if (fromPin && (item.pin < 0 || item.pin >= m_pins.size()))
        return false;
    if (const int target = pinAt(dragged); target != NoPin) {
        const State s = m_pins[target].state();
        // TX may go on a plain or free touch pin. Its own current pin is Occupied, so dropping TX
        // there changes nothing.
        if (s == PowerPin || s == Occupied)
            return false;
        // The old TX marker is cleared first so only one pin carries TX.
        if (const int old = txPin(); old != NoPin)
            m_pins[old].marker = Marker::None;
        m_pins[target].marker = Marker::Tx;
        return true;
    }
    if (!fromPin)
        return false;
    m_pins[item.pin].marker = Marker::None;
    return true;
}

bool PinAssignment::dropCombo(const Item& item, const QRect& dragged)
{
    if (item.group < 0 || item.group >= m_groups || item.slot < 0 || item.slot > 1)
        return false;
    int& source = m_combo[item.group][item.slot];
    const int pin = source;
    int group = 0;
    int k = 0;
    if (slotAt(dragged, group, k)) {
        // Dropping a slot on itself changes nothing.
        if (group == item.group && k == item.slot)
            return false;
        // A key cannot be combined with itself (moving within its own group is fine).
        const bool otherIsSource = group == item.group && 1 - k == item.slot;
        if (!otherIsSource && m_combo[group][1 - k] == pin)
            return false;
        // The target's previous pin leaves the combinations, but its KEY marker stays.
        source = NoPin;
        m_combo[group][k] = pin;
        return true;
    }
    // A slot fits nowhere but in another slot: dropped anywhere else (a pin included) it
    // is taken out, as every other marker that fits nowhere is.
    source = NoPin;
    return true;
}

void PinAssignment::dropStaleCombos()
{
    // Groups beyond m_groups are checked too.
    for (auto& group : m_combo)
        for (int& pin : group)
            if (pin != NoPin && (pin >= m_pins.size() || m_pins[pin].marker != Marker::Key))
                pin = NoPin;
}

void PinAssignment::rebuild(ProjectRecord& record) const
{
    // All channels are cleared first, so only pins carrying a KEY end up enabled.
    for (int n = 0; n < ProjectRecord::ChannelCount; ++n)
        record.setChannelEnabled(n, false);
    int count = 0;
    for (const Pin& pin : m_pins) {
        // Skipping a channel that is already enabled makes two pins sharing a channel count once.
        if (pin.channel == ProjectRecord::None || pin.marker != Marker::Key ||
            record.channelEnabled(pin.channel))
            continue;
        record.setChannelEnabled(pin.channel, true);
        ++count;
    }
    record.setChannelAmount(count);
    // A channel without a key goes back to the defaults, so a key placed again later
    // does not come back with a forgotten threshold.
    for (const Pin& pin : m_pins) {
        if (pin.channel != ProjectRecord::None && !record.channelEnabled(pin.channel)) {
            // This resets the channels of every pin without a KEY, including those that never had
            // one.
            record.setLongKey(pin.channel, false);
            record.setFingerValue(pin.channel, ProjectRecord::DefaultFinger);
        }
    }
    for (int g = 0; g < ProjectRecord::GroupCount; ++g) {
        // A group with only one slot filled is written as unassigned in both slots.
        const bool both = m_combo[g][0] != NoPin && m_combo[g][1] != NoPin;
        record.setComboPin(g, 0, both ? m_combo[g][0] : ProjectRecord::None);
        record.setComboPin(g, 1, both ? m_combo[g][1] : ProjectRecord::None);
    }
    const int tx = txPin();
    record.setTxPin(tx == NoPin ? ProjectRecord::None : tx);
}

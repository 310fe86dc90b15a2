#pragma once

#include "data/TouchFrame.h"
#include "link/LinkHealth.h"

#include <QString>
#include <cstdint>

// The key-flag groups the user chose for captions and the beep; -1 = off.
struct KeyAlertGroups
{
    int captionGroup = -1;
    int beepGroup = -1;
};

// What the decoder met besides samples; every call comes while decoding.
class DecodeListener
{
public:
    virtual ~DecodeListener() = default;
    virtual void acknowledged() {}
    // The first data frame of the run told its library version, e.g. "V2.1".
    virtual void firmwareVersion(const QString& text) { (void)text; }
    virtual void channelCountChanged(int channelCount) { (void)channelCount; }
    // A frame with the caption group's flags set: "TK%02d " per set flag.
    virtual void keyCaption(const QString& text) { (void)text; }
    // The beep group's flags of a frame: any set (true) or none.
    virtual void keyBeep(bool active) { (void)active; }
};

// Decodes the frames of a byte stream into the current-values record.
class FrameDecoder
{
public:
    // A new run: the firmware version is reported again by the next data frame.
    void startRun()
    {
        m_versionKnown = false;
        m_lastFrameLength = 0;
    }

    // Decodes complete frames of data[0, size) into frame, from sample index 0, until
    // 40 samples are held or no complete frame remains. Returns the bytes consumed;
    // the rest (a frame still arriving, or frames after the 40th) starts the next call.
    int decode(const uint8_t* data, int size, TouchFrame& frame, const KeyAlertGroups& groups,
               DecodeListener* listener = nullptr);

    // Counters since the last take.
    LinkHealth takeHealth();
    const LinkHealth& health() const { return m_health; }
    // Length in bytes of the last data frame decoded this run; 0 before the first.
    int lastFrameLength() const { return m_lastFrameLength; }

private:
    enum class Result
    {
        Sample,
        Malformed
    };
    Result decodeData(const uint8_t* p, TouchFrame& frame, const KeyAlertGroups& groups,
                      DecodeListener* listener);

    LinkHealth m_health;
    bool m_versionKnown = false;
    int m_lastFrameLength = 0;
};

// The caption of a key-flag mask: "TK%02d " with channel-table entry i for each set
// bit i below entries, in table order.
QString keyCaptionText(const uint8_t* channelTable, int entries, uint64_t mask);

// The key-flag group actually read: layouts 0 and 1 carry only group 0.
int effectiveKeyGroup(int layout, int chosenGroup);

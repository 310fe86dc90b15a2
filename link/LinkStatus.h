#pragma once

#include <QColor>
#include <QString>

// Connection status shown in the status bar: what the worker, port discovery and
// the port dialog report.
enum class LinkState : int
{
    NoDevice = 0,     // "无设备"
    Connected = 1,    // "COM%d通讯正常"
    Failed = 2,       // "COM%d通讯失败"
    NotConnected = 3, // "COM%d未连接"
    Firmware = 4,     // firmware version known; the connection text stays
};

struct LinkStatus
{
    LinkState state = LinkState::NoDevice;
    int port = 0;
    // The adapter pane shows adapterText with Connected, the firmware pane firmwareText
    // with Firmware; NoDevice, Failed and NotConnected clear both panes.
    QString adapterText;  // shown with Connected
    QString firmwareText; // shown with Firmware, e.g. "V2.1"
    // With Failed: why the port could not be used, where the user can act on it (no
    // permission, held by another program); empty otherwise.
    QString problem;
    // The problem as the application log keeps it (not translated).
    QString problemRecord;

    // The text of the connection pane; empty for Firmware (the pane keeps its text).
    QString text() const;
    // The connection pane's background; invalid for Firmware (unchanged).
    QColor colour() const;
    // Whether the connection pane changes at all.
    bool changesConnectionPane() const { return state != LinkState::Firmware; }
};

#pragma once

#include "data/TouchFrame.h"
#include "link/LinkStatus.h"

#include <QString>

// How the acquisition worker reports to its surroundings. Every call comes from the
// worker thread: the program forwards each one to the user-interface thread (UiThreadSink:
// the batch reports as copies, the rest as blocking queued calls), the headless front end
// and the tests handle them directly. The record passed by reference is valid only
// during the call; whoever keeps values copies them.
class AcquisitionSink
{
public:
    virtual ~AcquisitionSink() = default;

    // A live run or replay starts, or a run ended: the views reset their run state.
    virtual void runStarted() {}
    virtual void runEnded() {}

    // A new batch is in the record (samples 0 .. sampleCount - 1). Not called while the
    // display is paused or when no listed channel is shown.
    virtual void batchReady(const TouchFrame& frame) = 0;

    // Connection status for the status bar.
    virtual void linkStatus(const LinkStatus& status) { (void)status; }

    // The number of listed channels changed (dynamic debugging modes only).
    virtual void channelCountChanged(int channelCount) { (void)channelCount; }

    // Key caption window: show text and hide it after hideAfterMs; or hide it now.
    virtual void showCaption(const QString& text, int hideAfterMs)
    {
        (void)text;
        (void)hideAfterMs;
    }
    virtual void hideCaption() {}

    // Append one saved row per sample of the batch. firstBatch: the run's first batch,
    // so the saved row list is emptied and given its header first. Called only when the
    // saved-data limit is not 0; maxRows is that limit.
    virtual void appendRows(const TouchFrame& frame, bool firstBatch, int maxRows)
    {
        (void)frame;
        (void)firstBatch;
        (void)maxRows;
    }

    // The first batch of a live run: the threshold editor lists the run's channels.
    virtual void firstBatch(const TouchFrame& frame) { (void)frame; }

    // The channel list and display mask were (re)loaded: the display settings pane
    // rebuilds its channel buttons; markThresholds asks the threshold editor to mark
    // the listed channels (manual dynamic debugging).
    virtual void channelsLoaded(const TouchFrame& frame, bool markThresholds)
    {
        (void)frame;
        (void)markThresholds;
    }

    // The run ended and the main window asked to close once it had.
    virtual void closeRequested() {}

    // A notice for the application log (e.g. key beeps without a sound device). May come
    // from the beep loop's thread as well as from the worker.
    virtual void logNotice(const QString& text) { (void)text; }
};

#pragma once

#include "link/AcquisitionSink.h"

#include <QObject>

// Hands every report of the acquisition worker to a sink living on the user-interface
// thread, and waits until it has been handled there, so the worker never runs ahead of
// what the windows have taken from the shared record.
class UiThreadSink : public QObject, public AcquisitionSink
{
    Q_OBJECT
public:
    // target is called on this object's thread (the thread that creates it).
    explicit UiThreadSink(AcquisitionSink& target, QObject* parent = nullptr);

    void runStarted() override;
    void runEnded() override;
    void batchReady(const TouchFrame& frame) override;
    void linkStatus(const LinkStatus& status) override;
    void channelCountChanged(int channelCount) override;
    void showCaption(const QString& text, int hideAfterMs) override;
    void hideCaption() override;
    void appendRows(const TouchFrame& frame, bool firstBatch, int maxRows) override;
    void firstBatch(const TouchFrame& frame) override;
    void channelsLoaded(const TouchFrame& frame, bool markThresholds) override;
    bool positionShown(int position) override;
    void closeRequested() override;

private:
    template <typename Call> void onUiThread(Call call);

    AcquisitionSink& m_target;
};

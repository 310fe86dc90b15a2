#pragma once

#include <QAbstractScrollArea>
#include <QList>

class CTKTHRDlg;
class Project;
struct ImportedConfig;
struct TouchFrame;

// The threshold editor pane: the form, scrolled vertically (10 pixels a line, 50 a page),
// filling the pane's width. The main window puts it in a dock.
class CTKTHRWnd : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int LineStep = 10;
    static constexpr int PageStep = 50;

    explicit CTKTHRWnd(Project& project, QWidget* parent = nullptr);

    CTKTHRDlg* dialog() const { return m_dialog; }

    // The outer tab: debugging (true) or project mode.
    void setDebugMode(bool debugging);
    // Project mode: columns from the record again.
    void refresh();
    // A run's channels: the first decoded frame shows them, a re-read list marks them.
    void showTargetChannels(const TouchFrame& frame);
    void markReportedChannels(const TouchFrame& frame);
    void loadImported(const ImportedConfig& imported);
    // Before code generation or saving: the finger values being edited go into the record.
    void storeFingerValues();
    // Channels shown (the enabled channels in project mode).
    int shownChannelCount() const;

    // The channel numbers of a run's channel list.
    static QList<int> channelList(const TouchFrame& frame);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The form fills the pane's width; what it needs beyond the pane's height scrolls.
    void placeDialog();

    CTKTHRDlg* m_dialog;
};

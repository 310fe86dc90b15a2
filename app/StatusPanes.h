#pragma once

#include <QColor>
#include <QMap>
#include <QStatusBar>

class QLabel;

// The seven panes of the main window's status bar (107 to 113). Clicking a pane raises
// paneClicked with its id, as the original bar reported its panes as commands.
class StatusPanes : public QObject
{
    Q_OBJECT
public:
    explicit StatusPanes(QStatusBar* bar);

    void setText(int paneId, const QString& text);
    QString text(int paneId) const;
    // An invalid colour restores the bar's own background.
    void setBackground(int paneId, const QColor& colour);
    QColor background(int paneId) const;
    void setToolTip(int paneId, const QString& text);
    QString toolTip(int paneId) const;

signals:
    void paneClicked(int paneId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void fitEveryLinkState(QLabel* label);
    QMap<int, QLabel*> m_panes;
};

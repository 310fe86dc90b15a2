#pragma once

#include "tuning/PinAssignment.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QStringList>
#include <functional>
#include <optional>

class Project;

// The project tab's pin assignment view: the package of the current chip drawn from its
// pin table into a 1920 x 1600 off-screen image, and a palette ("TX", "波特率", "KEY", the
// "组合按键%s" rows) from which markers are dragged onto pins. Every completed drop
// rebuilds the pin-assignment slots of the record, after which the project recomputes and
// announces the record (the threshold editor and the grid follow). The view follows the
// project's chipChanged (re-lay) and recordChanged (redraw from the record) by itself.
class COptionView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int LineStep = 2;
    static constexpr int PageStep = 10;

    explicit COptionView(Project& project, QWidget* parent = nullptr);

    const PinAssignment& assignment() const { return m_assignment; }
    // The drawing surface (the viewport); a point of it is drawingAt() of the drawing.
    QWidget* canvas() const { return viewport(); }
    QPoint drawingAt(QPoint viewportPoint) const;
    // The off-screen drawing as last painted.
    const QImage& drawing() const { return m_image; }

    // The baud rates the box's dialog offers (the settings file's list).
    void setBaudRates(const QStringList& rates);
    // Replaces the dialog the baud box opens (tests); it gets the rates and slot 40 and
    // returns the chosen rate, or nothing when cancelled. By default McuUartDlg.
    using BaudDialog = std::function<std::optional<int>(const QStringList& rates, int current)>;
    void setBaudDialog(BaudDialog dialog);

    // The three calls of the other windows: the combination group count (key mode
    // change), re-lay after a model or package change (markers cleared), and redraw
    // from the record (markers from the record).
    void setGroupCount(int groups);
    void relayPackage();
    void redrawFromRecord();

signals:
    // A drop changed the pin assignment; the record has been rebuilt and recomputed.
    void assignmentChanged();
    // The baud box stored a new debug UART rate in the record.
    void debugBaudChanged(int rate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateScrollBars();
    void pressAt(QPoint at);
    void moveTo(QPoint at);
    void releaseAt(QPoint at);
    void openBaudDialog();
    bool allowedToEdit();
    void render();
    void paintCanvas(QPainter& painter) const;

    Project& m_project;
    PinAssignment m_assignment;
    QImage m_image;
    QStringList m_rates;
    BaudDialog m_baudDialog;
    PinAssignment::Item m_drag;
    QPoint m_dragAt;
    bool m_dropping = false; // our own rebuild announces the record: keep our markers
};

#pragma once

#include "display/CaptionPainter.h"

#include <QBasicTimer>
#include <QImage>
#include <QPoint>
#include <QWidget>

class QScreen;

// The key caption: a frameless, always-on-top, see-through window with one line of large
// outlined text over whatever lies behind it. The caller sets a text and arms the hide timer
// (500 ms for key captions, 1000 ms for confirmations); the user can drag it anywhere.
class CCaptionWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 150;
    static constexpr int kKeyCaptionMs = 500;
    static constexpr int kConfirmationMs = 1000;

    // Placed along the bottom of the screen's work area (the primary screen without one), with
    // the "Times New Roman" 60-pixel regular font.
    explicit CCaptionWindow(QScreen* screen = nullptr, QWidget* parent = nullptr);

    // Replaces the text (an empty text clears it), marks the caption shown, shows the window
    // when show-on-update is on, resets the highlight to the whole text and redraws.
    void setText(const QString& text);
    // Timer 0: when it fires the window hides itself. Re-arming restarts it.
    void startHideTimer(int milliseconds);
    bool hideTimerActive() const { return m_hideTimer.isActive(); }

    void setCaptionFont(const QString& family, int pixelSize, bool bold, bool italic = false);
    void setTextOutline(uint32_t colour, double width);
    void setHighlightOutline(uint32_t colour, double width);
    void setShadow(uint32_t colour);
    void setShowOnUpdate(bool on) { m_showOnUpdate = on; }

    bool shown() const { return m_shown; }
    const CaptionPainter& painter() const { return m_painter; }
    // The last drawn content, as it was pushed to the screen.
    const QImage& content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void redraw();

    CaptionPainter m_painter;
    QImage m_content;
    QBasicTimer m_hideTimer;
    bool m_showOnUpdate = true;
    bool m_shown = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

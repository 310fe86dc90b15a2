/*
 * Shows one line of caption text in a frameless, see-through window. A CaptionPainter renders the
 * text into a cached image, and the paint event copies that image to the screen. Changes to the
 * text, the font or the size render the image again before update() schedules a paint. A hide
 * timer that the caller arms hides the window when it fires. A left-button drag moves the window,
 * through the system move where the platform offers one.
 */
#include "display/ui/CCaptionWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

CCaptionWindow::CCaptionWindow(QScreen* screen, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                          Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("RudarAzeruzErevir"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);

    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect work = screen->availableGeometry();
        // QRect::bottom() is the last row inclusive, so adding one makes the window end exactly at
        // the work area's lower edge.
        setGeometry(work.left(), work.bottom() + 1 - kHeight, work.width(), kHeight);
    } else {
        resize(800, kHeight);
    }
    m_painter.setFont(QStringLiteral("Times New Roman"), 60, false);
    redraw();
}

void CCaptionWindow::setText(const QString& text)
{
    m_painter.setText(text);
    m_shown = true;
    if (m_showOnUpdate)
        show();
    m_painter.setHighlightPercent(100);
    redraw();
}

void CCaptionWindow::startHideTimer(int milliseconds)
{
    m_hideTimer.start(milliseconds, this);
}

void CCaptionWindow::setCaptionFont(const QString& family, int pixelSize, bool bold, bool italic)
{
    m_painter.setFont(family, pixelSize, bold, italic);
    redraw();
}

void CCaptionWindow::setTextOutline(uint32_t colour, double width)
{
    // Unlike the font setter, this does not render again, so the cached image keeps the old
    // outline until the next setText, font change or resize. The shadow and highlight setters
    // behave the same way.
    m_painter.setTextOutline(colour, width);
}

void CCaptionWindow::setHighlightOutline(uint32_t colour, double width)
{
    m_painter.setHighlightOutline(colour, width);
}

void CCaptionWindow::setShadow(uint32_t colour)
{
    m_painter.setShadow(colour);
}

void CCaptionWindow::redraw()
{
    m_content = m_painter.render(size());
    update();
}

void CCaptionWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode copies the image's alpha unchanged, so transparent pixels stay see-through
    // instead of blending over what was painted before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_content);
}

void CCaptionWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void CCaptionWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_hideTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Stopping the timer here makes it fire once per startHideTimer call; shown() reports false
    // from then on.
    m_hideTimer.stop();
    m_shown = false;
    hide();
}

void CCaptionWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Let the window manager move it like a title bar where it can; follow the mouse otherwise.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The offset from the window's top-left corner to the cursor stays fixed, so the window
    // follows the mouse without jumping.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CCaptionWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void CCaptionWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

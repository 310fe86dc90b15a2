/*
 * Draws the pin-assignment view into an off-screen image and lets the user drag markers from the
 * palette onto pins. render repaints m_image through paintCanvas from m_assignment, and paintEvent
 * only copies the part under the scroll position. Mouse positions are turned into drawing
 * coordinates by drawingAt before pressAt, moveTo and releaseAt. A drop the assignment accepts
 * rebuilds the record and recomputes the project, while m_dropping blocks the redraw that the
 * record change would trigger. The baud box opens a replaceable dialog and stores the chosen rate
 * in the record.
 */
#include "tuning/ui/COptionView.h"

#include "platform/Prompt.h"
#include "tuning/Project.h"
#include "tuning/ui/McuUartDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

const QColor KeyColour(120, 200, 120);
const QColor TxColour(250, 170, 80);
const QColor BodyColour(60, 60, 70);

// Group 0 gives "A" and group 3 gives "D".
QString groupLetter(int g)
{
    return QString(QChar(u'A' + g));
}

void drawBox(QPainter& p, const QRect& r, const QColor& fill, const QString& text)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.drawText(r, Qt::AlignCenter, text);
}

// Free touch pins are drawn blue, power pins red, and every other state black.
QColor labelColour(PinAssignment::State kind)
{
    switch (kind) {
    case PinAssignment::FreeTouchPin:
        return QColor(20, 70, 190);
    case PinAssignment::PowerPin:
        return QColor(190, 30, 30);
    default:
        return Qt::black;
    }
}

// Labels of the top and bottom rows run upright, starting at the pin.
void drawLabel(QPainter& p, const PinLayout::PinPlace& place, const QString& text)
{
    using PinLayout::Side;
    if (place.side == Side::Left) {
        p.drawText(place.label, Qt::AlignVCenter | Qt::AlignRight, text);
        return;
    }
    if (place.side == Side::Right) {
        p.drawText(place.label, Qt::AlignVCenter | Qt::AlignLeft, text);
        return;
    }
    // Top and bottom labels are drawn in a rotated frame. The box is rebuilt around the origin
    // with width and height swapped, so the text runs along the label's long side: bottom labels
    // turn 90 degrees and top labels -90.
    p.save();
    p.translate(place.label.center() + QPointF(0.5, 0.5));
    p.rotate(place.side == Side::Bottom ? 90 : -90);
    const int w = place.label.height();
    const int h = place.label.width();
    p.drawText(QRect(-w / 2, -h / 2, w, h), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

} // namespace

COptionView::COptionView(Project& project, QWidget* parent)
    : QAbstractScrollArea(parent), m_project(project),
      m_image(PinLayout::CanvasSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("COptionView"));
    viewport()->setObjectName(QStringLiteral("pinCanvas"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollBars();
    // The default dialog is built on each call with the top-level window as parent; a rejected
    // dialog gives nothing.
    m_baudDialog = [this](const QStringList& rates, int current) -> std::optional<int> {
        McuUartDlg dialog(rates, current, window());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.rate();
    };
    connect(&m_project, &Project::chipChanged, this, &COptionView::relayPackage);
    connect(&m_project, &Project::recordChanged, this, [this] {
        if (!m_dropping)
            redrawFromRecord();
    });
    // The first picture comes from the record as it is at construction.
    redrawFromRecord();
}

QPoint COptionView::drawingAt(QPoint viewportPoint) const
{
    // A viewport point (10, 20) with scroll values (100, 0) is drawing point (110, 20).
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void COptionView::updateScrollBars()
{
    const QSize area = viewport()->size();
    // The range is the canvas size minus the viewport size, floored at 0, so a viewport larger
    // than the canvas cannot scroll.
    horizontalScrollBar()->setRange(0, std::max(0, PinLayout::CanvasSize.width() - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, PinLayout::CanvasSize.height() - area.height()));
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setSingleStep(LineStep);
        bar->setPageStep(PageStep);
    }
}

void COptionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void COptionView::scrollContentsBy(int, int)
{
    // paintEvent reads the scroll position itself, so a repaint is all scrolling needs and the
    // deltas are ignored.
    viewport()->update();
}

void COptionView::paintEvent(QPaintEvent* event)
{
    // The off-screen drawing is copied to the window at the scroll position.
    QPainter p(viewport());
    const QPoint offset = drawingAt(QPoint(0, 0));
    // Only the dirty rectangle is copied, taken from the image at the same rectangle shifted by
    // the scroll offset.
    p.drawImage(event->rect(), m_image, event->rect().translated(offset));
    // While dragging, a dashed marker is drawn in drawing coordinates at PinLayout::markerAt of
    // the pointer, on top of the copied image.
    if (m_drag.kind != PinAssignment::Item::Kind::None) {
        p.translate(-offset);
        p.setOpacity(0.7);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(QColor(255, 230, 120));
        p.drawRect(PinLayout::markerAt(m_dragAt));
    }
}

void COptionView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressAt(drawingAt(event->position().toPoint()));
}

void COptionView::mouseMoveEvent(QMouseEvent* event)
{
    moveTo(drawingAt(event->position().toPoint()));
}

void COptionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt(drawingAt(event->position().toPoint()));
}

void COptionView::setBaudRates(const QStringList& rates)
{
    m_rates = rates;
}

void COptionView::setBaudDialog(BaudDialog dialog)
{
    m_baudDialog = std::move(dialog);
}

void COptionView::setGroupCount(int groups)
{
    m_assignment.setGroupCount(groups);
    render();
}

void COptionView::relayPackage()
{
    const ChipCatalogue& c = m_project.catalogue();
    // A layout error is shown once as a message and is also drawn under the package body by
    // render.
    m_assignment.layout(m_project.chip(), c.currentModel(), c.currentPackage());
    if (!m_assignment.geometry().error.isEmpty())
        Prompt::message(m_assignment.geometry().error);
    render();
}

void COptionView::redrawFromRecord()
{
    const ChipCatalogue& c = m_project.catalogue();
    m_assignment.loadFromRecord(m_project.chip(), c.currentModel(), c.currentPackage(),
                                m_project.record());
    render();
}

void COptionView::pressAt(QPoint at)
{
    // A press on the baud box opens the dialog and starts no drag. Any other pick is stored, and a
    // pick of Kind::None means there is no drag.
    const PinAssignment::Item item = m_assignment.pick(at);
    if (item.kind == PinAssignment::Item::Kind::BaudBox) {
        openBaudDialog();
        return;
    }
    m_drag = item;
    m_dragAt = at;
    viewport()->update();
}

void COptionView::moveTo(QPoint at)
{
    if (m_drag.kind == PinAssignment::Item::Kind::None)
        return;
    m_dragAt = at;
    viewport()->update();
}

void COptionView::releaseAt(QPoint at)
{
    // The drag is cleared before any check, so a refused or rejected drop leaves no marker behind.
    const PinAssignment::Item item = m_drag;
    m_drag = PinAssignment::Item();
    if (item.kind == PinAssignment::Item::Kind::None)
        return;
    // Refusing only repaints the viewport to erase the drag marker; the image is unchanged.
    if (!allowedToEdit()) {
        viewport()->update();
        return;
    }
    // The record is rebuilt before the recompute. m_dropping stays set through the recompute, so
    // the recordChanged handler does not reload the assignment from the record.
    if (m_assignment.drop(item, PinLayout::markerAt(at))) {
        m_assignment.rebuild(m_project.record());
        m_dropping = true;
        m_project.recompute();
        m_dropping = false;
        emit assignmentChanged();
    }
    // Runs for rejected drops too, and its viewport update removes the drag marker.
    render();
}

bool COptionView::allowedToEdit()
{
    // Without a project the record is thrown away by the next new or open: refuse, as
    // the grid does, rather than let an assignment be lost silently.
    if (m_project.isOpen())
        return true;
    Prompt::message(tr("请新建或打开一个工程"));
    return false;
}

void COptionView::openBaudDialog()
{
    if (!m_baudDialog || !allowedToEdit())
        return;
    // The dialog starts from the record's current rate; with no dialog, or a cancelled one, the
    // record is left unchanged.
    const std::optional<int> rate = m_baudDialog(m_rates, m_project.record().debugBaud());
    if (!rate)
        return;
    m_project.record().setDebugBaud(*rate);
    render();
    emit debugBaudChanged(*rate);
}

void COptionView::render()
{
    QPainter p(&m_image);
    paintCanvas(p);
    // The painter is ended before the viewport update, so paintEvent copies a finished image.
    p.end();
    viewport()->update();
}

void COptionView::paintCanvas(QPainter& p) const
{
    p.fillRect(m_image.rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);

    // Palette.
    drawBox(p, PinLayout::txBox(), TxColour, QStringLiteral("TX"));
    drawBox(p, PinLayout::baudBox(), QColor(235, 235, 245),
            tr("波特率: %1").arg(m_project.record().debugBaud()));
    drawBox(p, PinLayout::keyBox(), KeyColour, QStringLiteral("KEY"));
    const QList<PinAssignment::Pin>& pins = m_assignment.pins();
    for (int g = 0; g < m_assignment.groupCount(); ++g) {
        p.setPen(Qt::black);
        p.drawText(PinLayout::comboCaption(g), Qt::AlignVCenter | Qt::AlignLeft,
                   tr("组合按键%1").arg(groupLetter(g)));
        for (int k = 0; k < 2; ++k) {
            const QRect slot = PinLayout::comboSlot(g, k);
            const int pin = m_assignment.comboPin(g, k);
            if (pin == PinAssignment::NoPin) {
                p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(slot, 4, 4);
                continue;
            }
            // A combination slot shows the channel of its pin, or the 1-based pin index when the
            // pin has none: index 4 with no channel shows "P5".
            const int channel = pins[pin].channel;
            drawBox(p, slot, KeyColour,
                    channel != ProjectRecord::None ? QStringLiteral("TK%1").arg(channel)
                                                   : QStringLiteral("P%1").arg(pin + 1));
        }
    }

    // Package.
    const PackageGeometry& geometry = m_assignment.geometry();
    const QRect body = PinLayout::bodyRect(geometry);
    p.setPen(Qt::NoPen);
    p.setBrush(BodyColour);
    p.drawRect(body);
    p.setPen(Qt::white);
    p.drawText(body, Qt::AlignCenter,
               m_assignment.model() + QLatin1Char('\n') + m_assignment.package());
    if (!geometry.error.isEmpty()) {
        p.setPen(Qt::red);
        // The error text goes into a rectangle moved down by one body height, so it appears just
        // below the body.
        p.drawText(body.adjusted(0, body.height(), 0, body.height()), Qt::AlignCenter,
                   geometry.error);
    }
    if (!pins.isEmpty()) {
        // Pin 1 is marked by a dot in the corner next to it.
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        const bool twoRows = geometry.rows == PackageGeometry::Rows::Two;
        p.drawEllipse(QPoint(body.left() + 46, body.top() + (twoRows ? 30 : 44)), 5, 5);
    }
    QFont small = font;
    small.setPixelSize(11);
    QFont markerFont = font;
    markerFont.setPixelSize(10);
    markerFont.setBold(true);
    for (const PinAssignment::Pin& pin : pins) {
        const PinLayout::PinPlace& place = pin.place;
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(place.stub);
        p.setFont(small);
        p.setPen(Qt::white);
        p.drawText(place.number, Qt::AlignCenter, QString::number(pin.number));
        p.setFont(font);
        p.setPen(labelColour(pin.kindState));
        drawLabel(p, place, pin.label);
        // Markers use the bold 10-pixel font, and the normal font is set back afterwards for the
        // next pin.
        if (pin.marker != PinAssignment::Marker::None) {
            p.setFont(markerFont);
            const bool key = pin.marker == PinAssignment::Marker::Key;
            drawBox(p, place.marker, key ? KeyColour : TxColour,
                    key ? QStringLiteral("KEY") : QStringLiteral("TX"));
            p.setFont(font);
        }
    }
}

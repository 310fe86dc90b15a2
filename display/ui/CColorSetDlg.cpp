/*
 * A colour settings dialog of 45 label cells: the channel colours first, then the chart colours.
 * Each cell stores a 0x00BBGGRR colour and shows its caption in a contrasting text colour. The
 * dialog mirrors the cells' colours in its own array, which setColours fills and colours()
 * returns. A click on a cell runs the picker and writes the result to both the cell and the array.
 * The cells are placed by hand in two columns, and placed again on every resize.
 */
#include "display/ui/CColorSetDlg.h"

#include "data/AppProfile.h"
#include "display/DisplayDialogRules.h"
#include "link/ui/DialogButtons.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMouseEvent>

namespace {

// These are the captions of the cells after the channel cells, indexed by the cell index less
// kChannelCells.
const char* const kChartColourKeys[9] = {
    "BackColor",         "BorderColor",         "TitleColor",
    "LeftAxisTextColor", "BottomAxisTextColor", "LeftAxisColor",
    "BottomAxisColor",   "LeftAxisGridColor",   "BottomAxisGridColor"};

std::optional<uint32_t> platformPicker(uint32_t current, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(AppProfile::toColor(current), parent);
    // An invalid colour means the user cancelled, so no value is returned and the cell keeps its
    // colour.
    if (!chosen.isValid())
        return std::nullopt;
    return AppProfile::toColorRef(chosen);
}

} // namespace

CColorStatic::CColorStatic(QWidget* parent)
    : QLabel(parent), m_colour(AppProfile::toColorRef(palette().color(QPalette::Button)))
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setColour(m_colour);
}

void CColorStatic::setColour(uint32_t colour)
{
    // Dropping the top byte makes stored colours plain 0x00BBGGRR, whatever the caller passed.
    m_colour = colour & 0xFFFFFF;
    m_textColour = DisplayDialogRules::cellTextColour(m_colour);
    QPalette p = palette();
    p.setColor(QPalette::Window, AppProfile::toColor(m_colour));
    p.setColor(QPalette::WindowText, AppProfile::toColor(m_textColour));
    setPalette(p);
}

void CColorStatic::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

CColorSetDlg::CColorSetDlg(QWidget* parent)
    : QDialog(parent), m_picker(platformPicker), m_buttons(okCancelButtons(this))
{
    setWindowTitle(tr("颜色设置"));
    for (int i = 0; i < kCellCount; ++i) {
        auto* cell = new CColorStatic(this);
        cell->setObjectName(QStringLiteral("cell%1").arg(kFirstCellId + i));
        // Channel cells are numbered with two digits; index 3 reads TK03.
        cell->setText(i < kChannelCells ? QStringLiteral("TK%1").arg(i, 2, 10, QLatin1Char('0'))
                                        : QString::fromLatin1(kChartColourKeys[i - kChannelCells]));
        connect(cell, &CColorStatic::clicked, this, [this, i] { pickColour(i); });
        m_cells[size_t(i)] = cell;
        m_colours[size_t(i)] = cell->colour();
    }
    const int rows = (kCellCount + 1) / 2;
    resize(360, rows * kRowHeight + 50);
    layoutCells();
}

void CColorSetDlg::setColours(const Colours& colours)
{
    // With updates off, the 45 palette changes lead to one repaint instead of one per cell.
    setUpdatesEnabled(false);
    for (int i = 0; i < kCellCount; ++i) {
        m_colours[size_t(i)] = colours[size_t(i)] & 0xFFFFFF;
        m_cells[size_t(i)]->setColour(m_colours[size_t(i)]);
    }
    setUpdatesEnabled(true);
}

void CColorSetDlg::pickColour(int index)
{
    if (index < 0 || index >= kCellCount || !m_picker)
        return;
    if (const auto chosen = m_picker(m_colours[size_t(index)], this)) {
        m_colours[size_t(index)] = *chosen & 0xFFFFFF;
        m_cells[size_t(index)]->setColour(m_colours[size_t(index)]);
    }
}

void CColorSetDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutCells();
}

void CColorSetDlg::layoutCells()
{
    // Two cells per row from the top: the left one from 10 pixels to the middle, the right
    // one from the middle to 10 pixels before the edge.
    const int w = width();
    for (int i = 0; i < kCellCount; ++i) {
        // With width 360, left cells sit at x 10 and right cells at x 180, both 170 pixels wide.
        // Cell 5 is a right cell in row 2, at top 40.
        const int top = (i / 2) * kRowHeight;
        if (i % 2 == 0)
            m_cells[size_t(i)]->setGeometry(10, top, w / 2 - 10, kRowHeight);
        else
            m_cells[size_t(i)]->setGeometry(w / 2, top, w - 10 - w / 2, kRowHeight);
    }
    // For 45 cells, 23 rows end at 460, so the buttons start at 468. At the constructor's height
    // of 510, they get 34 pixels.
    const int buttonsTop = ((kCellCount + 1) / 2) * kRowHeight + 8;
    m_buttons->setGeometry(10, buttonsTop, w - 20, std::max(30, height() - buttonsTop - 8));
}

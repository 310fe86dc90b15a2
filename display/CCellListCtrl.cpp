#include "display/CCellListCtrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Cells are plain text on a plain background; painting them directly instead of through the
// style's item painting keeps a full screen of a 100-column sheet cheap to redraw per batch.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QVariant background = index.data(Qt::BackgroundRole);
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
        else if (background.isValid())
            painter->fillRect(option.rect, background.value<QColor>());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QVariant font = index.data(Qt::FontRole);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        painter->save();
        painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
        painter->setPen(selected               ? option.palette.color(QPalette::HighlightedText)
                        : foreground.isValid() ? foreground.value<QColor>()
                                               : option.palette.color(QPalette::Text));
        const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignCenter);
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), flags | Qt::TextSingleLine, text);
        painter->restore();
    }
};

} // namespace

CCellListCtrl::CCellListCtrl(QWidget* parent) : QTableView(parent)
{
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setItemDelegate(new CellDelegate(this));
    // Uniform fixed sizes keep a table of millions of rows cheap: the headers never measure.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void CCellListCtrl::suspendRedraw()
{
    if (m_suspended++ == 0)
        setUpdatesEnabled(false);
}

void CCellListCtrl::resumeRedraw()
{
    if (m_suspended > 0 && --m_suspended == 0)
        setUpdatesEnabled(true);
}

void CCellListCtrl::scrollToLastRow()
{
    // Moving the scroll bar to its end shows the last row; the generic scroll-to-item path also
    // works but keeps per-row bookkeeping that costs megabytes over a million rows.
    executeDelayedItemsLayout();
    updateGeometries();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

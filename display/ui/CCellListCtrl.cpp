#include "display/ui/CCellListCtrl.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace {

// Cells are plain text on a plain background; painting them directly instead of through the
// style's item painting, with the laid-out texts kept for reuse (sheet values repeat a lot),
// keeps a full screen of a 100-column sheet cheap to redraw per batch.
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
        const QFont cellFont = font.isValid() ? font.value<QFont>() : option.font;
        const QStaticText& laidOut = staticText(cellFont, text);
        const QSizeF size = laidOut.size();
        const QRect area = option.rect.adjusted(2, 0, -2, 0);
        const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignCenter);
        qreal x = area.left();
        if (flags & Qt::AlignHCenter)
            x += (area.width() - size.width()) / 2;
        else if (flags & Qt::AlignRight)
            x = area.right() + 1 - size.width();
        const qreal y = area.top() + (area.height() - size.height()) / 2;

        painter->save();
        if (size.width() > area.width())
            painter->setClipRect(area, Qt::IntersectClip);
        painter->setFont(cellFont);
        painter->setPen(selected               ? option.palette.color(QPalette::HighlightedText)
                        : foreground.isValid() ? foreground.value<QColor>()
                                               : option.palette.color(QPalette::Text));
        painter->drawStaticText(QPointF(std::max<qreal>(x, area.left()), y), laidOut);
        painter->restore();
    }

private:
    static constexpr int kMaxCachedTexts = 8192;

    const QStaticText& staticText(const QFont& font, const QString& text) const
    {
        if (!(font == m_cacheFont)) {
            m_cacheFont = font;
            m_cache.clear();
        }
        auto found = m_cache.find(text);
        if (found != m_cache.end())
            return *found;
        if (m_cache.size() >= kMaxCachedTexts)
            m_cache.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        return *m_cache.insert(text, laidOut);
    }

    mutable QFont m_cacheFont;
    mutable QHash<QString, QStaticText> m_cache;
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
    // Done at the next layout of the list, once per burst of batches: laying the rows out
    // again after every batch costs time and memory in proportion to the rows held.
    m_followLastRow = true;
    scheduleDelayedItemsLayout();
}

void CCellListCtrl::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_followLastRow) {
        m_followLastRow = false;
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

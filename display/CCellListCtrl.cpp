/*
 * Sets up a QTableView as a read-only row list: whole rows are selected, cells never edit, row
 * heights are fixed and the row-number column is hidden. Redraw can be suspended in nested pairs.
 */
#include "display/CCellListCtrl.h"

#include <QHeaderView>

CCellListCtrl::CCellListCtrl(QWidget* parent) : QTableView(parent)
{
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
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
    // The counter nests, so only the first suspend turns updates off and only the matching last
    // resume turns them back on; a resume at zero is ignored.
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
    scrollToBottom();
}

/*
 * Puts the sheet model inside the list control and passes batches, run resets and clears through
 * to the model. The only state this view keeps itself is the kind flags, which go to the model
 * with each batch. The right-click menu holds a single clear-screen action.
 */
#include "display/ui/CSheetView.h"

#include "data/TouchFrame.h"
#include "display/SheetModel.h"
#include "display/ui/CQxListCtrl.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

CSheetView::CSheetView(QWidget* parent)
    : QWidget(parent), m_model(new SheetModel(this)), m_list(new CQxListCtrl(this)),
      m_menu(new QMenu(this))
{
    m_list->setObjectName(QStringLiteral("list%1").arg(kListId));
    m_list->setModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    QAction* clear = m_menu->addAction(tr("清屏"));
    clear->setData(kClearScreenCommand);
    connect(clear, &QAction::triggered, this, &CSheetView::clearScreen);
    // With its own menu off, the list defers right-clicks to this widget, whose contextMenuEvent
    // pops the clear-screen menu.
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
}

CSheetView::~CSheetView() = default;

void CSheetView::addBatch(const TouchFrame& frame)
{
    // Redraw is suspended around the append so the new rows paint once, and then the list scrolls
    // to the newest row.
    m_list->suspendRedraw();
    m_model->addBatch(frame, m_kindFlags);
    m_list->resumeRedraw();
    m_list->scrollToLastRow();
}

void CSheetView::resetRun()
{
    m_model->reset();
}

void CSheetView::clearScreen()
{
    m_model->clearRows();
}

// Nothing is done at once, because addBatch already hands the current m_kindFlags to the model.
void CSheetView::kindToggled(int, bool) {}

void CSheetView::positionToggled(int, bool) {}

void CSheetView::setKindBit(int kind, bool on)
{
    // A kind outside 0..2 leaves the flags unchanged. Kind 2 turned off clears the bit of value 4,
    // so 7 becomes 3.
    if (kind < 0 || kind > 2)
        return;
    if (on)
        m_kindFlags |= 1 << kind;
    else
        m_kindFlags &= ~(1 << kind);
}

bool CSheetView::columnsBuilt() const
{
    return m_model->columnsBuilt();
}

int CSheetView::rowCount() const
{
    return m_model->rowCount();
}

void CSheetView::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
}

/*
 * Builds the scroll-display point-count dialog on the single-number form, bounded by the rules'
 * point limits.
 */
#include "display/ui/CSetPointDlg.h"

#include "display/DisplayDialogRules.h"

CSetPointDlg::CSetPointDlg(quint32 maxPoint, QWidget* parent)
    : NumberFieldDlg(tr("滚动显示数据最大个数设置"), tr("设置范围 200-100000。"), kFieldId,
                     DisplayDialogRules::kMinPoints, DisplayDialogRules::kMaxPoints, maxPoint,
                     parent)
{
}

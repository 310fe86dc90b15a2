/*
 * Builds the saved-rows limit dialog on the shared single-number form, bounded by the dialog
 * rules' limits and starting from the caller's current count.
 */
#include "display/ui/CMaxThDataCountDlg.h"

#include "display/DisplayDialogRules.h"

CMaxThDataCountDlg::CMaxThDataCountDlg(quint32 maxThDataCount, QWidget* parent)
    : NumberFieldDlg(tr("保存数据最大个数设置"),
                     tr("设置范围 0-100000000。\n"
                        "0 表示不保存数据；100000000 表示不限制保存数据的个数。\n"
                        "保存的数据越多，保存数据文件所需的时间越长。"),
                     kFieldId, DisplayDialogRules::kMinSavedRows, DisplayDialogRules::kMaxSavedRows,
                     maxThDataCount, parent)
{
    setMinimumWidth(380);
}

#pragma once

#include "display/ui/NumberFieldDlg.h"

// "保存数据最大个数设置": how many data rows a run keeps for saving (0..100000000).
// The opener stores the value ("Settings" / "MaxThDataCount") after OK.
class CMaxThDataCountDlg : public NumberFieldDlg
{
    Q_OBJECT
public:
    static constexpr int kFieldId = 3039;
    explicit CMaxThDataCountDlg(quint32 maxThDataCount, QWidget* parent = nullptr);
};

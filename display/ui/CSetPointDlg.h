#pragma once

#include "display/ui/NumberFieldDlg.h"

// "滚动显示数据最大个数设置": the points kept per series in scroll display (200..100000).
// The opener stores the value ("CWaveView" / "m_uiMaxPoint") after OK.
class CSetPointDlg : public NumberFieldDlg
{
    Q_OBJECT
public:
    static constexpr int kFieldId = 1073;
    explicit CSetPointDlg(quint32 maxPoint, QWidget* parent = nullptr);
};

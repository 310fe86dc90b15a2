#pragma once

#include "display/ui/CCellListCtrl.h"

// The sheet's list: the report list as it is, kept as its own class so the sheet can grow
// list-specific handling without touching the general control.
class CQxListCtrl : public CCellListCtrl
{
    Q_OBJECT
public:
    using CCellListCtrl::CCellListCtrl;
};

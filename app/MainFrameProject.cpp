// The main window's project commands on the configuration page.
#include "CMainFrame.h"

#include "app/CommandIds.h"

void CMainFrame::projectCommand(int id)
{
    (void)id;
}

bool CMainFrame::askSaveProjectBeforeExit()
{
    return true;
}

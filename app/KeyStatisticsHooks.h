#pragma once

#include "display/ui/KeyStatisticsView.h"

class ProjectPage;
class StatusPanes;

// The key statistics view's ties to the threshold editor, the project and the status bar.
KeyStatisticsView::Hooks keyStatisticsHooks(ProjectPage& page, const StatusPanes& panes);

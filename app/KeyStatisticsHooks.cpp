/*
 * Builds the callbacks the key statistics view uses to reach the threshold editor, the project and
 * the status bar. Each lambda captures the page and the panes by reference, so both must outlive
 * the returned hooks. The settings hook starts from the project record and lays the editor's typed
 * values over it only while the editor is debugging. The threshold hook writes into the editor,
 * and the run-info hook reads pane texts and project details.
 */
#include "app/KeyStatisticsHooks.h"

#include "app/CommandIds.h"
#include "app/StatusPanes.h"
#include "tuning/KeyDetectorSetup.h"
#include "tuning/Project.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"
#include "tuning/ui/ProjectPage.h"

#include <QLineEdit>

KeyStatisticsView::Hooks keyStatisticsHooks(ProjectPage& page, const StatusPanes& panes)
{
    KeyStatisticsView::Hooks hooks;
    hooks.settings = [&page] {
        // The grid's debounce counts (the record holds them with or without a project file)
        // and the editor's values as they stand.
        const KeyDetectorSettings base = KeyDetectorSetup::fromRecord(page.project().record());
        CTKTHRDlg* editor = page.thresholds()->dialog();
        // When the editor is not debugging, its text fields are ignored and the record's values
        // alone are used.
        if (!editor->debugging())
            return base;
        const ConfigMenu::Fingers fingers = editor->shownFingers();
        return KeyDetectorSetup::fromEditor(base, fingers, editor->touchRatioEdit()->text(),
                                            editor->secondEdit(0)->text());
    };
    hooks.applyThreshold = [&page](int channel, int value) {
        CTKTHRDlg* editor = page.thresholds()->dialog();
        // Every shown column for the channel gets the value. A channel with no shown column
        // changes nothing.
        for (int k = 0; k < editor->shownCount(); ++k) {
            if (editor->table().columns()[size_t(k)].channel == channel)
                editor->fingerEdit(k)->setText(QString::number(value));
        }
    };
    hooks.runInfo = [&page, &panes] {
        KeyReport::RunInfo info;
        info.source = panes.text(pane::Mode); // the run mode: live or a replayed file
        info.port = panes.text(pane::Connection);
        info.firmware = panes.text(pane::Firmware);
        const Project& project = page.project();
        // With no project open, the project and chip fields stay as the RunInfo default leaves
        // them.
        if (project.isOpen()) {
            info.project = project.path();
            // trimmed() drops the joining space when either name is empty.
            info.chip =
                (project.record().modelName() + QLatin1Char(' ') + project.record().packageName())
                    .trimmed();
        }
        return info;
    };
    return hooks;
}

/*
 * Owns the project tab's three panes (parameter grid, threshold editor and option view) and ties
 * them to one project. Their edit signals all lead to recordEdited. Mode, refresh and channel
 * calls are passed on to the panes. File and config operations are wrapped so each result is shown
 * through Prompt and reported as a bool. Finger values being edited are stored before saving or
 * exiting.
 */
#include "tuning/ui/ProjectPage.h"

#include "platform/Prompt.h"
#include "platform/Result.h"
#include "tuning/ConfigMenu.h"
#include "tuning/Project.h"
#include "tuning/ui/COptionView.h"
#include "tuning/ui/CPropertiesWnd.h"
#include "tuning/ui/CTKTHRDlg.h"
#include "tuning/ui/CTKTHRWnd.h"

namespace {

// Shows a result's message and reports whether it succeeded.
bool shown(const Result& result)
{
    Prompt::show(result);
    return result.ok();
}

} // namespace

// The panes are created without a parent; the destructor deletes any the main window has not
// reparented.
ProjectPage::ProjectPage(Project& project, QObject* parent)
    : QObject(parent), m_project(project), m_grid(new CPropertiesWnd(project)),
      m_thresholds(new CTKTHRWnd(project)), m_view(new COptionView(project))
{
    // The group count is set before the redraw, so the view redraws with the new count.
    connect(m_grid, &CPropertiesWnd::comboGroupsChanged, m_view, [this](int groups) {
        m_view->setGroupCount(groups);
        m_view->redrawFromRecord();
    });
    connect(m_grid, &CPropertiesWnd::recordEdited, this, &ProjectPage::recordEdited);
    connect(m_thresholds->dialog(), &CTKTHRDlg::recordEdited, this, &ProjectPage::recordEdited);
    connect(m_view, &COptionView::assignmentChanged, this, &ProjectPage::recordEdited);
    connect(m_view, &COptionView::debugBaudChanged, this, &ProjectPage::recordEdited);
}

ProjectPage::~ProjectPage()
{
    // Widgets the main window did not adopt are ours.
    for (QWidget* w : {static_cast<QWidget*>(m_grid), static_cast<QWidget*>(m_thresholds),
                       static_cast<QWidget*>(m_view)})
        if (w && !w->parent())
            delete w;
}

CPropertiesWnd* ProjectPage::grid() const
{
    return m_grid;
}

CTKTHRWnd* ProjectPage::thresholds() const
{
    return m_thresholds;
}

COptionView* ProjectPage::optionView() const
{
    return m_view;
}

void ProjectPage::setBaudRates(const QStringList& rates)
{
    m_view->setBaudRates(rates);
}

void ProjectPage::setDebugMode(bool debugging)
{
    m_thresholds->setDebugMode(debugging);
}

void ProjectPage::refresh()
{
    // Package and VD options are refilled before the values are written into the rows.
    m_grid->refillPackageOptions();
    m_grid->refillVdOptions();
    m_grid->fillFromRecord();
    m_thresholds->refresh();
    m_view->redrawFromRecord();
}

void ProjectPage::showTargetChannels(const TouchFrame& frame)
{
    m_thresholds->showTargetChannels(frame);
}

void ProjectPage::markReportedChannels(const TouchFrame& frame)
{
    m_thresholds->markReportedChannels(frame);
}

void ProjectPage::loadImported(const ImportedConfig& imported)
{
    m_thresholds->loadImported(imported);
}

bool ProjectPage::importConfig()
{
    // The import starts from the previous import, if any, on a copy; m_imported changes only when
    // the import succeeds.
    ImportedConfig imported = m_imported.value_or(ImportedConfig());
    if (!shown(ConfigMenu::importConfig(m_project.chip(), imported)))
        return false;
    m_imported = imported;
    loadImported(imported);
    return true;
}

bool ProjectPage::exportConfig()
{
    // The export uses the form's shown fingers, which takes the typed values in first, plus the
    // last successful import or null.
    return shown(ConfigMenu::exportConfig(m_project.chip(), m_thresholds->dialog()->shownFingers(),
                                          m_imported ? &*m_imported : nullptr));
}

int ProjectPage::shownChannelCount() const
{
    return m_thresholds->shownChannelCount();
}

void ProjectPage::storeFingerValues()
{
    m_thresholds->storeFingerValues();
}

bool ProjectPage::newProject()
{
    return shown(m_project.newProject());
}

bool ProjectPage::openProject()
{
    return shown(m_project.openProject());
}

bool ProjectPage::save()
{
    storeFingerValues();
    return shown(m_project.save());
}

bool ProjectPage::saveAs()
{
    storeFingerValues();
    return shown(m_project.saveAs());
}

void ProjectPage::close()
{
    shown(m_project.close());
}

bool ProjectPage::confirmExit()
{
    // Typed finger values are stored even when no project is open.
    storeFingerValues();
    if (!m_project.isOpen())
        return true;
    // Yes exits only if the save succeeds; No exits without saving; any other answer keeps the
    // program running.
    switch (Prompt::question(tr("是否保存并退出程序"), Prompt::Buttons::YesNoCancel, tr("提示"))) {
    case Prompt::Answer::Yes:
        return shown(m_project.save()); // a failed save keeps the program (and the work) alive
    case Prompt::Answer::No:
        return true;
    default:
        return false;
    }
}

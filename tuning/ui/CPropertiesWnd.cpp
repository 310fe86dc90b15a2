/*
 * Shows the project's tuning parameters in a property grid and routes every grid edit through the
 * project's rules. The constructor creates one grid property per parameter row, group by group,
 * and keeps each row's property id in m_ids. Grid edits arrive in onPropertyChanged, which asks
 * the project to store the value. On refusal it puts the stored text back; on success it refreshes
 * the time rows and emits signals. The project's chipChanged, timeClamped and recordChanged
 * signals feed fillFromRecord, which rewrites all rows with m_filling set so that its own setValue
 * calls are not taken as user edits.
 */
#include "tuning/ui/CPropertiesWnd.h"

#include "platform/Prompt.h"
#include "tuning/GridRows.h"
#include "tuning/Project.h"
#include "tuning/ui/PropertyGrid.h"

#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

using namespace ProjectRules;

namespace {

// Any editor kind other than Choice or Spin gets a typed text editor.
PropertyGrid::Editor gridEditor(GridRows::Editor e)
{
    switch (e) {
    case GridRows::Editor::Choice:
        return PropertyGrid::Editor::Choice;
    case GridRows::Editor::Spin:
        return PropertyGrid::Editor::Spin;
    default:
        return PropertyGrid::Editor::Typed;
    }
}

} // namespace

CPropertiesWnd::CPropertiesWnd(Project& project, QWidget* parent)
    : QWidget(parent), m_project(project), m_grid(new PropertyGrid(this))
{
    setObjectName(QStringLiteral("CPropertiesWnd"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // Counts are read once here, only for the initial help texts; showTimeRows renews them later.
    const Counts counts = m_project.counts();
    for (const GridRows::Group& group : GridRows::groups()) {
        // Each row's property goes into the group just added, so m_ids[row] holds a grid id for
        // every row listed in GridRows::groups().
        const int g = m_grid->addGroup(group.caption);
        for (int row : group.rows)
            m_ids[row] = m_grid->addProperty(
                g, label(row), GridRows::valueText(row, m_project.record(), m_project.catalogue()),
                helpText(row, counts), gridEditor(GridRows::editorOf(row)),
                GridRows::options(row, m_project.catalogue(), m_project.chip()),
                GridRows::spinMin(row), GridRows::spinMax(row));
    }
    m_grid->expandAll();

    connect(m_grid, &PropertyGrid::propertyChanged, this, &CPropertiesWnd::onPropertyChanged);
    // m_freshValues makes the next fillFromRecord take the rows it writes as the reference for the
    // grid's modified marks.
    connect(&m_project, &Project::chipChanged, this, [this] {
        refillPackageOptions();
        refillVdOptions();
        m_freshValues = true;
    });
    // Clamps are collected until the next fillFromRecord, which marks the rows and empties the
    // list.
    connect(&m_project, &Project::timeClamped, this,
            [this](const ProjectRules::Clamp& clamp) { m_clamped.append(clamp); });
    connect(&m_project, &Project::recordChanged, this, &CPropertiesWnd::fillFromRecord);
}

QString CPropertiesWnd::rowValue(int row) const
{
    return m_grid->value(m_ids[row]);
}

QString CPropertiesWnd::rowHelp(int row) const
{
    return m_grid->description(m_ids[row]);
}

QStringList CPropertiesWnd::rowOptions(int row) const
{
    return m_grid->options(m_ids[row]);
}

bool CPropertiesWnd::editRow(int row, const QString& text)
{
    // The range check must come before rowValue, which indexes m_ids unchecked.
    if (row < 0 || row >= ParameterCount)
        return false;
    // An unchanged text is reported as stored without going through the rules.
    if (text == rowValue(row))
        return true; // nothing changes
    // onPropertyChanged sets m_lastStored when the commit reaches it; if no change notification
    // arrives, the call reports false.
    m_lastStored = false;
    m_grid->commit(m_ids[row], text);
    return m_lastStored;
}

void CPropertiesWnd::fillFromRecord()
{
    // While m_filling is set, onPropertyChanged ignores the grid's change notifications caused by
    // the setValue calls below.
    m_filling = true;
    m_grid->setOptions(m_ids[ModelRow], m_project.catalogue().modelNames());
    for (int row = 0; row < ParameterCount; ++row)
        m_grid->setValue(m_ids[row],
                         GridRows::valueText(row, m_project.record(), m_project.catalogue()));
    showTimeRows(m_project.counts());
    // A device file was read (new, open, close, another chip): what the rows show now is
    // what later edits are marked against.
    if (m_freshValues)
        m_grid->resetOriginalValues();
    m_freshValues = false;
    // A clamped row the user has not modified gets the pre-clamp value as its original, so it
    // shows as changed. For example, with before = 120 and 100 now stored, the original is "120"
    // and the shown text is "100". Rows the user already modified keep their own original.
    for (const Clamp& clamp : std::as_const(m_clamped))
        if (!m_grid->isModified(m_ids[clamp.row]))
            m_grid->setOriginalValue(m_ids[clamp.row], QString::number(clamp.before));
    m_clamped.clear();
    m_filling = false;
}

void CPropertiesWnd::refillPackageOptions()
{
    m_grid->setOptions(m_ids[PackageRow], m_project.catalogue().packageOptions());
    m_grid->setValue(m_ids[PackageRow], m_project.catalogue().currentPackage());
}

void CPropertiesWnd::refillVdOptions()
{
    m_grid->setOptions(m_ids[VdRow], vdOptionsFor(m_project.chip().series));
}

Counts CPropertiesWnd::recompute()
{
    // The project's recompute announces the record, which fills the rows.
    return m_project.recompute();
}

Counts CPropertiesWnd::counts() const
{
    return m_project.counts();
}

void CPropertiesWnd::showTimeRows(const Counts& counts)
{
    // Only these four time rows depend on the counts, so only their values and help texts are
    // renewed after an edit.
    for (int row : {ShortKeyRow, LongKeyRow, OverZeroRow, OverLowRow}) {
        m_grid->setValue(m_ids[row],
                         GridRows::valueText(row, m_project.record(), m_project.catalogue()));
        m_grid->setDescription(m_ids[row], helpText(row, counts));
    }
}

void CPropertiesWnd::onPropertyChanged(int id, const QString& text, const QString& oldText)
{
    if (m_filling)
        return;
    // The row is found from the property's label; properties that match no row are ignored.
    const int row = rowOfLabel(m_grid->name(id));
    if (row < 0)
        return;
    EditResult result;
    // The result starts as failed, so a text that editValue cannot turn into a value is refused
    // with no store attempt.
    result.fail(); // a text that is no value of the row is refused without a word
    if (row == ModelRow) {
        result = m_project.selectModel(text);
    } else if (row == PackageRow) {
        result = m_project.selectPackage(text);
    } else if (const std::optional<uint32_t> value = GridRows::editValue(row, text)) {
        result = m_project.edit(row, *value);
    }
    Prompt::show(result);
    m_lastStored = result.ok();
    // On refusal, model and package rows (those up to PackageRow) get back the previous text.
    // Other rows get the record's value text.
    if (!result.ok()) {
        // The row shows what is stored again.
        m_grid->setValue(id, row <= PackageRow ? oldText
                                               : GridRows::valueText(row, m_project.record(),
                                                                     m_project.catalogue()));
        return;
    }
    // Numeric rows are rewritten from the record, so the shown text matches what was stored rather
    // than what was typed.
    if (row > PackageRow) {
        m_grid->setValue(id, GridRows::valueText(row, m_project.record(), m_project.catalogue()));
        showTimeRows(m_project.counts());
    }
    // A negative comboGroupCount means the edit did not change the key mode.
    if (result.comboGroupCount >= 0)
        emit comboGroupsChanged(result.comboGroupCount);
    emit recordEdited();
}

void CPropertiesWnd::expandAll()
{
    m_grid->expandAll();
}

void CPropertiesWnd::setAlphabetic(bool alphabetic)
{
    m_grid->setAlphabetic(alphabetic);
}

void CPropertiesWnd::applyScreenScale()
{
    // Nothing happens while the widget has no screen; showEvent calls this again once it is shown.
    if (const QScreen* s = screen())
        m_grid->setDescriptionRows(
            GridRows::descriptionRows(s->logicalDotsPerInchX(), s->logicalDotsPerInchY()));
}

void CPropertiesWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The name column width is derived from the grid's new width after the base resize.
    m_grid->setNameColumnWidth(GridRows::nameColumnWidth(m_grid->width()));
}

void CPropertiesWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyScreenScale();
    m_grid->setNameColumnWidth(GridRows::nameColumnWidth(m_grid->width()));
}

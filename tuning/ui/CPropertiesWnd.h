#pragma once

#include "tuning/ProjectRules.h"

#include <QWidget>
#include <array>

class Project;
class PropertyGrid;

// The parameter grid pane: the seventeen tuning parameters of the project in six groups.
// Every edit goes through the project's rules; a refused value has its message shown and
// the row shows the stored value again. The pane follows the project by itself (its
// chipChanged and recordChanged signals); the main window puts it in a dock and shows it
// while the project tab is active.
class CPropertiesWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CPropertiesWnd(Project& project, QWidget* parent = nullptr);

    PropertyGrid* grid() const { return m_grid; }
    // Grid property of parameter row 0 … 16.
    int propertyId(int row) const { return m_ids[row]; }

    // Shown text, help text and options of a parameter row.
    QString rowValue(int row) const;
    QString rowHelp(int row) const;
    QStringList rowOptions(int row) const;

    // What a user's edit of a row does: the text goes through the rules exactly as if
    // committed in the row's editor. Returns whether it was stored.
    bool editRow(int row, const QString& text);

    // Rows from the record: model and package, numbers and option texts; help texts of
    // rows 6 … 9 with their maxima (counts without clamping).
    void fillFromRecord();
    // Options of the package row (current model) and the VD row (chip series).
    void refillPackageOptions();
    void refillVdOptions();
    // Counts with clamping after the pin assignment changed; the rows follow.
    ProjectRules::Counts recompute();
    // Counts for code generation (no clamping).
    ProjectRules::Counts counts() const;

    void expandAll();
    void setAlphabetic(bool alphabetic);

signals:
    // A grid edit was stored in the record.
    void recordEdited();
    // The key mode changed: the project view shows this many combination groups and
    // redraws from the record.
    void comboGroupsChanged(int groups);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onPropertyChanged(int id, const QString& text, const QString& oldText);
    void showTimeRows(const ProjectRules::Counts& counts);
    void applyScreenScale();

    Project& m_project;
    PropertyGrid* m_grid;
    std::array<int, ProjectRules::ParameterCount> m_ids{};
    bool m_filling = false;
    bool m_lastStored = false;
    bool m_freshValues = false;
    // Time rows a recompute rewrote, with the value they had: shown as changed from it
    // even when the rows' reference values are renewed (a chip change).
    QList<ProjectRules::Clamp> m_clamped;
};

#pragma once

#include "tuning/ConfigImport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class COptionView;
class CPropertiesWnd;
class CTKTHRWnd;
class Project;
class QWidget;
struct ImportedConfig;
struct TouchFrame;

// The project page around one project object: the parameter grid, the threshold editor
// and the pin assignment view, wired to each other and to the project. The main window
// creates one, docks grid() and thresholds(), puts optionView() on the project tab and
// calls the methods below from its commands and tab switch.
//
// What follows the project by itself: a device file read (re-lay the pins, refill the
// package and VD options) and every announced record (fill the grid, show the record's
// channels in the threshold editor, redraw the pin view). A pin drop rebuilds and
// recomputes the record; a key-mode edit sets the pin view's combination groups.
class ProjectPage : public QObject
{
    Q_OBJECT

public:
    // The widgets get no parent: the main window adopts them (docks, tab).
    explicit ProjectPage(Project& project, QObject* parent = nullptr);
    ~ProjectPage() override;

    CPropertiesWnd* grid() const;
    CTKTHRWnd* thresholds() const;
    COptionView* optionView() const;
    Project& project() const { return m_project; }

    // The settings file's baud rates for the pin view's baud box.
    void setBaudRates(const QStringList& rates);

    // Outer tab switch: the threshold editor in debugging (true) or project mode.
    void setDebugMode(bool debugging);
    // Everything from the record again (after start-up).
    void refresh();

    // The run: the first decoded frame shows the target's channels, a re-read channel
    // list marks them (debugging mode).
    void showTargetChannels(const TouchFrame& frame);
    void markReportedChannels(const TouchFrame& frame);
    // After a header import.
    void loadImported(const ImportedConfig& imported);
    // The menu "配置文件": 导入配置 (the header's thresholds into the threshold editor;
    // true when imported, the caller announces it) and 导出配置 (the editor's finger values
    // back into a header). Both ask for the Keil project.
    bool importConfig();
    bool exportConfig();

    // Channels the threshold editor shows (code generation checks for at least one).
    int shownChannelCount() const;
    // Before generating code: the finger values being edited go into the record.
    void storeFingerValues();

    // The project commands through the project object (dialogs through the chooser).
    // Saving first takes the finger value being edited. Each shows what the command has
    // to say and returns whether it did its work.
    bool newProject();
    bool openProject();
    bool save();
    bool saveAs();
    void close();
    // Closing the main window: "是否保存并退出程序" (caption "提示", Yes/No/Cancel) while a
    // project is open. Returns whether the program may close.
    bool confirmExit();

signals:
    // The record was changed by an edit on the page (grid, thresholds, pins, baud box).
    void recordEdited();

private:
    Project& m_project;
    // Guarded: the main window may delete an adopted widget before the page goes.
    QPointer<CPropertiesWnd> m_grid;
    QPointer<CTKTHRWnd> m_thresholds;
    QPointer<COptionView> m_view;
    // What the last 导入配置 read: its second thresholds and hysteresis go back on export.
    std::optional<ImportedConfig> m_imported;
};

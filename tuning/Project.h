#pragma once

#include "platform/Result.h"
#include "tuning/ChipCatalogue.h"
#include "tuning/ChipDescription.h"
#include "tuning/ProjectFile.h"
#include "tuning/ProjectRecord.h"
#include "tuning/ProjectRules.h"

#include <QObject>
#include <QString>

class CLogFile;

// The current touch project of the main frame: the record, the chip catalogue and the
// current chip description, the project file with its held handle, and the project
// commands (new, open, save, save as, close). Widget-free: dialogs go through the chooser
// service; what the user should read comes back in each command's result, for the window
// to show; the windows follow the signals.
class Project : public QObject
{
    Q_OBJECT

public:
    static inline const QString Extension = QStringLiteral("qxtk");

    // moduleDir ends with '/'; device files are read from moduleDir + "Device/".
    // log may be null (no log lines are written then).
    explicit Project(const QString& moduleDir, CLogFile* log = nullptr, QObject* parent = nullptr);

    ChipCatalogue& catalogue() { return m_catalogue; }
    const ChipCatalogue& catalogue() const { return m_catalogue; }
    const ChipDescription& chip() const { return m_chip; }
    ProjectRecord& record() { return m_record; }
    const ProjectRecord& record() const { return m_record; }

    // Start-up: scan Device/, select model 0 and its first package, reset the record.
    void buildCatalogue();
    // Reads the device file of the current model and package ("读取DEV文件:" in the log;
    // "找不到文件：" and no change when it is missing). With loadDefaults the device's
    // option defaults land in record slots 2 … 18. Fails when the file was not read.
    Result readDeviceFile(bool loadDefaults);

    // The project commands; each fails when cancelled (no text) or when it could not do
    // its work (with the reason). A command that worked may still carry a text to show.
    Result newProject();
    Result openProject();
    // Open without a dialog (command line, tools). hold = false neither locks nor keeps the
    // file (a tool that only reads it may run while Quillon has the project open).
    Result openPath(const QString& path, bool hold = true);
    Result save();
    Result saveAs();
    Result close();
    bool isOpen() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }           // full path of the project file
    const QString& fileName() const { return m_fileName; }   // "name.qxtk"
    const QString& extension() const { return m_extension; } // "qxtk"
    const QString& title() const { return m_title; }         // "name"
    QString folder() const;                                  // folder of the project file
    bool holdsFile() const { return m_file.holds(); }

    // The link baud rate of the settings and the port dialog: record slot 41 holds it, and
    // every new or saved project stores it. Opening a project takes the file's rate only
    // when it is a usable one (isValidLinkBaud).
    void setLinkBaud(int baud);
    int linkBaud() const { return m_linkBaud; }
    static bool isValidLinkBaud(int baud) { return baud > 0; }

    void setAppTitle(const QString& title);
    // App title, then "-" and the project path while a project is open.
    QString windowTitle() const;

    // Grid edits (rows 2 … 16): applies the rule and returns the outcome (a refusal with
    // its message) so the grid can restore the row.
    ProjectRules::EditResult edit(int row, uint32_t value);
    // Grid rows 0 and 1: another model (its first package) or package; the device file
    // is read again with defaults and the pin assignment follows the wiring (PinRemap).
    // Refused with a message while no project is open.
    ProjectRules::EditResult selectModel(const QString& model);
    ProjectRules::EditResult selectPackage(const QString& package);

    // Counts without clamping (opening a project, code generation).
    ProjectRules::Counts counts() const { return ProjectRules::computeCounts(m_record); }
    // Counts with clamping (after the pin assignment changes); emits recordChanged.
    ProjectRules::Counts recompute();

signals:
    void modelShown(const QString& model);   // status bar model pane
    void chipChanged();                      // device file read: re-lay pins, refill options
    void recordChanged();                    // fill grid, threshold editor, redraw pin view
    void titleChanged(const QString& title); // window title
    void linkBaudShown(int baud);            // status bar baud pane (opened project)
    // A recompute rewrote a time row (also written to the log).
    void timeClamped(const ProjectRules::Clamp& clamp);

private:
    // The chosen path; fails without a text when cancelled.
    ResultWith<QString> chooseFile(bool save);
    void setPath(const QString& path);
    void storeNames(ProjectRecord& record) const;
    void logInfo(const QString& text);
    void logError(const QString& text);
    void announceOpened();
    void announceClamps(const QList<ProjectRules::Clamp>& clamped);
    // Another model or package is current: read its device file with defaults and move
    // the pin assignment over, telling the user what could not follow.
    ProjectRules::EditResult changeChip();

    QString m_moduleDir;
    CLogFile* m_log = nullptr;
    ChipCatalogue m_catalogue;
    ChipDescription m_chip;
    ProjectRecord m_record;
    ProjectFile m_file;
    QString m_appTitle;
    QString m_path;
    QString m_fileName;
    QString m_extension;
    QString m_title;
    int m_linkBaud = 1000000;
};

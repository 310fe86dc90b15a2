#pragma once

#include "platform/Result.h"
#include "platform/Shell.h"
#include "tuning/HeaderRewriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ProjectRecord;
struct ChipDescription;
namespace ProjectRules {
struct Counts;
}

// Turns the open touch project into a Keil firmware project: copies the chip's demo
// project into a folder named after the project beside the project file, rewrites the
// #define lines of its four configuration headers with the project's values and opens
// the Keil project. Every message goes through the prompt service.
namespace ConfigGenerator {

struct Job
{
    QString projectPath; // the .qxtk file; empty when no project is open
    const ProjectRecord* record = nullptr;
    const ChipDescription* chip = nullptr;
    QString moduleDir;           // the program's folder, ending in '/'
    QString package;             // current package: how many pins the pin slots may name
    int shownChannels = 0;       // channels the threshold editor shows
    bool openKeilProject = true; // the command line leaves it closed
    Shell::Progress progress;    // progress of the demo copy (may be empty)
};

// Where everything goes, all absolute and checked to stay below their folders.
struct Targets
{
    QString projectFolder; // folder of the project file + "/" + project title
    QString demoSource;    // moduleDir + "Demo/" + PROJ_NAME
    QString demoCopy;      // projectFolder + "/" + PROJ_NAME
    QString auxiliary;     // the four headers; empty when the device file names none
    QString uartDebug;
    QString sys;
    QString config;
    QString uvproj;
};

// Forms the targets; a device-file path that would lead outside its folder gives the
// message to show instead.
struct TargetsOrError
{
    Targets targets;
    QString error;
};
TargetsOrError targets(const QString& projectPath, const ChipDescription& chip,
                       const QString& moduleDir);

// Value texts.
// "\t\t{a,\tb}" with the touch channels of the group's two pins, "\t\t{0,\t\t0}" without pins.
QString pairText(const ProjectRecord& record, const ChipDescription& chip, int group);
// "#define TouchUartDebugLib_TXD_P<port>_<bit>" for the transmit pin; nothing when no pin
// (or a pin without a port) is assigned, and the demo's line is then kept.
std::optional<QString> transmitLine(const ProjectRecord& record, const ChipDescription& chip);
// Array text of the first TKSUM values of a per-channel table (at most 36).
QString channelArrayText(const ChipDescription& chip, const std::function<int(int)>& valueOf);

// The rewrite requests of the macro table in order (without the transmit line).
QList<RewriteRequest> requests(const ProjectRecord& record, const ChipDescription& chip,
                               const ProjectRules::Counts& counts, const Targets& targets);

// What a finished generation wrote.
struct Report
{
    QString folder;           // the project folder written
    QStringList changedFiles; // headers whose content changed, relative to the folder
    bool keilOpened = false;
};

// Runs the whole command: the channel and project checks, the record check (a record that
// breaks a rule of the grid, the threshold editor or the package is refused with that
// rule's message before anything is copied), the demo copy, every rewrite request in table
// order, the Keil project is opened and the folder and changed files are shown. The window
// calling it lets the threshold editor store its finger values into the record first.
// Succeeds when the copy and every rewrite succeeded (a failed request is reported and the
// others still run). The texts come back for the caller to show: the refusal, the copy and
// rewrite failures, then the summary of a finished run and the Keil project that could not
// be opened.
Result generate(const Job& job, Report* report = nullptr);

// The text shown after a successful generation.
QString summary(const Report& report);

} // namespace ConfigGenerator

#include "CliCommands.h"

#include "platform/ModuleDir.h"
#include "tuning/ConfigGenerator.h"
#include "tuning/Project.h"

#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {

// Prints what an operation has to say to stderr; true when it did its work.
bool printed(const Result& result)
{
    for (const QString& text : result.texts())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return result.ok();
}

} // namespace

// Regenerates the firmware configuration of a saved project without a display, so a
// firmware build can take its headers from a checked-in project file. Messages go to
// stderr; the Keil project is not opened.
int cliGenerate(const QStringList& args)
{
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: quillon-cli generate PROJECT.qxtk\n");
        return 2;
    }
    const QString moduleDir = ModuleDir::path();
    Project project(moduleDir);
    project.buildCatalogue();
    // Reading only: no lock, so generation runs while the program has the project open.
    if (!printed(project.openPath(QFileInfo(args.first()).absoluteFilePath(), false)))
        return 1;
    // Generating from defaults of some other chip would write wrong headers: stop instead.
    if (!QFileInfo(project.catalogue().deviceFilePath(moduleDir)).isFile())
        return 1;

    ConfigGenerator::Job job;
    job.projectPath = project.path();
    job.record = &project.record();
    job.chip = &project.chip();
    job.moduleDir = moduleDir;
    job.package = project.catalogue().currentPackage();
    job.shownChannels = int(project.record().enabledChannels().size());
    job.openKeilProject = false;
    // A terminal sees the copy count move; a log gets one line when the copy is done.
    const bool terminal = isatty(STDERR_FILENO);
    job.progress = [terminal](int done, int total) {
        if (terminal)
            std::fprintf(stderr, "\rcopying demo project: %d/%d", done, total);
        if (done >= total && terminal)
            std::fputs("\n", stderr);
        else if (done >= total)
            std::fprintf(stderr, "copied demo project: %d files\n", total);
        return true;
    };
    if (!printed(ConfigGenerator::generate(job)))
        return 1;
    const QFileInfo file(project.path());
    std::printf("%s\n",
                qPrintable(file.absolutePath() + QLatin1Char('/') + file.completeBaseName()));
    return 0;
}

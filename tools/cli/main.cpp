/*
 * Dispatches the command-line tool's first argument to one of the entries in kCommands, each
 * holding a name, an entry function, a usage line and help text. main creates a GUI application
 * only when --report appears among the arguments. It then installs the UI language and handles, in
 * order, --version, general help, per-command help and unknown names. Only after these checks does
 * it call the chosen command's run function with the remaining arguments. Exit status 2 marks
 * missing or unknown arguments, matching the statuses the help texts list.
 */
#include "CliCommands.h"
#include "data/AppProfile.h"
#include "platform/ModuleDir.h"
#include "platform/UiLanguage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

// One table entry. run receives the arguments that follow the command name, and its return value
// becomes the process exit status.
struct Command
{
    const char* name;
    int (*run)(const QStringList&);
    const char* usage;
    const char* help; // what it does, its options, an example and its exit statuses
};

// The order here is the order of the usage listing; lookup by name takes the first match.
const Command kCommands[] = {
    {"ports", cliPorts, "ports",
     "Lists the serial ports by COM number: number, device and name, one a line.\n"
     "\n"
     "example:\n"
     "  quillon-cli ports\n"
     "\n"
     "exit status: 0 listed (also when there is none), 2 wrong arguments\n"},
    {"record", cliRecord,
     "record [--port N] [--baud B] [--power 0|1|2] (--seconds S | --samples K) "
     "[--max-rows M] [--analyze] --out FILE.csv",
     "Runs a debugging session on a port and writes the samples as a CSV data file.\n"
     "\n"
     "  --port N        COM port number (default: the one the program last used)\n"
     "  --baud B        link baud rate (default: the settings file's)\n"
     "  --power 0|1|2   target supply: 0 = 3.3 V, 1 = 5.0 V, 2 = external\n"
     "  --seconds S     record for S seconds from the connection, or\n"
     "  --samples K     record K samples\n"
     "  --max-rows M    keep only the newest M rows\n"
     "  --out FILE.csv  the data file to write (replaced only when the run is saved whole)\n"
     "  --analyze       print the key statistics of the saved file (as analyze does)\n"
     "\n"
     "Progress is shown on a terminal, never in a pipe. Ctrl+C ends the run early and saves\n"
     "what was recorded.\n"
     "\n"
     "example:\n"
     "  quillon-cli record --port 3 --seconds 60 --out keys.csv\n"
     "\n"
     "exit status: 0 recorded and saved, 1 the link failed or the file could not be written\n"
     "(rows recorded before a link failure are still saved), 2 wrong arguments, 3 the port\n"
     "cannot be used: no permission (join the dialout group) or held by another program\n"},
    {"replay", cliReplay, "replay [--no-pause] FILE.csv",
     "Plays a CSV data file as the program's replay does and prints its lines as replayed.\n"
     "\n"
     "  --no-pause      play the batches without the pause between them\n"
     "\n"
     "example:\n"
     "  quillon-cli replay --no-pause keys.csv > copy.csv\n"
     "\n"
     "exit status: 0 played, 1 the file cannot be opened or is not a data file, 2 wrong "
     "arguments\n"},
    {"generate", cliGenerate, "generate PROJECT.qxtk",
     "Writes the firmware configuration of a saved project: the demo project is copied beside\n"
     "the project file (once) and its configuration headers are rewritten. Prints the folder.\n"
     "\n"
     "example:\n"
     "  quillon-cli generate ~/work/panel.qxtk\n"
     "\n"
     "exit status: 0 generated, 1 the project or a header could not be read or written,\n"
     "2 wrong arguments\n"},
    {"analyze", cliAnalyze,
     "analyze FILE.csv [--project P.qxtk] [--min-snr X] [--json] [--report OUT.pdf]",
     "Prints per key of a CSV data file: baseline, noise (peak-to-peak and RMS), signal, SNR,\n"
     "verdict, touches, threshold, suggested threshold and how close untouched Differ came to\n"
     "the threshold. A touch is found on Differ with the project's thresholds, confirm and\n"
     "release ratios and debounce counts (without a project: 200, 60 %, 50 %, 3, 3).\n"
     "\n"
     "  --project P     the project file whose values detect touches\n"
     "  --min-snr X     SNR a key needs to pass (default 5)\n"
     "  --json          one JSON object instead of the table\n"
     "  --report OUT    also write the tuning report (PDF): particulars, the table and a plot\n"
     "                  of Differ per key with its threshold and release level\n"
     "\n"
     "example:\n"
     "  quillon-cli analyze keys.csv --project panel.qxtk --json\n"
     "\n"
     "exit status: 0 every touched key passes, 1 a key fails, 2 a bad file, project or\n"
     "arguments, or a report that could not be written\n"},
};

// Lists every usage line and then the version and help forms. It goes to stderr when the arguments
// were wrong and to stdout when help was asked for.
void printUsage(FILE* out)
{
    std::fprintf(out, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(out, "  quillon-cli %s\n", c.usage);
    std::fprintf(out, "  quillon-cli --version\n"
                      "  quillon-cli COMMAND --help\n");
}

void printHelp(const Command& c)
{
    // Each help text already ends with a newline, so none is added after it.
    std::printf("usage: quillon-cli %s\n\n%s", c.usage, c.help);
}

// The flag counts at any position, so "record --port 3 --help" shows the help instead of running.
bool asksForHelp(const QStringList& args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

} // namespace

int main(int argc, char* argv[])
{
    // The report draws text, which needs Qt's GUI side: on the offscreen platform, so the
    // command stays headless.
    bool drawsReport = false;
    // Scans the raw argv before any application exists, because the platform must be chosen before
    // QGuiApplication is constructed. Any argument equal to --report counts, even one given as
    // another option's value.
    for (int i = 1; i < argc; ++i)
        drawsReport = drawsReport || qstrcmp(argv[i], "--report") == 0;
    if (drawsReport)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only one application object may exist, so its type is chosen here and the unique_ptr owns it
    // until main returns.
    const std::unique_ptr<QCoreApplication> app(drawsReport ? new QGuiApplication(argc, argv)
                                                            : new QCoreApplication(argc, argv));
    // The messages follow the program's language (the profile's choice, else the desktop's).
    UiLanguage::install(*app,
                        AppProfile().getString(QString::fromLatin1(UiLanguage::kProfileSection),
                                               QString::fromLatin1(UiLanguage::kProfileKey), {}),
                        ModuleDir::path() + QStringLiteral("Dll"));
    // Drops the program name; what remains starts with the command name.
    QStringList args = app->arguments().mid(1);
    // No command at all is a usage error.
    if (args.isEmpty()) {
        printUsage(stderr);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--version") || name == QLatin1String("-V")) {
        std::printf("quillon-cli %s\n", QUILLON_VERSION);
        return 0;
    }
    // "help COMMAND" prints that command's help. "help" alone prints the overview and returns 0;
    // with an unknown word it prints the same overview but returns 2, so "help foo" exits 2.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help")) {
        for (const Command& c : kCommands) {
            if (!args.isEmpty() && args.first() == QLatin1String(c.name)) {
                printHelp(c);
                return 0;
            }
        }
        std::printf("quillon-cli %s: the headless front end of Quillon.\n\n", QUILLON_VERSION);
        printUsage(stdout);
        return args.isEmpty() ? 0 : 2;
    }
    // Per-command --help is handled before run, so a command never sees that flag.
    for (const Command& c : kCommands) {
        if (name == QLatin1String(c.name)) {
            if (asksForHelp(args)) {
                printHelp(c);
                return 0;
            }
            return c.run(args);
        }
    }
    // An unknown name is reported on stderr together with the usage, and the exit status is 2.
    std::fprintf(stderr, "quillon-cli: unknown command %s\n", qPrintable(name));
    printUsage(stderr);
    return 2;
}

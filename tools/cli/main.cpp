#include "CliCommands.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct Command
{
    const char* name;
    int (*run)(const QStringList&);
    const char* usage;
};

const Command kCommands[] = {
    {"ports", cliPorts, "ports"},
    {"record", cliRecord,
     "record [--port N] [--baud B] [--power 0|1|2] (--seconds S | --samples K) "
     "[--max-rows M] --out FILE.csv"},
    {"replay", cliReplay, "replay [--no-pause] FILE.csv"},
    {"generate", cliGenerate, "generate PROJECT.qxtk"},
};

int usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(stderr, "  quillon-cli %s\n", c.usage);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    if (name == QLatin1String("--version") || name == QLatin1String("-V")) {
        std::printf("quillon-cli %s\n", QUILLON_VERSION);
        return 0;
    }
    for (const Command& c : kCommands) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    return usage();
}

#include "CliCommands.h"

#include <cstdio>

int cliPorts(const QStringList&)
{
    std::fprintf(stderr, "quillon-cli: this command is not built yet\n");
    return 1;
}

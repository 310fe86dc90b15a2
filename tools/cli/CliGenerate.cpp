#include "CliCommands.h"

#include <cstdio>

int cliGenerate(const QStringList&)
{
    std::fprintf(stderr, "quillon-cli: this command is not built yet\n");
    return 1;
}

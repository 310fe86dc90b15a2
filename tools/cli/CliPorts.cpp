/*
 * Lists each port qxEnumeratePorts returns as a tab-separated line of COM number, device path and
 * friendly name; any argument gives status 2.
 */
#include "CliCommands.h"

#include "support/PortDiscovery.h"

#include <cstdio>

int cliPorts(const QStringList& args)
{
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: quillon-cli ports\n");
        return 2;
    }
    for (const QXPortInfo& port : qxEnumeratePorts())
        std::printf("COM%u\t%s\t%s\n", port.number, port.devicePath.c_str(),
                    port.friendlyName.c_str());
    return 0;
}

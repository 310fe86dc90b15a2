#pragma once
// The qxsim program's command line and its line-based control (stdin and --at).

#include "tools/qxsim/Simulator.h"

#include <string>
#include <vector>

namespace qxsim {

struct ScheduledControl
{
    int64_t atMs = 0; // from the program's start
    std::string line;
};

struct ProgramOptions
{
    SimConfig config;
    bool logCommands = false;
    bool showHelp = false;
    std::vector<ScheduledControl> scheduled;
};

std::string usageText();

// Fills `options` from the arguments (without the program name); false with `error` naming the
// offending option.
bool parseArguments(const std::vector<std::string>& args, ProgramOptions& options,
                    std::string& error);

struct ControlResult
{
    bool ok = true;
    bool quit = false;
    std::string message; // what to print: an error, or the answer to "stats"
};

// Checks a control line without running it (for --at, so mistakes show before the start).
std::string checkControl(const std::string& line);
ControlResult runControl(Simulator& sim, const std::string& line);

std::string describeCommand(const Command& command);

} // namespace qxsim

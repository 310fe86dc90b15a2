// qxsim: the simulated target on a pseudo-terminal, for trying Quillon without hardware.

#include "tools/qxsim/SimOptions.h"
#include "tools/qxsim/Simulator.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// Written only by onSignal and read by the main loop; a volatile sig_atomic_t is the kind of
// object a signal handler may write.
volatile std::sig_atomic_t g_quit = 0;

void onSignal(int)
{
    g_quit = 1;
}

// Installed before the simulator is built, so an interrupt that arrives during start already sets
// g_quit instead of ending the process with the link still registered.
void installSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the wait on stdin returns at once so the link is removed promptly.
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // A closed output (qxsim | head) must not kill us before the link is removed.
    std::signal(SIGPIPE, SIG_IGN);
}

// Runs a control line and says what came of it; false when the program should end.
bool control(qxsim::Simulator& sim, const std::string& line)
{
    // runControl reports a message, whether it succeeded, and whether the line asked the program
    // to end; an empty message prints nothing.
    const qxsim::ControlResult result = qxsim::runControl(sim, line);
    if (!result.message.empty())
        std::fprintf(result.ok ? stdout : stderr, "qxsim: %s\n", result.message.c_str());
    // Flushed even when the message went to stderr, so anything already queued on stdout reaches a
    // pipe promptly.
    std::fflush(stdout);
    return !result.quit;
}

} // namespace

int main(int argc, char** argv)
{
    qxsim::ProgramOptions options;
    std::string error;
    // The program name is skipped; argument errors exit with 2, while a failed start exits with 1.
    if (!qxsim::parseArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "qxsim: %s\n", error.c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(qxsim::usageText().c_str(), stdout);
        return 0;
    }
    // A stable sort keeps lines scheduled for the same millisecond in the order they were given.
    std::stable_sort(options.scheduled.begin(), options.scheduled.end(),
                     [](const auto& a, const auto& b) { return a.atMs < b.atMs; });

    installSignals();
    qxsim::Simulator sim(options.config);
    if (!sim.start(&error)) {
        std::fprintf(stderr, "qxsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("qxsim: COM%d -> %s\n", sim.port(), sim.ptyPath().c_str());
    std::fflush(stdout);

    // Scheduled times count from here, after the link is up, not from program launch.
    const auto started = std::chrono::steady_clock::now();
    size_t nextScheduled = 0;
    size_t commandsShown = 0;
    bool stdinOpen = true;
    std::string pending;
    bool running = true;
    while (running && !g_quit) {
        if (sim.hungUp()) {
            std::printf("qxsim: hung up\n");
            break;
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count();
        // Every line that is due runs in this pass, and the pass stops at the first one that asks
        // to quit.
        while (running && nextScheduled < options.scheduled.size() &&
               options.scheduled[nextScheduled].atMs <= elapsed)
            running = control(sim, options.scheduled[nextScheduled++].line);
        if (options.logCommands) {
            const auto commands = sim.commands();
            for (; commandsShown < commands.size(); ++commandsShown)
                std::printf("qxsim: received %s\n",
                            qxsim::describeCommand(commands[commandsShown]).c_str());
            std::fflush(stdout);
        }

        // With stdin closed, poll gets zero descriptors and only sleeps 20 ms, which still paces
        // the loop; a signal makes poll return early so g_quit is checked at once.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, stdinOpen ? 1 : 0, 20) > 0) {
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            // Zero is end of input and a negative value is a read error; both stop further reads.
            if (n <= 0) {
                // Without a controlling input the simulator runs on until a signal ends it.
                stdinOpen = false;
                continue;
            }
            // A partial line waits in pending until its newline arrives, so a last line without a
            // newline is never run.
            pending.append(buffer, size_t(n));
            for (size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                running = control(sim, line);
            }
        }
    }
    // Stopped before reading stats so the printed counts are final.
    sim.stop();
    const qxsim::SimStats stats = sim.stats();
    std::printf("qxsim: frames sent %llu, dropped %llu, bytes %llu\n",
                static_cast<unsigned long long>(stats.framesSent),
                static_cast<unsigned long long>(stats.framesDropped),
                static_cast<unsigned long long>(stats.bytesSent));
    return 0;
}

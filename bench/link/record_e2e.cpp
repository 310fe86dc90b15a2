// Runs `quillon-cli record` against the simulated target streaming 25-channel layout-2
// ramp frames (the longest frame) and reports lost frames and the recorder's CPU time.
//   record_e2e <quillon-cli> <link|fast> <seconds>
#include "bench/link/LongestFrames.h"
#include "tools/qxsim/Simulator.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the recorded CSV shows: the number of data rows and the number of ramp steps missing
// between them.
struct Lines
{
    long rows = 0;
    long gaps = 0; // frames missing between consecutive rows
};

// Skips the header, then treats the third field of each row as the ramp. Each difference is taken
// modulo 65536 so the ramp can wrap: a previous value of 65535 followed by 2 counts 2 lost frames,
// the 0 and the 1. If the file cannot be opened, the result has zero rows and zero gaps.
Lines checkRamp(const char* path)
{
    Lines result;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    file.readLine(); // header
    long previous = -1;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(',');
        // Short or blank lines count neither as rows nor as gaps.
        if (fields.size() < 3)
            continue;
        const long raw = fields[2].toLong(); // RawData of the first channel: the ramp
        if (previous >= 0)
            result.gaps += (raw - previous - 1 + 65536) % 65536;
        previous = raw;
        ++result.rows;
    }
    return result;
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: record_e2e <quillon-cli> <link|fast> <seconds>\n");
        return 2;
    }
    const std::string cli = argv[1];
    const bool fast = std::string(argv[2]) == "fast";
    const std::string duration = argv[3];

    // The child inherits the XDG_RUNTIME_DIR set here because setenv runs before the fork. The CSV
    // is written in the same directory.
    char runtime[] = "/tmp/quillon-e2e-XXXXXX";
    if (!::mkdtemp(runtime))
        return 1;
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    const std::string csv = std::string(runtime) + "/run.csv";

    const qxsim::SimConfig config = longestFramesConfig(fast);
    qxsim::Simulator sim(config);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    const std::string port = std::to_string(sim.port());

    timeval started{}, ended{};
    ::gettimeofday(&started, nullptr);
    // The child sends its stdout to /dev/null and execs the recorder. It reaches _exit(127) only
    // when exec fails, and _exit skips the parent's atexit handlers and stdio buffers that were
    // copied into it.
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execl(cli.c_str(), cli.c_str(), "record", "--port", port.c_str(), "--seconds",
                duration.c_str(), "--out", csv.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The simulator's own rate, measured inside the run (away from the handshake and the stop).
    auto sentSoFar = [&] {
        const qxsim::SimStats now = sim.stats();
        // Sent plus dropped counts every frame the simulator produced, whether or not it was
        // delivered.
        return std::make_pair(now.framesSent + now.framesDropped, std::chrono::steady_clock::now());
    };
    // Measuring starts 2 s in and lasts duration-3 s, with a minimum of 1 s. A 10 s run is
    // therefore measured from 2 s to 9 s.
    const double span = std::max(1.0, std::stod(duration) - 3.0);
    ::usleep(2'000'000);
    const auto [sentBefore, before] = sentSoFar();
    ::usleep(useconds_t(span * 1e6));
    const auto [sentAfter, after] = sentSoFar();
    const double streamed =
        double(sentAfter - sentBefore) / std::chrono::duration<double>(after - before).count();

    int status = 0;
    // wait4 returns the child's resource usage, and that is where the recorder's CPU time comes
    // from.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ::gettimeofday(&ended, nullptr);
    const qxsim::SimStats stats = sim.stats();
    sim.stop();

    const Lines lines = checkRamp(csv.c_str());
    const double wall = seconds(ended) - seconds(started);
    const double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // The MB/s figure assumes each row came from one 259-byte frame.
    std::printf("pacing %s: exit %d, %ld rows in %.1f s (%.0f frames/s, %.2f MB/s of frames)\n",
                fast ? "fast" : "1 Mbaud", WEXITSTATUS(status), lines.rows, wall, lines.rows / wall,
                lines.rows * 259.0 / wall / 1e6);
    if (!fast) {
        // The simulator must pace at the physical rate of the line: 10 bits a byte.
        const double lineRate = double(config.paceBaud) / (10.0 * 259.0);
        std::printf("  simulator: %.1f frames/s over %.0f s of the run, line rate %.1f (%.2f%%)\n",
                    streamed, span, lineRate, 100.0 * streamed / lineRate);
    }
    std::printf("  frames lost between rows: %ld; simulator sent %llu, dropped %llu\n", lines.gaps,
                (unsigned long long)stats.framesSent, (unsigned long long)stats.framesDropped);
    std::printf("  recorder CPU: user %.2f s, system %.2f s (%.1f%% of one core)\n",
                seconds(usage.ru_utime), seconds(usage.ru_stime), 100.0 * cpu / wall);
    std::remove(csv.c_str());
    ::rmdir(runtime);
    // Returns success only when no ramp steps are missing, the simulator dropped no frames and the
    // recorder exited with status 0.
    return lines.gaps == 0 && stats.framesDropped == 0 && WEXITSTATUS(status) == 0 ? 0 : 1;
}

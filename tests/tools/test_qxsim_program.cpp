/*
 * Runs the built qxsim program as a child process and checks what it does from outside.
 * `SimProcess` forks and execs it with stdout and stderr joined into one pipe and stdin fed from
 * another. It points `XDG_RUNTIME_DIR` at a temporary folder, so port links appear under that
 * folder's quillon/ports. The `SimProgram` fixture creates that folder for each test and removes
 * it afterwards. The tests read the first output line, which announces "COMn -> /dev/pts/...".
 * They then check that the link disappears after SIGINT, SIGTERM or "hangup", that a link left by
 * SIGKILL is replaced at the next start, that control lines and the command log travel over the
 * pipes, and that bad options end with exit code 2.
 */
#include "HandDecoder.h"
#include "tests/common/PtyPeer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The qxsim program run with a private runtime folder, stdout read line by line.
class SimProcess
{
public:
    // If a pipe cannot be made, the object stays with pid and descriptors at -1 and no child is
    // started.
    SimProcess(const std::string& runtimeDir, std::vector<std::string> args)
    {
        int out[2];
        int in[2];
        if (::pipe(out) != 0 || ::pipe(in) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(out[1], STDERR_FILENO);
            ::dup2(in[0], STDIN_FILENO);
            ::setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
            // `QUILLON_BUNDLE_DIR` is a build-time definition naming the folder that holds the
            // built program.
            const std::string program = std::string(QUILLON_BUNDLE_DIR) + "/qxsim";
            // `args` is taken by value, so `data()` yields the writable `char*` that `execv`
            // wants. The pointers stay valid until `execv` replaces the process.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        // The parent closed the child's ends first, so a read returns 0 once the child exits
        // instead of blocking forever.
        m_out = out[0];
        m_in = in[1];
    }
    ~SimProcess()
    {
        // A child still running when a test fails is killed and waited for, so no process outlives
        // the test.
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_out);
        ::close(m_in);
    }

    // Returns one line without its newline. It returns an empty string on timeout, end of file or
    // a read error, so text ending without a newline is never returned.
    std::string readLine(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Reads in chunks until a newline is buffered. Text after that newline stays in `m_buffer`
        // for the next call.
        while (m_buffer.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                return {};
            char chunk[256];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, size_t(n));
        }
        const size_t end = m_buffer.find('\n');
        std::string line = m_buffer.substr(0, end);
        // `end + 1` also drops the newline itself.
        m_buffer.erase(0, end + 1);
        return line;
    }
    void writeLine(const std::string& line)
    {
        const std::string text = line + "\n";
        // The write result is ignored: a child that has already exited simply misses the line.
        [[maybe_unused]] ssize_t n = ::write(m_in, text.data(), text.size());
    }
    // Exit status after `signal` (0 = none sent), or -1 when it did not end in time.
    int finish(int signal)
    {
        if (signal)
            ::kill(m_pid, signal);
        // Polls up to 300 times at 10 ms, roughly three seconds. A child killed by a signal
        // reports 128 plus that signal, so SIGKILL gives 137.
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_out = -1;
    int m_in = -1;
    std::string m_buffer;
};

class SimProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qxsim-prog-XXXXXX";
        // `mkdtemp` rewrites the XXXXXX in place, which is why the pattern is a writable array.
        runtime = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(runtime); }
    std::string runtime;
};

} // namespace

TEST_F(SimProgram, AnnouncesItsPortAndRemovesTheLinkOnSignals)
{
    // Each signal gets a fresh process, since the first one is gone after `finish`.
    for (int signal : {SIGINT, SIGTERM}) {
        SimProcess sim(runtime, {"--port", "6"});
        const std::string line = sim.readLine(5s);
        // `rfind` from position 0 returning 0 is a prefix test.
        ASSERT_EQ(line.rfind("qxsim: COM6 -> /dev/pts/", 0), 0u) << line;
        const std::string link = runtime + "/quillon/ports/COM6";
        EXPECT_EQ(fs::read_symlink(link).string(), line.substr(line.find("/dev/")));
        // 0 rather than 128 plus the signal means the program caught the signal and exited on its
        // own after removing the link.
        EXPECT_EQ(sim.finish(signal), 0);
        EXPECT_FALSE(fs::is_symlink(link)) << "signal " << signal;
    }
}

TEST_F(SimProgram, ALinkLeftByAKilledSimulatorIsRemovedAtTheNextStart)
{
    const std::string ports = runtime + "/quillon/ports";
    {
        // With no `--port` and an empty ports folder, the program is expected to take COM3.
        SimProcess killed(runtime, {});
        ASSERT_EQ(killed.readLine(5s).rfind("qxsim: COM3 -> ", 0), 0u);
        EXPECT_TRUE(fs::exists(ports + "/COM3.owner"));
        killed.finish(SIGKILL);
    }
    // SIGKILL gives the program no chance to clean up, so the link stays.
    ASSERT_TRUE(fs::is_symlink(ports + "/COM3")) << "a hard kill leaves the link";
    SimProcess next(runtime, {});
    const std::string line = next.readLine(5s);
    EXPECT_EQ(line.rfind("qxsim: COM3 -> ", 0), 0u) << "the number is free again: " << line;
    EXPECT_EQ(fs::read_symlink(ports + "/COM3").string(), line.substr(line.find("/dev/")));
    EXPECT_EQ(next.finish(SIGTERM), 0);
    // After a clean exit, both the link and its .owner record are removed, leaving the folder
    // empty.
    EXPECT_TRUE(fs::is_empty(ports)) << "link and record both gone";
}

TEST_F(SimProgram, ControlLinesAndCommandLogOnItsOutput)
{
    SimProcess sim(runtime, {"--log-commands", "--channels", "2", "--rate", "200"});
    const std::string line = sim.readLine(5s);
    ASSERT_EQ(line.rfind("qxsim: COM3 -> ", 0), 0u) << line;
    PtyPeer peer(runtime + "/quillon/ports/COM3");
    peer.send({0x31, 0x40, 0x42, 0x0F, 0x00});
    // With `--log-commands`, each received command is printed by name with its bytes in hex.
    EXPECT_EQ(sim.readLine(2s), "qxsim: received SetTargetBaud 1000000 [31 40 42 0F 00]");
    // Waits up to three seconds for a decoded frame with length byte 6 and a good checksum after
    // asking for "ack".
    sim.writeLine("ack");
    const auto bytes = peer.readUntil(
        [](const std::vector<uint8_t>& got) {
            for (const auto& f : handdecoder::framesAt(got))
                if (f.lengthByte == 6 && f.checksumOk)
                    return true;
            return false;
        },
        3s);
    EXPECT_FALSE(handdecoder::framesAt(bytes).empty());
    sim.writeLine("launch rockets");
    // An unknown control line is reported on the output while the program keeps running.
    EXPECT_EQ(sim.readLine(2s).rfind("qxsim: unknown or malformed control 'launch rockets'", 0),
              0u);
    sim.writeLine("hangup");
    EXPECT_EQ(sim.readLine(2s), "qxsim: hung up");
    // "hangup" ends the program with status 0 without any signal, and the link is removed as well.
    EXPECT_EQ(sim.finish(0), 0);
    EXPECT_FALSE(fs::is_symlink(runtime + "/quillon/ports/COM3"));
}

TEST_F(SimProgram, BadOptionsEndWithAMessage)
{
    SimProcess sim(runtime, {"--layout", "7"});
    EXPECT_EQ(sim.readLine(5s).rfind("qxsim: --layout", 0), 0u);
    EXPECT_EQ(sim.finish(0), 2);
    // The ports folder is never created, so options are refused before the runtime folder is
    // touched.
    EXPECT_FALSE(fs::exists(runtime + "/quillon/ports"));
}

#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process, as the unprivileged user nobody when this process is root
// (root opens and writes every file, whatever its mode, and CI runs as root). Returns the
// child's result: body's value (0..255), 100 when privileges could not be dropped, -1 when
// the child did not end normally.
inline int runUnprivileged(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

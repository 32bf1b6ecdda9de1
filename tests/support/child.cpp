// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace valkalk::test {

std::string inChild(const std::function<std::string()>& check, bool unprivileged, int seconds)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        alarm(static_cast<unsigned>(seconds)); // SIGALRM ends a child that hangs
        std::string verdict;
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) verdict = "cannot drop root";
        if (verdict.empty()) verdict = check();
        if (write(pipeFd[1], verdict.data(), verdict.size()) < 0) _exit(3);
        _exit(0);
    }
    close(pipeFd[1]);
    std::string verdict;
    char buf[512];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) verdict.append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "hung for " + std::to_string(seconds) + " s";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child died with status " + std::to_string(status);
    return verdict;
}

} // namespace valkalk::test

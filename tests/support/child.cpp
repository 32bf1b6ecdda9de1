// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child.h"

#ifdef _WIN32

namespace valkalk::test {

// Windows has no fork: a test that needs a child skips there
// (SKIP_WITHOUT_FORK) before it would get here.
std::string inChild(const std::function<std::string()>&, bool, int) { return "no fork on Windows"; }

std::vector<std::string> inChildrenAtOnce(const std::vector<ReadyCheck>& checks, int)
{
    return std::vector<std::string>(checks.size(), "no fork on Windows");
}

} // namespace valkalk::test

#else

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

std::vector<std::string> inChildrenAtOnce(const std::vector<ReadyCheck>& checks, int seconds)
{
    int go[2];
    if (pipe(go) != 0) return {"no pipe"};
    std::vector<std::pair<pid_t, int>> children;
    for (const ReadyCheck& check : checks) {
        int said[2], up[2];
        if (pipe(said) != 0 || pipe(up) != 0) return {"no pipe"};
        const pid_t pid = fork();
        if (pid == 0) {
            close(said[0]);
            close(up[0]);
            close(go[1]);
            alarm(static_cast<unsigned>(seconds));
            const std::string verdict = check([&] {
                char c = 0;
                // The go is the end of the pipe, once every child is up.
                if (write(up[1], "r", 1) != 1 || read(go[0], &c, 1) < 0) _exit(3);
            });
            if (write(said[1], verdict.data(), verdict.size()) < 0) _exit(3);
            _exit(0);
        }
        close(said[1]);
        close(up[1]);
        char c = 0;
        if (read(up[0], &c, 1) != 1) {} // up, or ended before it
        close(up[0]);
        children.emplace_back(pid, said[0]);
    }
    close(go[0]);
    close(go[1]);
    std::vector<std::string> verdicts;
    for (const auto& [pid, fd] : children) {
        std::string verdict;
        char buf[512];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) verdict.append(buf, static_cast<size_t>(n));
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
            verdict += "hung for " + std::to_string(seconds) + " s";
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            verdict += "child died with status " + std::to_string(status);
        verdicts.push_back(verdict);
    }
    return verdicts;
}

} // namespace valkalk::test

#endif

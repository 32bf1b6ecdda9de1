// SPDX-License-Identifier: GPL-3.0-or-later
// From launch to a mapped window, as a user waits for it: the program and
// a peer (another calculator) started in turns, round after round, on the
// X display in DISPLAY with no window manager, the time taken from just
// before the fork to the X server's MapNotify of the first top-level
// window. Prints the medians and the median and spread of the rounds'
// ratios, each of two starts taken side by side.
//
//   map_timer ROUNDS FOLDER PROGRAM [ARGS...] -- PEER [ARGS...]
//
// Each program runs in FOLDER (the program writes its journal there) and
// is ended with SIGTERM once its window is mapped. Then the program is
// started once more and left up, and a second start in the same folder,
// which hands over to that window and ends, is timed from the fork to its
// exit, against the program's own launch to a mapped window.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The program started in folder; its pid, or -1.
pid_t launch(const std::vector<char*>& argv, const char* folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Milliseconds from the fork to the first top-level map, or -1. The
// program is ended then, unless kept (its pid goes there).
double timeToMap(Display* dpy, const std::vector<char*>& argv, const char* folder, pid_t* kept = nullptr)
{
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, True); // nothing left over from the last start
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = launch(argv, folder);
    if (pid < 0) return -1;
    double ms = -1;
    const int fd = ConnectionNumber(dpy);
    while (ms < 0) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect)
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        if (ms >= 0) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) break;
        fd_set in;
        FD_ZERO(&in);
        FD_SET(fd, &in);
        timeval tick {0, 100000};
        select(fd + 1, &in, nullptr, nullptr, &tick);
    }
    if (kept && ms >= 0) {
        *kept = pid;
    } else {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    XSelectInput(dpy, root, NoEventMask);
    return ms;
}

// Milliseconds from the fork to the program's exit, or -1 if it runs on
// past half a minute.
double timeToExit(const std::vector<char*>& argv, const char* folder)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = launch(argv, folder);
    if (pid < 0) return -1;
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        usleep(2000);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: map_timer ROUNDS FOLDER PROGRAM [ARGS...] -- PEER [ARGS...]\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const char* folder = argv[2];
    std::vector<char*> program, peer;
    int i = 3;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) program.push_back(argv[i]);
    for (++i; i < argc; ++i) peer.push_back(argv[i]);
    program.push_back(nullptr);
    peer.push_back(nullptr);
    if (program.size() < 2 || peer.size() < 2) return 2;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "map_timer: no X display\n");
        return 1;
    }
    std::vector<double> ours, theirs, ratios;
    // One round unrecorded: the first starts read everything from disk.
    for (int round = -1; round < rounds; ++round) {
        const bool oursFirst = round % 2 == 0;
        const double a = oursFirst ? timeToMap(dpy, program, folder) : -2;
        const double b = timeToMap(dpy, peer, folder);
        const double c = oursFirst ? a : timeToMap(dpy, program, folder);
        if (c < 0 || b < 0) {
            std::fprintf(stderr, "map_timer: a window never came\n");
            return 1;
        }
        if (round < 0) continue;
        ours.push_back(c);
        theirs.push_back(b);
        ratios.push_back(c / b);
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t q1 = ratios.size() / 4, q3 = ratios.size() - 1 - ratios.size() / 4;
    std::printf("Launch to a mapped window, %d interleaved rounds: %s %.0f ms, %s %.0f ms (medians)\n", rounds, program[0],
                median(ours), peer[0], median(theirs));
    std::printf("  ratio %.2f x %s (median of the rounds' ratios; middle half %.2f to %.2f, all %.2f to %.2f)\n", median(ratios),
                peer[0], ratios[q1], ratios[q3], ratios.front(), ratios.back());

    pid_t first = -1;
    if (timeToMap(dpy, program, folder, &first) < 0) {
        std::fprintf(stderr, "map_timer: the first window never came\n");
        return 1;
    }
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        const double ms = timeToExit(program, folder);
        if (ms < 0) {
            std::fprintf(stderr, "map_timer: a second start did not end\n");
            break;
        }
        seconds.push_back(ms);
    }
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    if (seconds.size() != static_cast<std::size_t>(rounds)) return 1;
    std::printf("A second start in the same folder, to its exit: %.0f ms (median of %d), %.2f x its own launch to a "
                "mapped window\n",
                median(seconds), rounds, median(seconds) / median(ours));
    XCloseDisplay(dpy);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The installation medium as `make dist` builds it: installed, then the
// real program run from the folder it went to, where it must find its
// libraries beside itself.
#include "installer/installer.h"
#include "journal/journal.h"
#include "support/fakes.h"
#include "support/test_paths.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace valkalk;
using namespace valkalk::test;
namespace fs = std::filesystem;

TEST(Medium, TheInstalledProgramRunsFromItsFolder)
{
    TempDir home;
    ScriptedBoxes boxes;
    RecordingPointer pointer;
    InstallerWindow w(buildPath("medium"), boxes, pointer);
    const fs::path target = home.path() / "valprog";
    w.form.setText(*w.targetFolder, target.string());
    boxes.expect(BoxAnswer::Yes);
    installFiles(w);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.shown.back().text;
    EXPECT_EQ(fs::status(target / "valkalk").permissions(), fs::status(buildPath("medium/valkalk")).permissions());

    // The real program, offscreen, finds its libraries beside itself.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(target.c_str()) != 0) _exit(127);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
        execl((target / "valkalk").c_str(), "valkalk", static_cast<char*>(nullptr));
        _exit(127);
    }
    bool journal = false;
    for (int i = 0; i < 200 && !journal; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        journal = fs::exists(target / "forste.dad") && fs::file_size(target / "forste.dad") == recordLength;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "valkalk ended with status " << status;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(journal);
}

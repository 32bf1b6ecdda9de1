// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the core's services and a throw-away working folder.
#pragma once

#include "common/file.h"
#include "common/services.h"
#include "common/web_client.h"
#include "tape/tape_output.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace valkalk::test {

struct ShownBox {
    std::string text, title;
    BoxIcon icon;
    BoxButtons buttons;
    bool unprompted = false; // it came on its own, not from what the user did
};

// Answers questions from a script. A box nobody scripted is recorded as
// unexpected (and answered No), so a test can fail on it.
class ScriptedBoxes : public MessageBoxes {
public:
    void expect(BoxAnswer answer) { answers.push_back(answer); }
    BoxAnswer present(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;

    std::deque<BoxAnswer> answers;
    std::function<BoxAnswer()> otherwise; // answers what the script does not (random runs)
    std::function<void()> whileOpen;      // done once, while the next box is open
    std::vector<ShownBox> shown;
    std::vector<ShownBox> unexpected;
};

class StillPointer : public MousePointer {
public:
    void set(PointerShape) override {}
};

class RecordingPointer : public MousePointer {
public:
    void set(PointerShape s) override { shapes.push_back(s); }
    std::vector<PointerShape> shapes;
};

// Holds each request until the test answers it.
class ScriptedWeb : public WebClient {
public:
    void get(const std::string& url, std::size_t maxBytes, std::function<void(const WebReply&)> done) override
    {
        urls.push_back(url);
        cap = maxBytes;
        pending = std::move(done);
    }
    void answer(WebReply reply)
    {
        auto done = std::move(pending);
        pending = nullptr;
        done(reply);
    }
    std::vector<std::string> urls;
    std::size_t cap = 0;
    std::function<void(const WebReply&)> pending;
};

// Answers the dialog of the rates of another date from a script: the
// choice made there, or nothing ("Avbryt", also when the script is out);
// keeps what each time offered.
class ScriptedRateDate : public RateDateQuestion {
public:
    bool ask(RateDate& choice, const LocalTime&) override
    {
        offered.push_back(choice);
        std::optional<RateDate> a;
        if (!answers.empty()) a = answers.front(), answers.pop_front();
        if (a) choice = *a;
        return a.has_value();
    }
    std::deque<std::optional<RateDate>> answers;
    std::vector<RateDate> offered;
};

class RecordingClipboard : public Clipboard {
public:
    void setText(const std::string& t) override { texts.push_back(t); }
    std::vector<std::string> texts; // every text put there, in order
};

// Takes every print and save at once with a scripted outcome, and keeps
// the document as it read it then: its heading and all its lines.
class RecordingTapeOutput : public TapeOutput {
public:
    struct Job {
        bool printed = false;
        TapeDocument doc;
        std::vector<std::string> lines;
    };
    TapeResult print(const TapeDocument& doc) override { return take(true, doc); }
    TapeResult save(const TapeDocument& doc) override { return take(false, doc); }

    TapeResult result {TapeOutcome::Done, "/hjem/strimmel.pdf"};
    std::vector<Job> jobs;

private:
    TapeResult take(bool printed, const TapeDocument& doc)
    {
        Job job {printed, doc, {}};
        for (int i = 0; i < doc.lineCount; ++i) job.lines.push_back(doc.line(i));
        jobs.push_back(std::move(job));
        return result;
    }
};

// Time that moves only when the test moves it; calls come due as it does.
class FakeTimers : public Timers {
public:
    std::int64_t nowMs() override { return now; }
    void after(int ms, std::function<void()> run) override { due.emplace_back(now + ms, std::move(run)); }
    bool boxOrMenuOpen() override { return menuOpen; }
    void takeInput() override
    {
        if (onTakeInput) onTakeInput();
    }
    // Moves on by ms, running each call when its time comes.
    void advance(std::int64_t ms);

    std::int64_t now = 0;
    bool menuOpen = false;
    std::function<void()> onTakeInput; // the keys the system holds, delivered

private:
    std::vector<std::pair<std::int64_t, std::function<void()>>> due;
};

class FixedClock : public Clock {
public:
    LocalTime time {2026, 1, 8, 14, 5, 9};
    LocalTime now() override { return time; }
};

// What a file name may stand for besides a file: each is refused.
enum class OddFile { Fifo, Socket, DevNull, DevZero };
const char* oddFileName(OddFile kind);

// Faults injected into the file module for as long as this lives (see
// setFileFaultsForTesting).
class ScopedFileFaults {
public:
    explicit ScopedFileFaults(std::function<long long(FileCall, long long)> hook) { setFileFaultsForTesting(std::move(hook)); }
    ~ScopedFileFaults() { setFileFaultsForTesting({}); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const; // "" when missing
    bool exists(const std::string& name) const;
    void makeOdd(const std::string& name, OddFile kind) const;
    // The names in the folder, whatever they are.
    std::vector<std::string> names() const;
    // Every file in the folder by its name, with its bytes (the same).
    std::map<std::string, std::string> files() const;
    static std::string readFile(const std::filesystem::path& p);
    static void writeFile(const std::filesystem::path& p, const std::string& bytes);

private:
    std::filesystem::path path_;
};

// A text as the bytes of its journal record (Windows-1252, blank-padded).
std::string rec(const std::string& text);

} // namespace valkalk::test

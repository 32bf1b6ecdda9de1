// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form.h"
#include "forms/virtual_keys.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace valkalk;

namespace {

struct Recorder {
    std::vector<std::string> log;
    std::function<void()> note(std::string what)
    {
        return [this, what] { log.push_back(what); };
    }
};

Control make(const char* name, ControlKind kind)
{
    Control c;
    c.name = name;
    c.kind = kind;
    return c;
}

} // namespace

TEST(Form, ChangeRunsInsideTheWriteAndNotForTheSameText)
{
    Form f;
    Control& a = f.add(make("a", ControlKind::TextField));
    Control& b = f.add(make("b", ControlKind::TextField));
    Recorder r;
    // A change that writes another field, whose change writes back: the
    // mirror comes to rest after one exchange.
    a.onChange = [&] {
        r.log.push_back("a:" + a.text);
        f.setText(b, a.text);
    };
    b.onChange = [&] {
        r.log.push_back("b:" + b.text);
        f.setText(a, b.text);
    };
    f.setText(a, "x");
    EXPECT_EQ(r.log, (std::vector<std::string> {"a:x", "b:x"}));
    f.setText(a, "x");
    EXPECT_EQ(r.log.size(), 2u);
}

TEST(Form, FocusLossRunsToItsEndBeforeTheGain)
{
    Form f;
    Control& a = f.add(make("a", ControlKind::TextField));
    Control& b = f.add(make("b", ControlKind::Button));
    Recorder r;
    a.onLostFocus = [&] {
        r.log.push_back("lost a");
        r.log.push_back("still lost a");
    };
    b.onGotFocus = r.note("got b");
    b.onClick = r.note("click b");
    EXPECT_FALSE(f.setFocus(a)) << "no focus before the window is shown";
    f.setShown(true);
    EXPECT_TRUE(f.setFocus(a));
    f.click(b);
    EXPECT_EQ(r.log, (std::vector<std::string> {"lost a", "still lost a", "got b", "click b"}));
    f.click(b); // already focused: the click alone
    EXPECT_EQ(r.log.back(), "click b");
    EXPECT_EQ(r.log.size(), 5u);
}

TEST(Form, DisabledAndHiddenControlsTakeNoFocusAndNoClick)
{
    Form f;
    f.setShown(true);
    Control& b = f.add(make("b", ControlKind::Button));
    Control& l = f.add(make("l", ControlKind::Label));
    Recorder r;
    b.onClick = r.note("click");
    f.setEnabled(b, false);
    EXPECT_FALSE(f.setFocus(b));
    f.click(b);
    EXPECT_FALSE(f.setFocus(l));
    EXPECT_TRUE(r.log.empty());
}

TEST(Form, KeyPreviewSeesEveryKey)
{
    Form f;
    std::vector<int> keys;
    f.onKeyDown = [&](int k, char, bool) { keys.push_back(k); };
    f.keyDown(vk::numpad0);
    f.keyDown(vk::control);
    EXPECT_EQ(keys, (std::vector<int> {vk::numpad0, vk::control}));
}

// A key-up tells whether its key came alone: a key or a mouse press since
// its key-down makes it part of something else (Ctrl+C, Ctrl with a
// click); its own repeats do not.
TEST(Form, KeyUpTellsWhetherTheKeyCameAlone)
{
    Form f;
    f.setShown(true);
    Control& b = f.add(make("b", ControlKind::Button));
    std::vector<bool> alone;
    f.onKeyUp = [&](int, bool a) { alone.push_back(a); };
    f.keyDown(vk::control);
    f.keyUp(vk::control);
    f.keyDown(vk::control);
    f.keyDown(vk::control); // held until the keyboard repeats it
    f.keyUp(vk::control);
    f.keyDown(vk::control);
    f.keyDown(vk::letterA + 2);
    f.keyUp(vk::letterA + 2);
    f.keyUp(vk::control);
    f.keyDown(vk::control);
    f.press(b);
    f.release(&b);
    f.keyUp(vk::control);
    f.keyUp(vk::control); // let go twice: the second came with no key-down
    EXPECT_EQ(alone, (std::vector<bool> {true, true, true, false, false, false}));
}

// Disabled or hidden, the focused control hands the focus on to the next
// one in the Tab order that can take it, passing over labels, read-only
// fields and disabled controls, from the end back to the start.
TEST(Form, FocusLeavesAControlThatCannotHoldIt)
{
    Form f;
    f.setShown(true);
    Control& a = f.add(make("a", ControlKind::Button));
    Control& b = f.add(make("b", ControlKind::Button));
    f.add(make("label", ControlKind::Label));
    Control& notice = f.add(make("notice", ControlKind::TextField));
    notice.readOnly = true;
    Control& off = f.add(make("off", ControlKind::Button));
    off.enabled = false;
    Control& row = f.add(make("row", ControlKind::Label));
    row.tabStop = true;
    Recorder r;
    b.onLostFocus = r.note("b left");
    row.onGotFocus = r.note("row got it");
    f.setFocus(b);
    f.setEnabled(b, false);
    EXPECT_EQ(f.focused(), &row);
    EXPECT_EQ(r.log, (std::vector<std::string> {"b left", "row got it"}));
    f.setVisible(row, false);
    EXPECT_EQ(f.focused(), &a);
}

TEST(Form, ListSelectionFollowsRemovals)
{
    Form f;
    Control& l = f.add(make("l", ControlKind::ListBox));
    for (auto s : {"a", "b", "c"}) f.addItem(l, s);
    f.select(l, 2);
    f.removeItem(l, 0);
    EXPECT_EQ(l.selected, 1);
    f.removeItem(l, 1);
    EXPECT_EQ(l.selected, -1);
    f.removeItem(l, 7); // out of range: nothing
    EXPECT_EQ(l.lines.all(), (std::vector<std::string> {"b"}));
}

namespace {

struct CountingBoxes : MessageBoxes {
    BoxAnswer present(const std::string&, const std::string&, BoxIcon, BoxButtons) override { return BoxAnswer::Yes; }
};

} // namespace

TEST(Form, AClickIsAPressAndAReleaseOnTheSameButton)
{
    Form f;
    f.setShown(true);
    CountingBoxes boxes;
    f.setBoxes(&boxes);
    Control& field = f.add(make("field", ControlKind::TextField));
    Control& a = f.add(make("a", ControlKind::Button));
    Control& b = f.add(make("b", ControlKind::Button));
    Recorder r;
    bool ask = false;
    field.onLostFocus = [&] {
        r.log.push_back("lost field");
        if (ask) boxes.ask("?", "t");
    };
    a.onClick = r.note("click a");
    b.onClick = r.note("click b");
    a.onGotFocus = r.note("got a");

    f.setFocus(field);
    f.press(a); // the focus moves on the press, the click waits
    EXPECT_EQ(r.log, (std::vector<std::string> {"lost field", "got a"}));
    EXPECT_EQ(f.pressed(), &a);
    f.release(&a);
    EXPECT_EQ(r.log.back(), "click a");
    EXPECT_EQ(f.pressed(), nullptr);

    f.press(a);
    f.release(&b); // dragged off: no click anywhere
    f.press(b);
    f.release(nullptr);
    EXPECT_EQ(r.log.size(), 3u);
    EXPECT_EQ(f.focused(), &b) << "the press still moved the focus";

    // A press whose focus move asks a question clicks once it is answered;
    // the release that follows adds nothing.
    ask = true;
    f.setFocus(field);
    f.press(a);
    EXPECT_EQ(r.log.back(), "click a");
    EXPECT_EQ(f.pressed(), nullptr);
    f.release(&a);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "click a"), 2);

    f.setEnabled(b, false); // a disabled button takes neither press nor focus
    f.press(b);
    f.release(&b);
    EXPECT_EQ(f.focused(), &a);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "click b"), 0);
}

TEST(Form, ClosingLetsTheFocusLeaveFirst)
{
    Form f;
    f.setShown(true);
    Control& field = f.add(make("field", ControlKind::TextField));
    Recorder r;
    field.onLostFocus = r.note("lost field");
    f.onClose = r.note("close");
    f.setFocus(field);
    f.close();
    EXPECT_EQ(r.log, (std::vector<std::string> {"lost field", "close"}));
    EXPECT_EQ(f.focused(), nullptr);
}

namespace {

// Lines "s0", "s1", ... read when asked for.
class CountingSource : public valkalk::LineSource {
public:
    explicit CountingSource(std::int64_t n) : n_(n) {}
    std::int64_t count() const override { return n_; }
    std::string line(std::int64_t i) const override { return "s" + std::to_string(i); }

private:
    std::int64_t n_;
};

} // namespace

TEST(ListLines, ASourcesLinesTakeAppendsAndRemovalsAsAPlainListWould)
{
    // Removals anywhere, in the source's part and after it, against a
    // plain list given the same steps.
    // clang-format off
    const std::vector<std::vector<std::int64_t>> removals = {
        {9}, {0, 0, 0}, {3, 3, 5, 1}, {10, 11, 4, 4}, {12, 9, 2, 0, 7}, {20, -1},
    };
    // clang-format on
    for (const auto& steps : removals) {
        valkalk::ListLines lines;
        lines.reset(std::make_shared<CountingSource>(10));
        std::vector<std::string> plain;
        for (int i = 0; i < 10; ++i) plain.push_back("s" + std::to_string(i));
        for (const char* added : {"a", "b", "c"}) {
            lines.append(added);
            plain.push_back(added);
        }
        for (std::int64_t at : steps) {
            lines.remove(at);
            if (at >= 0 && at < static_cast<std::int64_t>(plain.size())) plain.erase(plain.begin() + at);
        }
        lines.append("d");
        plain.push_back("d");
        EXPECT_EQ(lines.count(), static_cast<std::int64_t>(plain.size()));
        EXPECT_EQ(lines.all(), plain);
        EXPECT_EQ(lines.line(-1), "");
        EXPECT_EQ(lines.line(lines.count()), "");
    }
}

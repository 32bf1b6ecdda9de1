// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/installer.h"

#include "common/file.h"
#include "common/titles.h"
#include "common/utf8_path.h"
#include "converter/currencies.h"

#include <cstdlib>
#include <system_error>

namespace valkalk {

namespace fs = std::filesystem;

namespace {

constexpr char separator = '/';

Control row(const char* name, ControlKind kind, const char* text, int l, int t, int w, int h)
{
    Control c;
    c.name = name;
    c.kind = kind;
    c.text = text;
    c.left = l;
    c.top = t;
    c.width = w;
    c.height = h;
    c.border = kind == ControlKind::TextField;
    return c;
}

} // namespace

const std::vector<std::string>& copyList()
{
    // The rate files come from the currency table, in its install order,
    // as the medium spells them; the free currency's name file follows.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l = {"valkalk", "libvalkalk_core.so"};
        for (Currency c : installOrder) l.emplace_back(infoOf(c).medium);
        l.emplace_back(freeNameFile);
        l.emplace_back("libvalkalk_qtview.so");
        return l;
    }();
    return list;
}

std::string defaultTarget()
{
    const char* home = std::getenv("HOME");
    std::error_code ec;
    fs::path base = (home && *home) ? fs::path(home) : fs::current_path(ec);
    return toUtf8((base / "valprog").lexically_normal());
}

std::vector<Block> blockPlan(long long length)
{
    std::vector<Block> plan;
    // Blocks of `size` bytes from position `from` on while a whole block
    // fits. For a short file the first blocks would start before byte 1;
    // skipping them would leave the first bytes uncopied, so the block
    // that reaches into the file starts at byte 1 instead. Single bytes
    // before byte 1 are simply not there.
    auto run = [&](long long from, long long size) {
        for (long long p = from; p + size - 1 <= length; p += size) {
            if (p >= 1)
                plan.push_back({p, size});
            else if (size > 1 && p + size > 1 && size <= length)
                plan.push_back({1, size});
        }
    };
    if (length > 1024) {
        run(1, 1024);
        run(length - 1022, 64);
        run(length - 63, 8);
    } else {
        run(1, 64);
        run(length - 62, 8);
    }
    run(length - 7, 1);
    return plan;
}

bool copyFile(const fs::path& source, const fs::path& destination)
{
    File in = File::open(source.parent_path().empty() ? fs::path(".") : source.parent_path(), source.filename().string(),
                         File::Access::Read, false);
    if (!in.isOpen()) return false; // nothing is created for a source that is not there
    const long long length = in.size();
    if (length < 0) return false;

    File out = File::open(destination.parent_path().empty() ? fs::path(".") : destination.parent_path(),
                          destination.filename().string(), File::Access::ReadWrite, true);
    if (!out.isOpen()) return false;
    bool ok = true;
    if (out.size() > length) ok = out.truncate(length);

    std::string buffer(1024, '\0');
    for (const Block& b : blockPlan(length)) {
        size_t got = 0;
        const size_t n = static_cast<size_t>(b.length);
        if (!in.readAt(b.position - 1, buffer.data(), n, got) || got != n) {
            ok = false; // a failed read is passed over; the copy goes on
            continue;
        }
        if (!out.writeAt(b.position - 1, buffer.data(), n)) ok = false;
    }
    // A program must stay runnable: the copy takes the source's mode.
    std::error_code ec;
    fs::permissions(out.path(), fs::status(in.path(), ec).permissions(), ec);
    return ok;
}

InstallerWindow::InstallerWindow(fs::path source, MessageBoxes& b, MousePointer& p)
    : sourceFolder(std::move(source)), boxes(b), pointer(p)
{
    form.name = "Form1";
    form.caption = "  Installere program";
    form.left = 2580;
    form.top = 2190;
    form.width = 3960;
    form.height = 2850;
    form.canMaximize = false;
    form.defaultFont = Font {"MS Sans Serif", 8.25};
    form.iconName = "system-software-install";
    form.setBoxes(&boxes);

    // The window's controls, each with its form name; the two the
    // installer works with get their roles here.
    form.add(row("Label2", ControlKind::Label, "Installere til katalog", 660, 1260, 1395, 225));
    targetFolder = &form.add(row("Text2", ControlKind::TextField, "", 2175, 1260, 1605, 285));
    targetFolder->text = defaultTarget();
    targetFolder->accessibleName = "Installere til katalog";
    form.add(row("Label1", ControlKind::Label, "(Kan endres)", 2520, 1620, 1095, 255));
    form.add(row("Command1", ControlKind::Button, "Install", 2955, 720, 750, 330)).onClick = [this] { installFiles(*this); };
    form.add(row("Command2", ControlKind::Button, "Avslutt", 3060, 2400, 735, 330)).onClick = [this] {
        form.setShown(false);
        if (onExit) onExit();
    };
    copying = &form.add(row("Text1", ControlKind::TextField, "", 660, 240, 1380, 285));
    copying->visible = false;
}

void installFiles(InstallerWindow& w)
{
    const std::string path = w.targetFolder->text;
    const fs::path folder = fromUtf8(path);
    std::error_code ec;
    bool go = false;
    const bool created = !path.empty() && fs::create_directory(folder, ec);
    if (created) {
        go = w.boxes.ask("Denne katalog er opprettet:\r\n" + path + "\r\nLegge programmet i denne katalogen?", title::fileCopy);
    } else if (!path.empty() && !ec && fs::is_directory(folder, ec)) {
        go = w.boxes.ask("Katalogen finnes allerede.\r\nInstallere på nytt?", title::fileCopy);
    } else {
        // Neither made nor there: say so rather than copy into nowhere.
        const std::string why =
            path.empty() ? "Skriv navnet på katalogen." : fileProblem(ec ? fileStatus(ec) : File::Status::NameTaken);
        w.boxes.warn("Katalogen \"" + path + "\" kan ikke opprettes.\r\n" + why + "\r\nIngenting er kopiert.", title::fileCopy);
    }

    if (go) {
        std::string failed;
        for (const std::string& name : copyList()) {
            w.pointer.set(PointerShape::Hourglass);
            w.form.setText(*w.copying, name);
            std::string target = path;
            target.append(1, separator).append(name);
            w.form.setText(*w.targetFolder, target);
            if (!copyFile(w.sourceFolder / fromUtf8(w.copying->text), fromUtf8(w.targetFolder->text)))
                failed.append("\r\n").append(name);
        }
        w.form.setText(*w.targetFolder, path);
        w.pointer.set(PointerShape::Default);
        if (!failed.empty()) w.boxes.warn("Disse filene ble ikke kopiert:" + failed, title::fileCopy);
        return;
    }
    w.form.setText(*w.targetFolder, path);
    w.pointer.set(PointerShape::Default);
}

} // namespace valkalk

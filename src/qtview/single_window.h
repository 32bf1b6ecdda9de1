// SPDX-License-Identifier: GPL-3.0-or-later
// One window per working folder. The journals' record numbers come from the
// window's own counter, so a second window on the same folder would write
// over the first one's postings. The first start in a folder takes the
// folder's claim (common/file_io) and listens on a local socket named after
// the folder, both in a place of the user's own, never in the working
// folder or anywhere another user could reach; a later start there asks it
// to come forward and ends without writing.
#pragma once

#include "common/file_io.h"
#include "common/services.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace valkalk {

// Claims folder for this program and returns the claim to hold while the
// window lives. When another program holds the folder, asks it to bring its
// window forward and returns nothing; if it does not answer within waitMs,
// tells the user first. A claim that cannot be had at all (no locking on
// that file system) comes back Unavailable: the program then runs as it
// always did rather than not at all; one that has no place of the user's
// own (another user made its name first) does the same, once the user is
// told.
std::optional<FolderClaim> claimFolder(const std::filesystem::path& folder, MessageBoxes& boxes, int waitMs = 1000);

// Listens, while the claim is held, for later starts in the same folder and
// brings the window forward for each. A caller gets one short line and a
// second to send it: nothing it does makes the window wait or buffer more.
class WindowRendezvous : public QObject {
    Q_OBJECT
public:
    WindowRendezvous(const FolderClaim& claim, QWidget* window);
    bool listening() const;

private:
    void answer();
    void hear(QLocalSocket* socket);
    void bringForward();

    QLocalServer* server_ = nullptr;
    QWidget* window_;
};

} // namespace valkalk

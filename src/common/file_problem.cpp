// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file.h"

#include "common/file_calls.h"
#include "common/file_resolve.h"

#include <cerrno>
#include <system_error>

namespace valkalk {

std::string fileProblem(File::Status status)
{
    switch (status) {
    case File::Status::Ok: return "";
    case File::Status::BadName: return "Navnet er ikke et gyldig filnavn i programmets mappe.";
    case File::Status::NotFound: return "Mappen finnes ikke.";
    case File::Status::Denied: return "Filen eller mappen er skrivebeskyttet.";
    case File::Status::IsFolder: return "Det finnes en mappe med dette navnet.";
    case File::Status::NotRegular: return "Dette er ikke en vanlig fil, men en enhet, et rør eller en sokkel.";
    case File::Status::NoSpace: return "Disken er full.";
    case File::Status::TooLarge: return "Filen har flere poster enn programmet kan nummerere.";
    case File::Status::NameTaken: return "Det finnes en fil med dette navnet.";
    case File::Status::Busy: return "Et annet program holder på med filen. Prøv igjen om litt.";
    case File::Status::ForeignLink: return linkProblem(lastRefusedLink());
    case File::Status::TooBig: return "Filen er større enn programmet leser.";
    case File::Status::Failed: break;
    }
    return "Filen kan ikke brukes.";
}

File::Status fileStatus(std::error_code ec)
{
    if (!ec) return File::Status::Ok;
    if (ec == std::errc::no_such_file_or_directory) return File::Status::NotFound;
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system || ec == std::errc::operation_not_permitted)
        return File::Status::Denied;
    // A file stands where a folder should be, or on the way to it.
    if (ec == std::errc::file_exists || ec == std::errc::not_a_directory) return File::Status::NameTaken;
    if (ec == std::errc::is_a_directory) return File::Status::IsFolder;
    if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large) return File::Status::NoSpace;
    return File::Status::Failed;
}

File::Status file_calls::statusOf(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return File::Status::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return File::Status::Denied;
    case EISDIR: return File::Status::IsFolder;
    case ENXIO: return File::Status::NotRegular; // a socket, or a FIFO with no reader
    case EBUSY: return File::Status::Busy;       // another program has it open or locked
    case ENOSPC:
    case EFBIG: // the file may grow no further: for the user, no room
#ifdef EDQUOT
    case EDQUOT:
#endif
        return File::Status::NoSpace;
    default: return File::Status::Failed;
    }
}

} // namespace valkalk

// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that talks to the operating system about files. Every
// data file of the program is a bare name in one folder, matched without
// regard to letter case, opened for one operation and closed again; the
// module gives exactly that and nothing more, so the rest of the program
// stays free of platform calls. Its pieces, each with a header of its own:
//   folder.h        a folder's names, matched case-blind (folder_listing.h)
//   file.h          one file opened by such a name, and its fault seam
//   file_resolve.h  names resolved following only the user's own links
//   file_replace.h  files replaced whole, one or several at once
//   folder_claim.h  one program's hold on its working folder
// This header brings them all.
#pragma once

#include "common/file.h"
#include "common/file_replace.h"
#include "common/file_resolve.h"
#include "common/folder.h"
#include "common/folder_claim.h"

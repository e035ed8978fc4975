// Portable rules of the player plug-in download: where the redirect file is,
// what archive address it holds, the archive's local name, whether a
// downloaded archive is the plug-in that was asked for, and the list of the
// downloaded plug-ins' names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/unzip32/zip_archive.h"

namespace zul::download {

// The streaming plug-in kinds that can be fetched.
[[nodiscard]] bool IsPluginKind(std::string_view name);
// The library a kind's archive holds and the program loads: "RAPLUG.DLL".
[[nodiscard]] std::string PluginLibraryName(std::string_view name);

// The redirect file of a plug-in: the option's prefix, the plug-in's name and
// "redirect.txt", joined as they are (the prefix ends with "/").
[[nodiscard]] std::string RedirectUrl(const std::string& prefix, const std::string& name);
// The archive's address a redirect file holds: its text up to the first zero,
// without leading and trailing blanks and control characters.
[[nodiscard]] std::string ArchiveUrlOf(std::string_view content);
// The archive's file in the download folder: the file-name part of its
// address. Empty when that is no plain file name (a name such as ".." would
// put the file elsewhere than in the download folder).
[[nodiscard]] std::string ArchiveFileName(const std::string& url);

// Why a downloaded archive is not installed for the plug-in `name`; empty
// when it may be: every entry's name stays inside the folder it is unpacked
// into, and the archive holds the kind's library at its top.
[[nodiscard]] std::string RefusalOf(const std::vector<zul::zip::Entry>& entries, const std::string& name);

// Options.ini [PlayerDownloadablePlugins] Names after a download: the name
// appended to the comma text, also when it is listed already.
[[nodiscard]] std::string NamesWith(std::string_view names, const std::string& name);

// The download folder is removed only when it lies in the temporary folder.
[[nodiscard]] bool LiesInside(std::string_view folder, std::string_view temporary);

} // namespace zul::download

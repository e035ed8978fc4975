#include "editor/skins/skin_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/picture/picture.h"
#include "platform/unzip32/zip_archive.h"

namespace zul::skins {
namespace {

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

bool IsSkinFileName(const std::string& lower) {
    const auto& names = SkinFileNames();
    return std::find(names.begin(), names.end(), lower) != names.end();
}

} // namespace

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const std::vector<std::string>& SkinFileNames() {
    static const std::vector<std::string> names = {
        "main.bmp",    "cbuttons.bmp", "monoster.bmp", "shufrep.bmp", "titlebar.bmp", "eqmain.bmp",
        "pledit.bmp",  "volume.bmp",   "balance.bmp",  "posbar.bmp",  "numbers.bmp",  "text.bmp",
        "nums_ex.bmp", "playpaus.bmp", "viscolor.txt", "region.txt",  "pledit.txt"};
    return names;
}

const std::vector<std::uint8_t>* SkinFiles::Find(std::string_view name) const {
    const auto it = files_.find(LowerAscii(name));
    return it == files_.end() ? nullptr : &it->second;
}

void SkinFiles::Put(std::string_view name, std::vector<std::uint8_t> bytes) {
    files_[LowerAscii(name)] = std::move(bytes);
}

std::optional<SkinFiles> SkinFiles::FromFolder(const std::string& folder, std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec), end;
    if (ec) {
        (void)Fail(why, "The skin folder " + folder + " cannot be read.");
        return std::nullopt;
    }
    SkinFiles skin;
    std::size_t seen = 0;
    for (; it != end; it.increment(ec)) {
        if (ec || ++seen > kMaxSkinEntries) break;
        const std::string lower = LowerAscii(it->path().filename().string());
        if (!IsSkinFileName(lower) || skin.files_.count(lower)) continue;
        // A link could lead the reader anywhere on the machine: only plain files.
        const fs::file_status st = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(st)) continue;
        const auto size = it->file_size(ec);
        if (ec) continue;
        if (size > kMaxSkinFileBytes) {
            (void)Fail(why, "The skin file " + lower + " is too large.");
            return std::nullopt;
        }
        auto bytes = zul::pic::ReadWholeFile(it->path().string(), kMaxSkinFileBytes);
        if (!bytes) {
            (void)Fail(why, "The skin file " + lower + " cannot be read.");
            return std::nullopt;
        }
        skin.files_[lower] = std::move(*bytes);
    }
    if (ec) {
        (void)Fail(why, "The skin folder " + folder + " cannot be read.");
        return std::nullopt;
    }
    return skin;
}

std::optional<SkinFiles> SkinFiles::FromZip(std::span<const std::uint8_t> archive, std::string* why) {
    std::string reason;
    const auto entries = zul::zip::ReadDirectory(archive, &reason);
    if (!entries) {
        (void)Fail(why, "The skin archive is damaged (" + reason + ").");
        return std::nullopt;
    }
    SkinFiles skin;
    std::size_t seen = 0;
    for (const zul::zip::Entry& e : *entries) {
        if (++seen > kMaxSkinEntries) break;
        // Only the archive's top level holds the skin; a plain name has no separator.
        if (e.IsFolder() || !zul::zip::IsPlainEntryName(e.name) ||
            e.name.find_first_of("/\\") != std::string::npos)
            continue;
        const std::string lower = LowerAscii(e.name);
        if (!IsSkinFileName(lower) || skin.files_.count(lower)) continue;
        auto got = zul::zip::ReadEntry(archive, e, kMaxSkinFileBytes);
        if (got.error == zul::zip::EntryError::TooLarge) {
            (void)Fail(why, "The skin file " + lower + " is too large.");
            return std::nullopt;
        }
        if (got.error != zul::zip::EntryError::None) {
            (void)Fail(why, "The skin file " + lower + " in the archive is damaged.");
            return std::nullopt;
        }
        skin.files_[lower] = std::move(got.bytes);
    }
    return skin;
}

std::optional<SkinFiles> SkinFiles::FromZipFile(const std::string& path, std::string* why) {
    const auto bytes = zul::pic::ReadWholeFile(path, kMaxSkinArchiveBytes);
    if (!bytes) {
        (void)Fail(why, "The skin archive " + path + " cannot be read.");
        return std::nullopt;
    }
    return FromZip(*bytes, why);
}

} // namespace zul::skins

#include "editor/skins/skin_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/skins/skin_files.h"

namespace zul::skins {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool Listed(const std::string& name, const NameList& names) {
    const std::string lower = LowerAscii(name);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return LowerAscii(n) == lower; });
}

std::string Extension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Upper(name.substr(dot + 1));
}

// The folder's entries that are real files or real folders (links left out).
struct Entry {
    fs::path path;
    std::string name;
    bool folder;
};
std::vector<Entry> Entries(const std::string& folder) {
    std::vector<Entry> out;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec || fs::is_symlink(st)) continue;
        if (fs::is_directory(st) || fs::is_regular_file(st))
            out.push_back({it->path(), it->path().filename().string(), fs::is_directory(st)});
    }
    return out;
}

} // namespace

void DeleteFiles(const std::string& folder, bool removeFolders, const NameList* names, bool recursive) {
    if (folder.empty()) return;
    std::error_code ec;
    for (const Entry& e : Entries(folder)) {
        if (e.folder) {
            if (recursive) DeleteFiles(e.path.string(), removeFolders, names, true);
            continue;
        }
        if (!names || Listed(e.name, *names) || Upper(e.name).find(".ZIP") != std::string::npos) {
            fs::permissions(e.path, fs::perms::owner_write, fs::perm_options::add, ec);
            fs::remove(e.path, ec);
        }
    }
    if (removeFolders) fs::remove(fs::path(folder), ec); // only an empty folder goes
}

bool HasSkinFiles(const std::string& folder, const NameList& names, const NameList* kinds, bool recursive,
                  bool requireAll) {
    std::size_t count = 0;
    bool archive = false;
    for (const Entry& e : Entries(folder)) {
        if (recursive && e.folder) {
            if (HasSkinFiles(e.path.string(), names, kinds, true, requireAll)) return true;
            continue;
        }
        const std::string lower = LowerAscii(e.name);
        count += static_cast<std::size_t>(std::count_if(
            names.begin(), names.end(), [&](const std::string& n) { return LowerAscii(n) == lower; }));
        if (kinds && !e.folder && std::find(kinds->begin(), kinds->end(), Extension(e.name)) != kinds->end())
            archive = true;
    }
    return (requireAll && count == names.size()) || (!requireAll && count != 0) || archive;
}

bool CopySkinFiles(const std::string& dest, const std::string& source, const NameList& names,
                   const NameList* kinds, bool recursive, bool requireAll) {
    if (source.empty()) return false;
    std::error_code ec;
    for (const Entry& e : Entries(source)) {
        if (recursive && e.folder) {
            if (HasSkinFiles(e.path.string(), names, kinds, recursive, requireAll)) {
                const fs::path sub = fs::path(dest) / Upper(e.name);
                fs::create_directories(sub, ec);
                (void)CopySkinFiles(sub.string(), e.path.string(), names, kinds, recursive, requireAll);
            }
            continue;
        }
        if (e.folder) continue;
        const bool kind = kinds && std::find(kinds->begin(), kinds->end(), Extension(e.name)) != kinds->end();
        if (Listed(e.name, names) || kind)
            fs::copy_file(e.path, fs::path(dest) / e.name, fs::copy_options::overwrite_existing, ec);
    }
    return true;
}

} // namespace zul::skins

// UNZIP32.DLL: unpacks a whole .zip archive into a folder (unzip32.h gives
// the records). Every entry name is checked before anything is written: only
// a plain relative name lands, below the target folder; any other entry is
// left out and counted, as are encrypted and damaged entries.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/unzip32/unzip32.h"
#include "platform/unzip32/zip_archive.h"

using namespace zul::unzip32;

namespace {

// Larger archives are not read: the whole archive is held in memory.
constexpr LONGLONG kMaxArchive = 1LL << 30;
constexpr std::uint32_t kMaxEntry = 1u << 30;

struct Job {
    const DCL& options;
    USERFUNCTIONS& callbacks;

    void Say(const std::string& text, bool error) const {
        if (!callbacks.print || (!error && options.fQuiet >= 2)) return;
        callbacks.print(text.c_str(), static_cast<std::uint32_t>(text.size()));
    }
};

bool ReadWhole(const char* path, std::vector<std::uint8_t>& out) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart >= 0 && size.QuadPart <= kMaxArchive;
    if (ok) {
        out.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t done = 0;
        while (ok && done < out.size()) {
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 24));
            ok = ReadFile(f, out.data() + done, want, &got, nullptr) && got > 0;
            done += got;
        }
    }
    CloseHandle(f);
    return ok;
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folder and the missing ones above it.
bool MakeFolders(const std::string& path) {
    if (path.empty() || IsFolder(path)) return true;
    const auto cut = path.find_last_of('\\');
    if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':' && !MakeFolders(path.substr(0, cut)))
        return false;
    return CreateDirectoryA(path.c_str(), nullptr) || IsFolder(path);
}

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE f =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        ok = WriteFile(f, bytes.data() + done, want, &wrote, nullptr) && wrote == want;
        done += wrote;
    }
    return CloseHandle(f) && ok;
}

bool Listed(const std::string& name, int count, char** names) {
    for (int i = 0; i < count; ++i)
        if (names && names[i] && lstrcmpiA(names[i], name.c_str()) == 0) return true;
    return false;
}

int Unzip(int includeCount, char** include, int excludeCount, char** exclude, const DCL& options,
          USERFUNCTIONS& callbacks) {
    const Job job{options, callbacks};
    std::vector<std::uint8_t> archive;
    if (!ReadWhole(options.lpszZipFN, archive)) {
        job.Say(std::string("cannot open ") + options.lpszZipFN + "\n", true);
        return kUnzipNoArchive;
    }
    std::string why;
    const auto entries = zul::zip::ReadDirectory(archive, &why);
    if (!entries) {
        job.Say(std::string(options.lpszZipFN) + " is not a readable zip archive: " + why + "\n", true);
        return kUnzipBadArchive;
    }
    callbacks.entries = static_cast<std::uint32_t>(entries->size());
    std::string folder = options.lpszExtractDir;
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    if (!MakeFolders(folder)) {
        job.Say("cannot make " + folder + "\n", true);
        return kUnzipCannotWrite;
    }

    bool leftOut = false;
    for (const zul::zip::Entry& e : *entries) {
        if (includeCount > 0 && !Listed(e.name, includeCount, include)) continue;
        if (Listed(e.name, excludeCount, exclude)) continue;
        if (callbacks.ServCallBk && callbacks.ServCallBk(e.name.c_str(), e.size) == 1) break;
        auto refuse = [&](const char* reason) {
            job.Say("skipped " + e.name + ": " + reason + "\n", true);
            ++callbacks.refused;
            leftOut = true;
        };
        if (!zul::zip::IsPlainEntryName(e.name)) {
            refuse("the name leads outside the folder");
            continue;
        }
        std::string relative = e.name;
        for (char& c : relative) {
            if (c == '/') c = '\\';
            if (c == ' ' && options.SpaceToUnderscore) c = '_';
        }
        if (e.IsFolder()) {
            relative.pop_back();
            if (!MakeFolders(folder + "\\" + relative)) refuse("the folder cannot be made");
            continue;
        }
        if (e.IsEncrypted()) {
            // No decryption here: a password changes nothing, the entry stays out.
            char password[80] = {};
            if (callbacks.password) (void)callbacks.password(password, sizeof password, e.name.c_str());
            refuse("encrypted");
            continue;
        }
        const std::string target = folder + "\\" + relative;
        if (GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES && !options.noflag &&
            callbacks.replace && callbacks.replace(target.c_str()) != 1)
            continue;
        const auto bytes = zul::zip::ReadEntry(archive, e, kMaxEntry);
        if (bytes.error != zul::zip::EntryError::None) {
            refuse("damaged");
            continue;
        }
        const auto cut = relative.find_last_of('\\');
        if ((cut != std::string::npos && !MakeFolders(folder + "\\" + relative.substr(0, cut))) ||
            !WriteWhole(target, bytes.bytes)) {
            refuse("cannot write");
            continue;
        }
        job.Say("  inflating: " + relative + "\n", false);
        ++callbacks.extracted;
        callbacks.bytes += e.size;
        if (callbacks.SendApplicationMessage) callbacks.SendApplicationMessage(e.name.c_str(), e.size);
    }
    return leftOut ? kUnzipSomeLeftOut : kUnzipOk;
}

} // namespace

extern "C" int ZUL_UNZIP_API Wiz_SingleEntryUnzip(int includeCount, char** include, int excludeCount,
                                                  char** exclude, DCL* options, USERFUNCTIONS* callbacks) {
    if (!options || !callbacks || !options->lpszZipFN || !options->lpszExtractDir) return kUnzipBadArguments;
    callbacks->entries = callbacks->extracted = callbacks->refused = callbacks->bytes = 0;
    // Nothing of ours is let out into the caller's frames.
    try {
        return Unzip(includeCount, include, excludeCount, exclude, *options, *callbacks);
    } catch (const std::bad_alloc&) {
        return kUnzipNoMemory;
    } catch (...) {
        return kUnzipBadArchive;
    }
}

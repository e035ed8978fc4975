// unrar.dll: the RAR reading library the program loads by name to install
// interface packages, on libarchive (RAR 4 and RAR 5). An archive is read
// entry by entry: RARReadHeader describes the next entry, RARProcessFile
// unpacks (or skips) the entry described, reading its header first when the
// caller did not.
//
// Packages come from strangers: an entry is unpacked only inside the folder
// given, under a plain relative name (no drive, stream, "..", device name),
// never through a reparse point on the way; links are not made;
// entries are bounded in count and size. A refused entry ends the unpacking
// with an error, so the caller stops at it.
#include <windows.h>

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "platform/unrar/unrar_api.h"
#include "platform/unzip32/zip_archive.h"

namespace {

using namespace zul::unrar;

constexpr int kMaxEntries = 10000;
constexpr std::int64_t kMaxEntrySize = 256LL << 20;
constexpr std::int64_t kMaxTotalSize = 1LL << 30;

struct Archive {
    struct archive* reader = nullptr;
    struct archive_entry* entry = nullptr; // the entry described, not yet processed
    int entries = 0;
    std::int64_t written = 0;
    bool ended = false; // the reader is not asked again once it said the end
};

void CopyName(char (&to)[260], const char* from) {
    std::strncpy(to, from ? from : "", sizeof to - 1);
    to[sizeof to - 1] = 0;
}

// The entry's name with backslashes, or empty when it may not be unpacked
// (the rules of the zip reader's entries).
std::string SafeName(const char* name) {
    if (!name || !zul::zip::IsPlainEntryName(name)) return {};
    std::string out(name);
    for (char& c : out)
        if (c == '/') c = '\\';
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

bool IsReparsePoint(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Makes the folders of name below root (the last part too when whole);
// false when one cannot be made or is a reparse point.
bool MakeFolders(const std::string& root, const std::string& name, bool whole) {
    std::size_t at = 0;
    while (true) {
        const std::size_t end = name.find('\\', at);
        if (end == std::string::npos && !whole) return true;
        const std::string folder = root + name.substr(0, end);
        if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (IsReparsePoint(folder)) return false;
        const DWORD a = GetFileAttributesA(folder.c_str());
        if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
        if (end == std::string::npos) return true;
        at = end + 1;
    }
}

int NextHeader(Archive& arc) {
    if (arc.entry) return kSuccess;
    if (arc.ended) return kEndArchive;
    if (arc.entries >= kMaxEntries) return kBadArchive;
    struct archive_entry* e = nullptr;
    const int r = archive_read_next_header(arc.reader, &e);
    if (r == ARCHIVE_EOF) {
        arc.ended = true;
        return kEndArchive;
    }
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return kBadData;
    arc.entry = e;
    ++arc.entries;
    return kSuccess;
}

int WriteEntry(Archive& arc, const std::string& target) {
    const std::int64_t declared = archive_entry_size(arc.entry);
    if (declared > kMaxEntrySize || arc.written + (declared > 0 ? declared : 0) > kMaxTotalSize)
        return kBadData;
    if (IsReparsePoint(target)) return kCreateError;
    HANDLE out =
        CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return kCreateError;
    int result = kSuccess;
    std::int64_t size = 0;
    char buffer[65536];
    while (true) {
        const la_ssize_t n = archive_read_data(arc.reader, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            result = kBadData;
            break;
        }
        size += n;
        if (size > kMaxEntrySize || arc.written + size > kMaxTotalSize) {
            result = kBadData;
            break;
        }
        DWORD done = 0;
        if (!WriteFile(out, buffer, static_cast<DWORD>(n), &done, nullptr) || done != static_cast<DWORD>(n)) {
            result = kWriteError;
            break;
        }
    }
    // Data that ends before the size its header gave is a cut archive.
    if (result == kSuccess && archive_entry_size_is_set(arc.entry) && size != declared) result = kBadData;
    CloseHandle(out);
    arc.written += size;
    if (result != kSuccess) DeleteFileA(target.c_str());
    return result;
}

int Process(Archive& arc, int operation, const char* destPath, const char* destName) {
    const int header = NextHeader(arc);
    if (header != kSuccess) return header;
    struct archive_entry* e = arc.entry;
    arc.entry = nullptr;
    if (operation != kExtract) {
        // Tested entries are read through, so damage shows.
        if (operation == kTest) {
            char buffer[65536];
            la_ssize_t n;
            while ((n = archive_read_data(arc.reader, buffer, sizeof buffer)) > 0) {
            }
            return n < 0 ? kBadData : kSuccess;
        }
        return archive_read_data_skip(arc.reader) == ARCHIVE_OK ? kSuccess : kBadData;
    }
    const mode_t type = archive_entry_filetype(e);
    if (type != AE_IFREG && type != AE_IFDIR) {
        // Links and devices are not made.
        (void)archive_read_data_skip(arc.reader);
        return kSuccess;
    }
    arc.entry = e; // WriteEntry reads its size
    std::string root, name;
    if (destName && *destName) {
        // The caller's own full name: made as given.
        name = destName;
    } else {
        name = SafeName(archive_entry_pathname(e));
        if (name.empty()) {
            arc.entry = nullptr;
            return kCreateError;
        }
        root = destPath ? destPath : "";
        if (!root.empty() && root.back() != '\\' && root.back() != '/') root += '\\';
    }
    int result = kSuccess;
    if (root.empty() && name.find('\\') == std::string::npos) {
        // A bare name: the current folder.
    } else if (root.empty()) {
        const std::size_t cut = name.rfind('\\');
        root = name.substr(0, cut + 1);
        name = name.substr(cut + 1);
    }
    if (type == AE_IFDIR) {
        result = MakeFolders(root, name, true) ? kSuccess : kCreateError;
    } else if (!MakeFolders(root, name, false)) {
        result = kCreateError;
    } else {
        result = WriteEntry(arc, root + name);
    }
    arc.entry = nullptr;
    return result;
}

} // namespace

extern "C" {

void* __stdcall RAROpenArchive(OpenArchiveData* data) {
    if (!data) return nullptr;
    data->openResult = kSuccess;
    data->cmtState = 0;
    data->cmtSize = 0;
    if (!data->arcName) {
        data->openResult = kOpenError;
        return nullptr;
    }
    Archive* arc = new (std::nothrow) Archive;
    if (!arc || !(arc->reader = archive_read_new())) {
        delete arc;
        data->openResult = kNoMemory;
        return nullptr;
    }
    (void)archive_read_support_format_rar(arc->reader);
    (void)archive_read_support_format_rar5(arc->reader);
    if (archive_read_open_filename(arc->reader, data->arcName, 65536) != ARCHIVE_OK) {
        const DWORD attributes = GetFileAttributesA(data->arcName);
        data->openResult = attributes == INVALID_FILE_ATTRIBUTES ? kOpenError : kBadArchive;
        archive_read_free(arc->reader);
        delete arc;
        return nullptr;
    }
    return arc;
}

int __stdcall RARReadHeader(void* handle, HeaderData* header) {
    if (!handle || !header) return kBadArchive;
    auto& arc = *static_cast<Archive*>(handle);
    const int r = NextHeader(arc);
    if (r != kSuccess) return r;
    std::memset(header, 0, sizeof *header);
    const std::string name = SafeName(archive_entry_pathname(arc.entry));
    CopyName(header->fileName, name.empty() ? archive_entry_pathname(arc.entry) : name.c_str());
    const std::int64_t size = archive_entry_size(arc.entry);
    header->unpSize = size > 0 && size < 0xFFFFFFFFLL ? static_cast<std::uint32_t>(size) : 0;
    const bool folder = archive_entry_filetype(arc.entry) == AE_IFDIR;
    header->fileAttr = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // The published flags mark a folder with the dictionary bits all set.
    header->flags = folder ? 0xE0 : 0;
    header->hostOS = 2;
    return kSuccess;
}

int __stdcall RARProcessFile(void* handle, int operation, char* destPath, char* destName) {
    if (!handle) return kBadArchive;
    try {
        return Process(*static_cast<Archive*>(handle), operation, destPath, destName);
    } catch (...) {
        return kNoMemory; // nothing but an allocation throws here
    }
}

int __stdcall RARCloseArchive(void* handle) {
    if (!handle) return kCloseError;
    auto* arc = static_cast<Archive*>(handle);
    const int r = archive_read_free(arc->reader);
    delete arc;
    return r == ARCHIVE_OK ? kSuccess : kCloseError;
}

} // extern "C"

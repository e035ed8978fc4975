// Win32 flavour of the library's file access (ANSI file functions, as the
// library's texts are ANSI).
#include "playlist/library_fs.h"

#include "core/util/file_writer.h"

#include <windows.h>

namespace plist::fs {
namespace {

DWORD Attr(const std::string& path) {
    return ::GetFileAttributesA(path.c_str());
}

struct FindCloser {
    HANDLE h;
    ~FindCloser() {
        if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
    }
};

struct FileCloser {
    HANDLE h;
    ~FileCloser() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};

} // namespace

bool FileExists(const std::string& path) {
    const DWORD a = Attr(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
bool DirExists(const std::string& path) {
    const DWORD a = Attr(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool Exists(const std::string& path) {
    return Attr(path) != INVALID_FILE_ATTRIBUTES;
}
bool IsReparsePoint(const std::string& path) {
    const DWORD a = Attr(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}
bool CreateDir(const std::string& path) {
    return ::CreateDirectoryA(path.c_str(), nullptr) != 0;
}
bool RemoveDir(const std::string& path) {
    return ::RemoveDirectoryA(path.c_str()) != 0;
}
bool RemoveFile(const std::string& path) {
    return FileExists(path) && ::DeleteFileA(path.c_str()) != 0;
}
bool SetNormalAttributes(const std::string& path) {
    return ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}
bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite) {
    return ::CopyFileA(from.c_str(), to.c_str(), overwrite ? FALSE : TRUE) != 0;
}
bool MoveFileTo(const std::string& from, const std::string& to) {
    return ::MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}
bool CreateNewFile(const std::string& path) {
    HANDLE h =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

namespace {
bool ListDirPattern(const std::string& path, const std::string& pattern, std::vector<Entry>& out) {
    std::string base = path;
    if (!base.empty() && base.back() != '\\') base += '\\';
    WIN32_FIND_DATAA fd;
    // Without short names and in large batches: a folder of thousands of files
    // comes in a few calls.
    FindCloser f{::FindFirstFileExA((base + pattern).c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                    nullptr, FIND_FIRST_EX_LARGE_FETCH)};
    if (f.h == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND && pattern != "*.*";
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        out.push_back(Entry{name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                            (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                            (static_cast<std::uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow});
    } while (::FindNextFileA(f.h, &fd));
    return true;
}
} // namespace

bool ListDir(const std::string& path, std::vector<Entry>& out) {
    return ListDirPattern(path, "*.*", out);
}

bool ListDirHolding(const std::string& path, const std::string& mark, std::vector<Entry>& out) {
    return ListDirPattern(path, "*" + mark + "*", out);
}

std::string FullPath(const std::string& path) {
    char buf[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    if (n == 0 || n >= sizeof buf) return {};
    std::string r(buf, n);
    while (r.size() > 3 && r.back() == '\\')
        r.pop_back();
    return r;
}

bool ReadFile(const std::string& path, std::string& out, bool& missing) {
    out.clear();
    missing = false;
    FileCloser f{::CreateFileA(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        missing = (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Straight into the string, a piece at a time: a large buffer on the stack
    // would stay resident in every thread that ever read a file (ZULServer has
    // one per connection).
    constexpr DWORD kPiece = 16384;
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + kPiece);
        DWORD n = 0;
        const BOOL ok = ::ReadFile(f.h, out.data() + at, kPiece, &n, nullptr);
        out.resize(at + (ok ? n : 0));
        if (!ok) return false;
        if (n == 0) break;
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    return zul::WriteFileWhole(path, bytes);
}

} // namespace plist::fs

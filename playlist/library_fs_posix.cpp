// Native flavour of the library's file access (sanitizer tests): the library's
// backslash paths become POSIX paths.
#include "playlist/library_fs.h"

#include "core/util/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plist::fs {
namespace {

std::string P(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

bool Stat(const std::string& path, struct stat& st) {
    return ::lstat(P(path).c_str(), &st) == 0;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return Stat(path, st) && S_ISREG(st.st_mode);
}
bool DirExists(const std::string& path) {
    struct stat st;
    return Stat(path, st) && S_ISDIR(st.st_mode);
}
bool Exists(const std::string& path) {
    struct stat st;
    return Stat(path, st);
}
bool IsReparsePoint(const std::string& path) {
    struct stat st;
    return Stat(path, st) && S_ISLNK(st.st_mode);
}
bool CreateDir(const std::string& path) {
    return ::mkdir(P(path).c_str(), 0777) == 0;
}
bool RemoveDir(const std::string& path) {
    // A link to a folder is removed as the link itself.
    if (IsReparsePoint(path)) return ::unlink(P(path).c_str()) == 0;
    return ::rmdir(P(path).c_str()) == 0;
}
bool RemoveFile(const std::string& path) {
    return FileExists(path) && ::unlink(P(path).c_str()) == 0;
}
bool SetNormalAttributes(const std::string& path) {
    return ::chmod(P(path).c_str(), 0666) == 0;
}

bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite) {
    if (!FileExists(from)) return false;
    if (!overwrite && Exists(to)) return false;
    std::string bytes;
    bool missing = false;
    if (!ReadFile(from, bytes, missing)) return false;
    const int fd = ::open(P(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | (overwrite ? 0 : O_EXCL), 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

bool MoveFileTo(const std::string& from, const std::string& to) {
    if (Exists(to) || !Exists(from)) return false;
    return ::rename(P(from).c_str(), P(to).c_str()) == 0;
}

bool CreateNewFile(const std::string& path) {
    const int fd = ::open(P(path).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool ListDir(const std::string& path, std::vector<Entry>& out) {
    DIR* d = ::opendir(P(path).c_str());
    if (!d) return false;
    std::string base = path;
    if (!base.empty() && base.back() != '\\') base += '\\';
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (!Stat(base + name, st)) continue;
        out.push_back(
            Entry{name, S_ISDIR(st.st_mode), S_ISLNK(st.st_mode), static_cast<std::uint64_t>(st.st_size)});
    }
    ::closedir(d);
    return true;
}

bool ListDirHolding(const std::string& path, const std::string& mark, std::vector<Entry>& out) {
    std::vector<Entry> all;
    if (!ListDir(path, all)) return false;
    for (Entry& e : all)
        if (e.name.find(mark) != std::string::npos) out.push_back(std::move(e));
    return true;
}

std::string FullPath(const std::string& path) {
    // Lexical: "." and ".." resolved; the result keeps the library's separators.
    std::string p = P(path);
    if (p.empty() || p.front() != '/') return {};
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= p.size()) {
        std::size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        const std::string c = p.substr(i, j - i);
        if (c == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!c.empty() && c != ".") {
            parts.push_back(c);
        }
        i = j + 1;
    }
    std::string r;
    for (const std::string& c : parts)
        r += "/" + c;
    return r.empty() ? "/" : r;
}

bool ReadFile(const std::string& path, std::string& out, bool& missing) {
    out.clear();
    missing = false;
    const int fd = ::open(P(path).c_str(), O_RDONLY);
    if (fd < 0) {
        missing = (errno == ENOENT);
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    return zul::WriteFileWhole(P(path), bytes);
}

} // namespace plist::fs

// The writer's system calls in the native build (the portable tests under
// the sanitizers): POSIX files.
#include "core/util/file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zul {
namespace {

// A process's id and start time (in clock ticks since boot, from /proc), as
// temporary file names carry them; empty when the process is not there.
std::string WriterProcessTag(long pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return {};
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const std::string stat(buf, n);
    // The fields after the command (which may hold blanks) are counted from
    // its closing parenthesis: the start time is field 22.
    std::size_t at = stat.rfind(')');
    for (int field = 2; at != std::string::npos && field < 22; ++field)
        at = stat.find(' ', at + 1);
    if (at == std::string::npos) return {};
    return std::to_string(pid) + "-" + std::to_string(std::strtoull(stat.c_str() + at + 1, nullptr, 10));
}

class PosixFileWriterSystem final : public FileWriterSystem {
  public:
    std::intptr_t Create(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd < 0 ? -1 : fd;
    }

    bool Write(std::intptr_t file, std::string_view bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(static_cast<int>(file), bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool Flush(std::intptr_t file) override { return ::fsync(static_cast<int>(file)) == 0; }
    bool Close(std::intptr_t file) override { return ::close(static_cast<int>(file)) == 0; }

    bool Replace(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return false;
        // The rename itself reaches the disk with its folder.
        const std::string& target = to;
        const std::size_t cut = target.rfind('/');
        const int dir = ::open(cut == std::string::npos ? "." : target.substr(0, cut + 1).c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
        return true;
    }

    void Remove(const std::string& path) override { (void)::unlink(path.c_str()); }

    void RemoveLeftovers(const std::string& target, std::string_view tempMark) override {
        const std::string& path = target;
        const std::size_t cut = path.rfind('/');
        const std::string folder = cut == std::string::npos ? "." : path.substr(0, cut);
        const std::string prefix =
            path.substr(cut == std::string::npos ? 0 : cut + 1) + std::string(tempMark);
        DIR* d = ::opendir(folder.c_str());
        if (!d) return;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::size_t serial = name.rfind('.');
            if (serial == std::string::npos || serial <= prefix.size()) continue;
            const std::string tag = name.substr(prefix.size(), serial - prefix.size());
            if (WriterProcessTag(std::strtol(tag.c_str(), nullptr, 10)) != tag)
                (void)::unlink((folder + "/" + name).c_str());
        }
        ::closedir(d);
    }

    std::string ProcessTag() override {
        static const std::string tag = WriterProcessTag(::getpid());
        return tag;
    }

    [[noreturn]] void EndProcessHard() override {
        ::kill(::getpid(), SIGKILL);
        ::_exit(static_cast<int>(kStopPointExitCode & 0xFF));
    }
};

} // namespace

FileWriterSystem& RealFileWriterSystem() {
    static PosixFileWriterSystem system;
    return system;
}

} // namespace zul

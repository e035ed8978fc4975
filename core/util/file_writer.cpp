#include "core/util/file_writer.h"

#include <atomic>
#include <cstdlib>
#include <utility>

namespace zul {
namespace {

std::atomic<FileWriterSystem*> writerTestSystem{nullptr};

FileWriterSystem& WriterSystem() {
    FileWriterSystem* s = writerTestSystem.load();
    return s ? *s : RealFileWriterSystem();
}

std::string_view WriterFileName(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool WriterSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The stop point the test seam names, read once: the point and the passing
// at which it ends the process.
struct StopSettingData {
    std::string point;
    unsigned passing = 1;
    std::atomic<unsigned> passed{0};

    StopSettingData() {
        const char* seams = std::getenv("ZUL_TEST_SEAMS");
        const char* at = std::getenv("ZUL_TEST_STOP_AT");
        if (!seams || std::string_view(seams) != "1" || !at) return;
        point = at;
        const std::size_t hash = point.rfind('#');
        if (hash == std::string::npos) return;
        const unsigned n = static_cast<unsigned>(std::strtoul(point.c_str() + hash + 1, nullptr, 10));
        passing = n == 0 ? 1 : n;
        point.resize(hash);
    }
};

StopSettingData& StopSetting() {
    static StopSettingData stop;
    return stop;
}

void FilePoint(const std::string& target, std::string_view step) {
    StopSettingData& s = StopSetting();
    if (s.point.empty()) return;
    StopPoint(std::string(WriterFileName(target)) + ":" + std::string(step));
}

} // namespace

void StopPoint(std::string_view point) {
    StopSettingData& s = StopSetting();
    if (s.point.empty() || !WriterSameText(point, s.point)) return;
    if (s.passed.fetch_add(1) + 1 == s.passing) WriterSystem().EndProcessHard();
}

void SetFileWriterSystem(FileWriterSystem* system) {
    writerTestSystem = system;
}

WholeFile::WholeFile(std::string target) : target_(std::move(target)) {}

WholeFile::~WholeFile() {
    if (file_ != -1) (void)WriterSystem().Close(file_);
    if (!committed_ && !temp_.empty()) WriterSystem().Remove(temp_);
}

void WholeFile::Fail(WriteFailure why) {
    if (failure_ == WriteFailure::None) failure_ = why;
}

bool WholeFile::Begin() {
    // One name per write: two writers of the same file (threads, or both
    // programs) never share a temporary file.
    static std::atomic<unsigned> serial{0};
    FileWriterSystem& sys = WriterSystem();
    temp_ =
        target_ + std::string(kTempMark) + sys.ProcessTag() + "." + std::to_string(serial.fetch_add(1) + 1);
    file_ = sys.Create(temp_);
    if (file_ == -1) {
        Fail(WriteFailure::Create);
        temp_.clear(); // nothing was made that could be removed
        return false;
    }
    FilePoint(target_, "open");
    return true;
}

bool WholeFile::Append(std::string_view bytes) {
    if (failure_ != WriteFailure::None || committed_) return false;
    if (file_ == -1 && !Begin()) return false;
    if (!bytes.empty() && !WriterSystem().Write(file_, bytes)) {
        Fail(WriteFailure::Write);
        return false;
    }
    if (++pieces_ == 1) FilePoint(target_, "half");
    return true;
}

bool WholeFile::Commit() {
    if (committed_) return true;
    if (failure_ != WriteFailure::None) return false;
    if (file_ == -1 && !Begin()) return false; // an empty file
    FileWriterSystem& sys = WriterSystem();
    const bool flushed = sys.Flush(file_);
    const bool closed = sys.Close(file_);
    file_ = -1;
    if (!flushed || !closed) {
        Fail(WriteFailure::Flush);
        return false;
    }
    FilePoint(target_, "flushed");
    if (!sys.Replace(temp_, target_)) {
        Fail(WriteFailure::Replace);
        return false;
    }
    committed_ = true;
    FilePoint(target_, "replaced");
    sys.RemoveLeftovers(target_, kTempMark);
    return true;
}

WriteFailure WriteFileWholeWhy(const std::string& path, std::string_view bytes) {
    WholeFile file(path);
    // In two pieces, so that a test can stop the program with half of the
    // new contents written.
    const std::size_t half = bytes.size() / 2;
    if (file.Append(bytes.substr(0, half)) && file.Append(bytes.substr(half)) && file.Commit())
        return WriteFailure::None;
    return file.Failure();
}

bool WriteFileWhole(const std::string& path, std::string_view bytes) {
    return WriteFileWholeWhy(path, bytes) == WriteFailure::None;
}

bool ReplaceFileWith(const std::string& finished, const std::string& target) {
    return WriterSystem().Replace(finished, target);
}

} // namespace zul

// Files and folders of the tests: a scratch folder that goes with the test,
// whole-file reads and writes, and checks on the logs the programs write.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zul::testkit {

// The whole file; empty when it cannot be read.
[[nodiscard]] std::string ReadAll(const std::filesystem::path& file);
[[nodiscard]] std::vector<unsigned char> ReadBytes(const std::filesystem::path& file);

// Writes the bytes as the whole file, making its folders first.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
void WriteFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

// n bytes of a pseudo-random pattern; the same seed gives the same bytes.
[[nodiscard]] std::vector<unsigned char> Pattern(std::size_t n, unsigned seed = 1);

// True when the texts appear in the log in this order (other lines may lie between).
[[nodiscard]] bool InOrder(std::string_view log, const std::vector<std::string>& want);

// How often `what` occurs in `text` (overlaps counted).
[[nodiscard]] int CountOf(std::string_view text, std::string_view what);

// An empty folder of the test's own in the system's temporary folder, named by
// the tag, this process and a serial number; removed with all it holds when it
// goes. Programs a test starts there must have ended by then.
class ScratchDir {
  public:
    explicit ScratchDir(std::string_view tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& below) const {
        return path_ / below;
    }
    [[nodiscard]] std::string str() const { return path_.string(); }
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

} // namespace zul::testkit

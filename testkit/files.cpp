#include "testkit/files.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace zul::testkit {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    WriteFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<unsigned char> Pattern(std::size_t n, unsigned seed) {
    std::vector<unsigned char> v(n);
    std::mt19937 g(seed);
    for (auto& c : v)
        c = static_cast<unsigned char>(g());
    return v;
}

bool InOrder(std::string_view log, const std::vector<std::string>& want) {
    std::size_t at = 0;
    for (const auto& w : want) {
        at = log.find(w, at);
        if (at == std::string_view::npos) return false;
        at += w.size();
    }
    return true;
}

int CountOf(std::string_view text, std::string_view what) {
    if (what.empty()) return 0;
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

namespace {
// This process's part of a scratch folder's name: random, drawn once, so two
// test programs (or two runs of one) never pick the same folder.
const std::string& ProcessTag() {
    static const std::string tag = std::to_string(std::random_device{}());
    return tag;
}
} // namespace

ScratchDir::ScratchDir(std::string_view tag) {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("zul-" + std::string(tag) + "-" + ProcessTag() + "-" + std::to_string(serial++));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace zul::testkit

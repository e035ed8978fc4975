// Shared helpers for the transfer tests: a scratch folder per test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace zul::net::testing {

// The first of the loopback ports the suite's test servers count from: the
// environment's ZUL_NET_PORT_BASE, default 18100 (the build's default base).
inline int NetTestPortBase() {
    const char* env = std::getenv("ZUL_NET_PORT_BASE");
    return env && *env ? std::atoi(env) : 18100;
}

class ScratchDir {
  public:
    explicit ScratchDir(const std::string& tag) {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("zulnet-" + tag + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] std::string str() const { return path_.string(); }
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::vector<unsigned char> Pattern(size_t n, unsigned seed = 1) {
    std::vector<unsigned char> v(n);
    std::mt19937 g(seed);
    for (auto& c : v)
        c = static_cast<unsigned char>(g());
    return v;
}

inline void WriteFile(const std::string& path, const std::vector<unsigned char>& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace zul::net::testing

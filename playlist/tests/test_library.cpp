#include "playlist/tests/test_library.h"

#include "net/protected_text.h"

#include "playlist/library_fs.h"
#include "playlist/profile_file.h"

#include <chrono>
#include <filesystem>
#include <random>

namespace stdfs = std::filesystem;

namespace {

std::string Native(const std::string& p) {
#ifdef _WIN32
    return p;
#else
    std::string r = p;
    for (char& c : r)
        if (c == '\\') c = '/';
    return r;
#endif
}

} // namespace

void LibraryTest::SetUp() {
    std::mt19937_64 gen(
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string base = stdfs::temp_directory_path().string();
    while (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
#ifdef _WIN32
    const char sep = '\\';
#else
    const char sep = '/';
#endif
    prog = base + sep + "zulpl_" + std::to_string(gen() % 1000000000ull);
    stdfs::create_directories(Native(prog));
    lists = prog + "\\Lists";
    data = prog + "\\Data";
    Mkdir(lists);
    plist::SetProgramFolder(prog);
    auto& h = plist::Hooks();
    h.numberedMessage = [this](int n) { numbered.push_back(n); };
    h.messageBox = [this](const std::string& t, const std::string&) { boxes.push_back(t); };
    h.dataFilesSetting = [this] { return data; };
    h.randomIndex = nullptr;
    h.treeHasRoot = nullptr;
    h.treeInitView = nullptr;
    h.treeAddRootChild = nullptr;
    // A test's share hooks may hold its own locals: none is left to the next test.
    h.addServerShortcut = nullptr;
    h.removeServerShortcut = nullptr;
    h.startServerIfIdle = nullptr;
    plist::SetPeerLink(nullptr);
    zul::net::Protection() = zul::net::PlatformProtection();
}

void LibraryTest::TearDown() {
    std::error_code ec;
    stdfs::remove_all(Native(prog), ec);
}

void LibraryTest::Write(const std::string& path, const std::string& bytes) const {
    ASSERT_TRUE(plist::fs::WriteFileAtomic(path, bytes)) << path;
}

std::string LibraryTest::Read(const std::string& path) const {
    std::string out;
    bool missing = false;
    (void)plist::fs::ReadFile(path, out, missing);
    return out;
}

bool LibraryTest::Exists(const std::string& path) const {
    return plist::fs::Exists(path);
}

void LibraryTest::Mkdir(const std::string& path) const {
    ASSERT_TRUE(plist::fs::CreateDir(path)) << path;
}

void LibraryTest::Folder(const std::string& path, const std::string& dirinfo, const std::string& own) const {
    Mkdir(path);
    Write(path + "\\dirinfo.di", dirinfo);
    const auto slash = path.rfind('\\');
    Write(path + "\\_" + path.substr(slash + 1), own);
}

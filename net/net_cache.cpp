#include "net/net_cache.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <random>
#include <set>

#include "core/util/ini_image.h"
#include "core/util/ipath.h"
#include "net/file_stream.h"
#include "net/url_texts.h"

namespace fs = std::filesystem;

namespace zul::net {

namespace {

constexpr const char* kList = "List";
constexpr const char* kLocked = "Locked Items";
constexpr const char* kFilled = "Buffer Filled Size";

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Full, normalised, lower-case, "/"-separated, without a trailing separator.
std::string Normalised(const std::string& text) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(FileSystemPath(text), ec);
    if (ec) p = fs::absolute(FileSystemPath(text), ec).lexically_normal();
    std::string s = Lower(p.generic_string());
    std::replace(s.begin(), s.end(), '\\', '/');
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

int ListCount(const IniImage& ini) {
    return static_cast<int>(ini.ReadSection(kList).size());
}
std::string ListGet(const IniImage& ini, int i) {
    return ini.ReadString(kList, std::to_string(i), "");
}

// Closes the gap at i (1-based): later keys move down, the last is deleted.
void ListRemoveAt(IniImage& ini, int i) {
    const int n = ListCount(ini);
    if (i < 1 || i > n) return;
    for (int k = i; k < n; ++k)
        ini.WriteString(kList, std::to_string(k), ListGet(ini, k + 1));
    ini.DeleteKey(kList, std::to_string(n));
}

std::int64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(FileSystemPath(path), ec);
    return ec ? 0 : static_cast<std::int64_t>(n);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(FileSystemPath(path), ec);
}

bool IsReservedSection(const std::string& location) {
    const std::string l = Lower(location);
    return l == Lower(kList) || l == Lower(kLocked) || l == Lower(kFilled);
}

} // namespace

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return false;
    const std::string p = Normalised(path), f = Normalised(folder);
    if (p.size() <= f.size() + (f.back() == '/' ? 0 : 1)) return false;
    if (p.compare(0, f.size(), f) != 0) return false;
    return f.back() == '/' || p[f.size()] == '/';
}

std::string CacheFileName(const std::string& location) {
    std::string name;
    if (IsURL(location)) {
        name = GetURLFileName(location);
        if (name.empty()) name = GetURLLastFolder(location);
    } else {
        const auto p = location.find_last_of('\\');
        name = p == std::string::npos ? location : location.substr(p + 1);
    }
    name = EscapeFileNameChars(name);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32) c = '_';
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    if (name.empty()) return {};
    // Device names stay devices whatever extension follows them.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    base = Lower(base);
    static const std::array<const char*, 4> kDevices{"con", "prn", "aux", "nul"};
    bool device = std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end();
    if (base.size() == 4 && (base.rfind("com", 0) == 0 || base.rfind("lpt", 0) == 0) && base[3] >= '0' &&
        base[3] <= '9')
        device = true;
    if (base == "conin$" || base == "conout$") device = true;
    if (device) name = "_" + name;
    return name;
}

TNetCache::TNetCache(const std::string& programFolder, const CacheSettings& settings)
    : programFolder_(programFolder), cacheFolder_(JoinFolder(programFolder, "Cache")),
      indexFile_(JoinFolder(cacheFolder_, "Content.ini")), tempFolder_(JoinFolder(cacheFolder_, "Temp")),
      limit_(static_cast<std::int64_t>(settings.sizeKb > 0 ? settings.sizeKb : 1000) * 1024),
      music_(settings.music), pictures_(settings.pictures), expireDays_(settings.expireDays) {
    std::error_code ec;
    fs::create_directories(FileSystemPath(cacheFolder_), ec);
    fs::create_directories(FileSystemPath(tempFolder_), ec);
    IniImage ini;
    if (ini.LoadFromFile(indexFile_)) {
        const std::int32_t v = ini.ReadInteger(kFilled, "Value", 0);
        filledSize_ = v > 0 ? v : 0;
    }
    pickIndex = [](int n) {
        const double mean = n - n / 4, sd = n / 4;
        if (sd <= 0) return static_cast<int>(mean);
        static thread_local std::mt19937 gen{std::random_device{}()};
        std::normal_distribution<double> d(mean, sd);
        return static_cast<int>(d(gen));
    };
    now = [] { return std::chrono::system_clock::now(); };
}

void TNetCache::Message(int number) {
    if (numberedMessage) numberedMessage(number);
}

bool TNetCache::Save(const IniImage& ini) {
    return ini.SaveToFile(indexFile_);
}

void TNetCache::WriteFilledSize(IniImage& ini) {
    ini.WriteString(kFilled, "Value", std::to_string(filledSize_));
}

bool TNetCache::DeleteCachedFile(const std::string& path) {
    if (!IsInsideFolder(path, programFolder_)) return true; // never ours to delete
    std::error_code ec;
    fs::remove(FileSystemPath(path), ec);
    return !ec;
}

int TNetCache::AddToCache(const std::string& location, const std::string& sourceFile, std::int64_t fileLength,
                          int kind) {
    std::unique_lock<zul::TimedMutex> l(lock_, kLockWait);
    if (!l.owns_lock()) return -1;
    IniImage ini;
    (void)ini.LoadFromFile(indexFile_);
    // Every tenth call, the first included, looks for expired entries first.
    if (cacheCalls_ % 10 == 0) CheckExpiry(ini);
    ++cacheCalls_;

    // Only music and pictures have switches; other kinds are always stored and
    // leave a pending force for the next call.
    const bool wanted = kind == kCacheMusic ? music_ : kind == kCachePictures ? pictures_ : true;
    if (!wanted) {
        if (!forceNext_) {
            (void)Save(ini);
            return 0;
        }
        forceNext_ = false;
    }
    auto failWith = [&](int message) {
        (void)Save(ini);
        l.unlock();
        if (message) Message(message);
        return -1;
    };
    if (location.empty() || IsReservedSection(location)) return failWith(0);

    const int locked = static_cast<int>(ini.ReadSection(kLocked).size());
    int n = ListCount(ini);
    bool evicted = false;
    while (limit_ < filledSize_ + fileLength) {
        if (n == 0 && filledSize_ != 0) {
            cacheCalls_ = 0;
            return failWith(21);
        }
        int m = pickIndex ? pickIndex(n) : n;
        if (m < 1) m = 1;
        const std::string victim = m <= n ? ListGet(ini, m) : std::string();
        std::string path;
        if (!victim.empty()) {
            path = ini.ReadString(victim, "Path", "");
            ini.EraseSection(victim);
        }
        if (path.empty()) {
            if (m <= n) ListRemoveAt(ini, m);
            cacheCalls_ = 0;
            if (evicted) WriteFilledSize(ini);
            return failWith(0);
        }
        const std::int64_t size = FileSizeOf(path);
        if (FileExists(path) && !DeleteCachedFile(path)) return failWith(0);
        filledSize_ = std::max<std::int64_t>(0, filledSize_ - size);
        ListRemoveAt(ini, m);
        WriteFilledSize(ini);
        evicted = true;
        const int before = n--;
        if (limit_ >= filledSize_ + fileLength || before == locked + 1) break;
    }
    WriteFilledSize(ini);

    // A location cached before gives up its old copy.
    for (int k = 1, count = ListCount(ini); k <= count; ++k) {
        if (ListGet(ini, k) != location) continue;
        const std::string old = ini.ReadString(location, "Path", "");
        ini.EraseSection(location);
        ListRemoveAt(ini, k);
        if (FileExists(old)) {
            const std::int64_t size = FileSizeOf(old);
            if (DeleteCachedFile(old)) filledSize_ = std::max<std::int64_t>(0, filledSize_ - size);
        }
        break;
    }

    const std::string name = CacheFileName(location);
    if (name.empty()) return failWith(0);
    std::string target = JoinFolder(cacheFolder_, name);
    for (int i = 0; FileExists(target) || fs::exists(FileSystemPath(target)); ++i)
        target = JoinFolder(cacheFolder_, std::to_string(i) + name);

    std::error_code ec;
    fs::copy_file(FileSystemPath(sourceFile), FileSystemPath(target), fs::copy_options::overwrite_existing,
                  ec);
    if (ec) {
        fs::remove(FileSystemPath(target), ec);
        return failWith(22);
    }
    if (!ini.WriteString(location, "Path", target)) {
        // A location the index cannot hold as a section name is not cached.
        fs::remove(FileSystemPath(target), ec);
        return failWith(0);
    }
    ini.WriteString(kList, std::to_string(ListCount(ini) + 1), location);
    filledSize_ += fileLength;
    WriteFilledSize(ini);
    if (!Save(ini)) return -1;
    return 0;
}

bool TNetCache::IsCached(const std::string& location) {
    if (location.empty()) return false;
    std::unique_lock<zul::TimedMutex> l(lock_, kLockWait);
    if (!l.owns_lock()) return false;
    IniImage ini;
    if (!ini.LoadFromFile(indexFile_)) return false;
    return !IsReservedSection(location) && !ini.ReadSection(location).empty();
}

std::string TNetCache::GetCachedFilePath(const std::string& location) {
    if (location.empty() || IsReservedSection(location)) return {};
    std::unique_lock<zul::TimedMutex> l(lock_, kLockWait);
    if (!l.owns_lock()) return {};
    IniImage ini;
    if (!ini.LoadFromFile(indexFile_)) return {};
    return ini.ReadString(location, "Path", "");
}

int TNetCache::RemoveItem(IniImage& ini, int index) {
    const std::string location = ListGet(ini, index + 1);
    std::string path;
    if (!location.empty()) {
        path = ini.ReadString(location, "Path", "");
        ini.EraseSection(location);
    }
    if (FileExists(path)) {
        const std::int64_t size = FileSizeOf(path);
        if (!DeleteCachedFile(path)) return -1;
        filledSize_ = std::max<std::int64_t>(0, filledSize_ - size);
    }
    ListRemoveAt(ini, index + 1);
    return 0;
}

int TNetCache::RemoveCacheItem(int index) {
    std::unique_lock<zul::TimedMutex> l(lock_, kLockWait);
    if (!l.owns_lock()) return -1;
    IniImage ini;
    (void)ini.LoadFromFile(indexFile_);
    const int r = RemoveItem(ini, index);
    (void)Save(ini);
    return r;
}

void TNetCache::ClearCache() {
    std::unique_lock<zul::TimedMutex> l(lock_, kLockWait);
    if (!l.owns_lock()) return;
    IniImage ini;
    (void)ini.LoadFromFile(indexFile_);
    // An entry whose copy cannot be deleted stays; the rest go.
    for (int i = 0; i < ListCount(ini);)
        if (RemoveItem(ini, i) != 0) ++i;
    (void)Save(ini);
}

void TNetCache::CheckExpiry(IniImage& ini) {
    const auto today = now ? now() : std::chrono::system_clock::now();
    const auto maxAge = std::chrono::hours(24) * expireDays_;
    std::set<std::string> keptLocations, keptPaths;
    std::int64_t total = 0;
    for (int i = 1; i <= ListCount(ini);) {
        const std::string location = ListGet(ini, i);
        const std::string path = location.empty() ? std::string() : ini.ReadString(location, "Path", "");
        bool remove = location.empty() || !FileExists(path);
        if (!remove && expireDays_ > 0) {
            std::error_code ec;
            const auto written = fs::last_write_time(FileSystemPath(path), ec);
            if (!ec) {
                const auto age = (today - std::chrono::system_clock::now()) +
                                 std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                     fs::file_time_type::clock::now() - written);
                remove = age > maxAge;
            }
        }
        if (remove && RemoveItem(ini, i - 1) == 0) continue; // the next entry moved into place i
        keptLocations.insert(Lower(location));
        keptPaths.insert(Normalised(path));
        total += FileSizeOf(path);
        ++i;
    }

    // What no kept entry names goes, apart from the index and the temporary folder.
    std::error_code ec;
    const std::string temp = Normalised(tempFolder_), index = Normalised(indexFile_);
    for (const auto& e : fs::directory_iterator(FileSystemPath(cacheFolder_), ec)) {
        const std::string full = Normalised(e.path().string());
        const std::string leaf = e.path().filename().string();
        std::error_code ec2;
        if (e.is_directory(ec2)) {
            if (full != temp && leaf.find("Temp") != std::string::npos &&
                leaf.find("Banner") != std::string::npos && IsInsideFolder(full, programFolder_))
                fs::remove_all(e.path(), ec2);
        } else if (full != index && keptPaths.count(full) == 0 && IsInsideFolder(full, programFolder_)) {
            fs::remove(e.path(), ec2);
        }
    }

    for (const std::string& section : ini.ReadSectionNames()) {
        const std::string l = Lower(section);
        if (l == Lower(kList) || l == Lower(kLocked) || keptLocations.count(l)) continue;
        ini.EraseSection(section);
    }
    filledSize_ = total;
    WriteFilledSize(ini);
}

void TNetCache::CleanTempFolder() {
    if (!IsInsideFolder(tempFolder_, programFolder_)) return;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FileSystemPath(tempFolder_), ec)) {
        std::error_code ec2;
        fs::remove_all(e.path(), ec2);
    }
}

std::string TNetCache::GetTempFilePath(const std::string& name) {
    std::string candidate = JoinFolder(tempFolder_, name);
    std::error_code ec;
    if (!fs::exists(FileSystemPath(candidate), ec)) return candidate;
    for (int i = 0; i < 199; ++i) {
        candidate = JoinFolder(tempFolder_, std::to_string(i) + name);
        if (!fs::exists(FileSystemPath(candidate), ec)) return candidate;
    }
    return {};
}

} // namespace zul::net

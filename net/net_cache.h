// The network file cache: finished network files kept in the program folder's
// Cache folder, indexed by Content.ini:
//   [List]               "1".."n" = the cached locations, oldest first
//   [<location>]         Path = full path of the cached copy
//   [Locked Items]       its key count is the number of locked items
//   [Buffer Filled Size] Value = total bytes of the cached copies
// Content.ini is read and written whole within each operation, under the
// cache lock (15000 ms bound; a time-out makes the operation fail or do
// nothing). Files are deleted only when they lie inside the program folder.
#pragma once

#include "core/util/timed_mutex.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class IniImage;

namespace zul::net {

struct CacheSettings {
    std::int32_t sizeKb = 1000; // [Cache] Size
    bool music = false;         // [Cache] "Music files"
    bool pictures = false;      // [Cache] "Pics and Info"
    int expireDays = 0;         // [Cache] "Expires after(days)"; 0: never
};

// Kinds of what is cached: music and pictures follow their [Cache] switches;
// the internet client's finished transfers are stored whatever the switches say.
enum : int { kCacheMusic = 0, kCachePictures = 1, kCacheAlways = 2 };

// True when path lies below folder: compared as full, normalised paths without
// regard to letter case, the folder's text ending at a separator. The folder
// itself is not below itself.
[[nodiscard]] bool IsInsideFolder(const std::string& path, const std::string& folder);

// The name a cached copy gets: for a URL its file name (or last folder name),
// else the text after the last backslash; characters a file name cannot hold
// are escaped, trailing dots and blanks dropped, device names (CON, NUL,
// COM1, ...) prefixed with "_". Empty when no usable name is left.
[[nodiscard]] std::string CacheFileName(const std::string& location);

class TNetCache {
  public:
    static constexpr std::chrono::milliseconds kLockWait{15000};

    // programFolder: the program folder as the playlist model gives it.
    TNetCache(const std::string& programFolder, const CacheSettings& settings);
    TNetCache(const TNetCache&) = delete;
    TNetCache& operator=(const TNetCache&) = delete;

    // Copies a finished file into the cache (kind 0 music, 1 pictures and
    // information, 2 whatever the switches). 0 when cached or skipped, -1 on
    // failure.
    [[nodiscard]] int AddToCache(const std::string& location, const std::string& sourceFile,
                                 std::int64_t fileLength, int kind);
    [[nodiscard]] bool IsCached(const std::string& location);
    [[nodiscard]] std::string GetCachedFilePath(const std::string& location);
    void ClearCache();
    [[nodiscard]] int RemoveCacheItem(int index);
    void SetForceCache(bool force) { forceNext_ = force; }
    void CleanTempFolder();
    // A free path in the temporary folder for a file name; empty after 200 tries.
    [[nodiscard]] std::string GetTempFilePath(const std::string& name);

    [[nodiscard]] const std::string& ProgramFolder() const { return programFolder_; }
    [[nodiscard]] const std::string& CacheFolder() const { return cacheFolder_; }
    [[nodiscard]] const std::string& IndexFile() const { return indexFile_; }
    [[nodiscard]] const std::string& TempFolder() const { return tempFolder_; }
    [[nodiscard]] std::int64_t FilledSize() const { return filledSize_; }
    [[nodiscard]] std::int64_t Limit() const { return limit_; }
    [[nodiscard]] int CacheCalls() const { return cacheCalls_; }

    // Numbered messages 21 (full cache with an empty list) and 22 (copy failed).
    std::function<void(int number)> numberedMessage;
    // The eviction's index for n entries (1-based); the default draws from a
    // normal distribution around n - n/4. Replaceable for tests.
    std::function<int(int n)> pickIndex;
    // Today, for the expiry check. Replaceable for tests.
    std::function<std::chrono::system_clock::time_point()> now;

  private:
    // Must be called with the lock held.
    void CheckExpiry(IniImage& ini);
    int RemoveItem(IniImage& ini, int index);
    bool DeleteCachedFile(const std::string& path);
    void WriteFilledSize(IniImage& ini);
    bool Save(const IniImage& ini);
    void Message(int number);

    std::string programFolder_, cacheFolder_, indexFile_, tempFolder_;
    zul::TimedMutex lock_;
    std::int64_t filledSize_ = 0;
    std::int64_t limit_ = 0;
    bool music_, pictures_;
    int expireDays_;
    bool forceNext_ = false;
    int cacheCalls_ = 0;
};

} // namespace zul::net

#include "core/options.h"

#include "core/util/ini_image.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace zul {
namespace {

// The process-wide image and what the store remembers about the file. Its
// fields are only touched while the named lock is held; the mutex only makes
// the lazy set-up of the struct itself safe.
struct OptionsStore {
    OptionsPlatform* platform = nullptr;
    std::optional<std::string> folder;
    std::unique_ptr<IniImage> image;
    std::optional<std::uint64_t> stamp; // last-write time when the image was read
};

OptionsStore& Store() {
    static OptionsStore store;
    return store;
}

OptionsPlatform& Platform() {
    OptionsStore& s = Store();
    return s.platform ? *s.platform : DefaultOptionsPlatform();
}

std::string OptionsPath() {
    OptionsStore& s = Store();
    if (!s.folder) s.folder = Platform().ProgramFolder();
    return *s.folder + "\\" + kOptionsFileName;
}

// Releases a taken lock on every way out of a scope.
class HeldLock {
  public:
    explicit HeldLock(OptionLock& lock) : lock_(lock) {}
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() { Release(); }
    void Release() {
        if (held_) lock_.Release();
        held_ = false;
    }

  private:
    OptionLock& lock_;
    bool held_ = true;
};

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

void SetOptionsPlatform(OptionsPlatform* platform) {
    OptionsStore& s = Store();
    s.platform = platform;
    s.folder.reset();
    s.image.reset();
    s.stamp.reset();
}

double ParseOptionNumber(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return 0;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') return 0;
    }
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<double>(v);
}

std::string FormatOptionNumber(double value, char decimalSeparator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string text;
    // "1e+20" -> "1E20", "1e-05" -> "1E-5": the exponent as the class
    // library's general float format writes it.
    for (const char* p = buf; *p; ++p) {
        if (*p == '.') {
            text += decimalSeparator;
        } else if (*p == 'e') {
            text += 'E';
            ++p;
            if (*p == '-') text += '-';
            if (*p == '-' || *p == '+') ++p;
            while (*p == '0' && p[1] != '\0')
                ++p;
            text += p;
            break;
        } else {
            text += *p;
        }
    }
    return text;
}

} // namespace zul

TIOption::TIOption(const std::string& section, const std::string& key) {
    using namespace zul;
    OptionsPlatform& platform = Platform();
    lock_ = platform.OpenLock();
    if (!lock_ || !lock_->Acquire(kOptionLockWaitMs)) return; // empty section, key and value

    bool missing = false;
    {
        HeldLock held(*lock_);
        section_ = section;
        key_ = key;
        OptionsStore& store = Store();
        const std::string path = OptionsPath();
        const std::optional<std::uint64_t> stamp = platform.LastWriteTime(path);
        if (!stamp) {
            missing = true;
        } else {
            if (!store.image) {
                if (std::optional<std::string> text = platform.ReadFile(path)) {
                    store.image = std::make_unique<IniImage>(*text);
                    store.stamp = stamp;
                }
            }
            if (store.image && !section_.empty() && !key_.empty())
                value_ = store.image->ReadString(section_, key_, "");
        }
    }
    // The message comes after the lock is free again: a box the user leaves
    // open must not stall every other option access of both programs.
    if (missing) platform.ReportMissingFile();
}

TIOption::~TIOption() = default;

void TIOption::SetText(const std::string& text) {
    using namespace zul;
    if (!lock_ || !lock_->Acquire(kOptionLockWaitMs)) return;
    HeldLock held(*lock_);

    if (!text.empty()) {
        bool blank = true;
        for (char c : text)
            blank = blank && IsBlank(c);
        if (blank) return;
    }
    // An option made without the lock has no name to write under; writing
    // would put a nameless key into the file.
    if (section_.empty() || key_.empty()) return;

    OptionsStore& store = Store();
    if (!store.image) return; // the file was missing at every construction so far

    OptionsPlatform& platform = Platform();
    const std::string path = OptionsPath();
    // The other program may have written since we read: take its keys first.
    const std::optional<std::uint64_t> stamp = platform.LastWriteTime(path);
    if (stamp && stamp != store.stamp) {
        if (std::optional<std::string> fresh = platform.ReadFile(path)) {
            store.image->SetText(*fresh);
            store.stamp = stamp;
        }
    }

    value_ = text;
    (void)store.image->WriteString(section_, key_, text);
    if (!platform.WriteFile(path, store.image->GetText())) {
        held.Release();
        throw OptionsWriteError("Cannot write " + path);
    }
    // Our own save must not look like the other program's change next time.
    store.stamp = platform.LastWriteTime(path);
}

void TIOption::SetBool(bool value) {
    SetText(value ? "Yes" : "No");
}

void TIOption::SetReal(double value) {
    SetText(zul::FormatOptionNumber(value, zul::Platform().DecimalSeparator()));
}

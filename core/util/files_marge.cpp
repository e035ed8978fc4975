#include "core/util/files_marge.h"

#include "core/util/ini_image.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPos = "FilesPos";
constexpr const char* kLen = "FilesDl";
constexpr const char* kMissing = "??";
// Beside the file it replaces; renamed over it once complete.
constexpr const char* kTempSuffix = ".mrgtmp";

// The folders on the way to the file; those that exist are no failure.
void MakeFolders(const std::string& file) {
    std::error_code ec;
    fs::create_directories(FileSystemPath(file).parent_path(), ec);
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A whole decimal number that fits a file offset; nothing otherwise.
std::optional<std::int64_t> ReadNumber(const IniImage& ini, const char* section, const std::string& key) {
    std::string v = ini.ReadString(section, key, kMissing);
    if (v == kMissing || v.empty() || v.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<std::int64_t> FileSize(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(FileSystemPath(path), ec);
    if (ec) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

// A new content for a file, written beside it first: the file is replaced only
// by Commit, once the whole content has been written; an uncommitted temporary
// file is removed.
class TempFile {
  public:
    explicit TempFile(const std::string& target) : path_(FileSystemPath(target)), temp_(path_) {
        temp_ += kTempSuffix;
    }
    ~TempFile() {
        std::error_code ec;
        if (!committed_) fs::remove(temp_, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Write(const std::function<bool(std::ofstream&)>& write) {
        std::ofstream out(temp_, std::ios::binary | std::ios::trunc);
        bool ok = out && write(out);
        out.close();
        return ok && !out.fail();
    }
    bool Commit() {
        std::error_code ec;
        fs::rename(temp_, path_, ec);
        committed_ = !ec;
        return committed_;
    }

  private:
    fs::path path_, temp_;
    bool committed_ = false;
};

bool WriteText(TempFile& file, const std::string& text) {
    return file.Write([&](std::ofstream& out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return out.good();
    });
}

// Copies len bytes at offset of in to out.
bool CopyBytes(std::ifstream& in, std::int64_t offset, std::int64_t len, std::ofstream& out) {
    in.seekg(offset);
    std::vector<char> buf(static_cast<size_t>(std::min<std::int64_t>(len, 1 << 20)));
    while (len > 0 && in) {
        auto n =
            static_cast<std::streamsize>(std::min<std::int64_t>(len, static_cast<std::int64_t>(buf.size())));
        in.read(buf.data(), n);
        if (in.gcount() != n) return false;
        out.write(buf.data(), n);
        len -= n;
    }
    return len == 0 && out.good();
}

bool IsDeviceName(std::string part) {
    // The system treats these as devices whatever extension follows, and
    // ignores trailing dots and blanks.
    while (!part.empty() && (part.back() == '.' || part.back() == ' '))
        part.pop_back();
    part = Upper(part.substr(0, part.find('.')));
    while (!part.empty() && part.back() == ' ')
        part.pop_back();
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* n : kNames)
        if (part == n) return true;
    if (part.size() == 4 && (part.rfind("COM", 0) == 0 || part.rfind("LPT", 0) == 0) && part[3] >= '0' &&
        part[3] <= '9')
        return true;
    return false;
}

} // namespace

TIFilesMargeSplit::TIFilesMargeSplit() : marged_("None"), index_("None") {}

TIFilesMargeSplit::~TIFilesMargeSplit() = default;

void TIFilesMargeSplit::OnFileExtracted(ipath& /*written*/) {}

void TIFilesMargeSplit::SetNewMarged(const ipath& dataFile) {
    marged_ = dataFile;
    index_ = marged_.GetFilePath() + marged_.GetFileOnlyName() + ".ini";
}

bool TIFilesMargeSplit::IsStringSubDirectory(const std::string& folder, const std::string& key) {
    return Upper(key).rfind(Upper(folder), 0) == 0;
}

bool TIFilesMargeSplit::IsSafeEntryName(const std::string& key) {
    if (key.size() < 3 || key[0] != '#' || key[1] != '\\') return false;
    std::string part;
    auto partOk = [&] {
        if (part == "." || part == "..") return false;
        return part.empty() || !IsDeviceName(part);
    };
    for (size_t i = 2; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            return false;
        if (c == '\\' || c == '/') {
            if (!partOk()) return false;
            part.clear();
        } else {
            part += static_cast<char>(c);
        }
    }
    return !part.empty() && partOk();
}

bool TIFilesMargeSplit::AddToMarge(const ipath& file) {
    const std::string key = file.relative();
    if (!IsSafeEntryName(key) || marged_ == "None") return false;
    auto bytes = [&]() -> std::optional<std::string> {
        std::ifstream in(FileSystemPath(file.str()), std::ios::binary);
        if (!in) return std::nullopt;
        std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return b;
    }();
    if (!bytes) return false;

    IniImage index;
    if (FileSize(index_) && !index.LoadFromFile(FileSystemPath(index_).string())) return false;
    fs::path data = FileSystemPath(marged_.str());
    std::error_code ec;
    if (!fs::exists(data, ec)) MakeFolders(marged_.str());
    const std::int64_t offset = FileSize(marged_.str()).value_or(0);
    {
        std::ofstream out(data, std::ios::binary | std::ios::app);
        if (!out) return false;
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        out.close();
        if (out.fail()) {
            // Nothing the index knows of may stay half written.
            fs::resize_file(data, static_cast<std::uintmax_t>(offset), ec);
            return false;
        }
    }
    TempFile indexFile(index_);
    bool recorded = index.WriteString(kPos, key, std::to_string(offset)) &&
                    index.WriteString(kLen, key, std::to_string(bytes->size())) &&
                    WriteText(indexFile, index.GetText()) && indexFile.Commit();
    if (!recorded) fs::resize_file(data, static_cast<std::uintmax_t>(offset), ec);
    return recorded;
}

int TIFilesMargeSplit::ReadFromMarge(const ipath& stored, const ipath& target) {
    IniImage index;
    if (!index.LoadFromFile(FileSystemPath(index_).string())) return 0;
    return Extract(index, stored.relative(), target);
}

int TIFilesMargeSplit::Extract(const IniImage& index, const std::string& key, const ipath& target) {
    auto offset = ReadNumber(index, kPos, key);
    auto length = ReadNumber(index, kLen, key);
    auto dataSize = FileSize(marged_.str());
    // Not stored, or a record that does not lie inside the data file.
    if (!offset || !length || !dataSize || *offset + *length > *dataSize) return 0;
    std::ifstream in(FileSystemPath(marged_.str()), std::ios::binary);
    if (!in) return 0;
    MakeFolders(target.str());
    TempFile out(target.str());
    if (!out.Write([&](std::ofstream& o) { return CopyBytes(in, *offset, *length, o); }) || !out.Commit())
        return 0;
    ipath written = target;
    OnFileExtracted(written);
    return 1;
}

int TIFilesMargeSplit::ReadDirFromMarge(const ipath& folder) {
    IniImage index;
    if (!index.LoadFromFile(FileSystemPath(index_).string())) return 1;
    const std::string prefix = folder.relative();
    for (const std::string& key : index.ReadSection(kPos)) {
        if (!IsStringSubDirectory(prefix, key) || !IsSafeEntryName(key)) continue;
        (void)Extract(index, key, ipath(key));
    }
    return 1;
}

bool TIFilesMargeSplit::DeleteDirFromMarge(const ipath& folder) {
    IniImage index;
    if (!index.LoadFromFile(FileSystemPath(index_).string())) return false;
    const std::string prefix = folder.relative();
    struct Entry {
        std::string key;
        std::int64_t offset, length;
    };
    std::vector<Entry> kept;
    std::vector<std::string> removed;
    for (const std::string& key : index.ReadSection(kPos)) {
        auto offset = ReadNumber(index, kPos, key);
        auto length = ReadNumber(index, kLen, key);
        // A damaged index changes nothing.
        if (!offset || !length) return false;
        if (IsStringSubDirectory(prefix, key))
            removed.push_back(key);
        else
            kept.push_back({key, *offset, *length});
    }
    if (removed.empty()) return true;
    auto dataSize = FileSize(marged_.str());
    if (!dataSize) return false;
    for (const auto& e : kept)
        if (e.offset + e.length > *dataSize) return false;

    // The kept files, in the order of their bytes, follow one another in the
    // new data file; each kept stretch is copied once. Bytes no key points at
    // (an earlier copy of a file added again) go with the compaction.
    std::vector<const Entry*> byOffset;
    for (const auto& e : kept)
        byOffset.push_back(&e);
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
    std::ifstream in(FileSystemPath(marged_.str()), std::ios::binary);
    if (!in) return false;
    std::int64_t written = 0;
    for (const std::string& key : removed) {
        index.DeleteKey(kPos, key);
        index.DeleteKey(kLen, key);
    }
    TempFile dataFile(marged_.str()), indexFile(index_);
    bool ok = dataFile.Write([&](std::ofstream& out) {
        for (const Entry* e : byOffset) {
            if (!CopyBytes(in, e->offset, e->length, out)) return false;
            index.WriteString(kPos, e->key, std::to_string(written));
            written += e->length;
        }
        return true;
    });
    in.close();
    // Both files are complete before either replaces its old one.
    return ok && WriteText(indexFile, index.GetText()) && dataFile.Commit() && indexFile.Commit();
}

#include "core/util/files_marge.h"

#include "core/util/file_writer.h"
#include "core/util/ini_image.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPos = "FilesPos";
constexpr const char* kLen = "FilesDl";
constexpr const char* kMissing = "??";
// A compaction changes the data file and the index together. Both new files
// are written whole under these names first and then put in place, the data
// file first; the next use of the store finishes or drops a compaction that a
// crash cut short (FinishCompaction).
constexpr const char* kPendingSuffix = ".~pending";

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

// Copies len bytes at offset of in to out.
bool CopyBytes(std::ifstream& in, std::int64_t offset, std::int64_t len, zul::WholeFile& out) {
    in.seekg(offset);
    std::vector<char> buf(static_cast<size_t>(std::min<std::int64_t>(len, 1 << 20)));
    while (len > 0 && in) {
        auto n =
            static_cast<std::streamsize>(std::min<std::int64_t>(len, static_cast<std::int64_t>(buf.size())));
        in.read(buf.data(), n);
        if (in.gcount() != n) return false;
        if (!out.Append(std::string_view(buf.data(), static_cast<std::size_t>(n)))) return false;
        len -= n;
    }
    return len == 0;
}

std::string SystemName(const std::string& file) {
    return FileSystemPath(file).string();
}

bool Exists(const std::string& file) {
    std::error_code ec;
    return fs::exists(FileSystemPath(file), ec);
}

// Ends a compaction that a crash cut short. A pending data file means the
// old pair was still in place: the new files are dropped. A pending index
// alone means the data file was replaced already: the index follows it.
void FinishCompaction(const std::string& dataFile, const std::string& indexFile) {
    if (dataFile == "None") return;
    const std::string data = SystemName(dataFile), index = SystemName(indexFile);
    std::error_code ec;
    if (Exists(dataFile + kPendingSuffix)) {
        fs::remove(data + kPendingSuffix, ec);
        fs::remove(index + kPendingSuffix, ec);
    } else if (Exists(indexFile + kPendingSuffix)) {
        (void)zul::ReplaceFileWith(index + kPendingSuffix, index);
    }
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
    FinishCompaction(marged_.str(), index_);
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
    bool recorded = index.WriteString(kPos, key, std::to_string(offset)) &&
                    index.WriteString(kLen, key, std::to_string(bytes->size())) &&
                    zul::WriteFileWhole(SystemName(index_), index.GetText());
    if (!recorded) fs::resize_file(data, static_cast<std::uintmax_t>(offset), ec);
    return recorded;
}

int TIFilesMargeSplit::ReadFromMarge(const ipath& stored, const ipath& target) {
    FinishCompaction(marged_.str(), index_);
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
    zul::WholeFile out(SystemName(target.str()));
    if (!CopyBytes(in, *offset, *length, out) || !out.Commit()) return 0;
    ipath written = target;
    OnFileExtracted(written);
    return 1;
}

int TIFilesMargeSplit::ReadDirFromMarge(const ipath& folder) {
    FinishCompaction(marged_.str(), index_);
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
    FinishCompaction(marged_.str(), index_);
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
    const std::string data = SystemName(marged_.str()), pendingData = data + kPendingSuffix;
    const std::string indexName = SystemName(index_), pendingIndex = indexName + kPendingSuffix;
    bool ok;
    {
        zul::WholeFile dataFile(pendingData);
        ok = true;
        for (const Entry* e : byOffset) {
            if (!(ok = CopyBytes(in, e->offset, e->length, dataFile))) break;
            index.WriteString(kPos, e->key, std::to_string(written));
            written += e->length;
        }
        ok = ok && dataFile.Commit();
    }
    in.close();
    // Both new files are whole on the disk before either takes its old one's
    // place; from the moment the data file is replaced, the pending index
    // alone finishes the compaction.
    ok = ok && zul::WriteFileWhole(pendingIndex, index.GetText());
    if (!ok || !zul::ReplaceFileWith(pendingData, data)) {
        std::error_code ec;
        fs::remove(pendingData, ec);
        fs::remove(pendingIndex, ec);
        return false;
    }
    zul::StopPoint("marged:compacted");
    return zul::ReplaceFileWith(pendingIndex, indexName);
}

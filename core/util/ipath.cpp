#include "core/util/ipath.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace {

std::string& ProgramFolderText() {
    static std::string text;
    return text;
}
std::string& DataFilesFolderText() {
    static std::string text;
    return text;
}

std::string AsciiUpper(std::string_view text) {
    std::string r(text);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

PathUpperCaseFn& UpperFn() {
    static PathUpperCaseFn fn = &AsciiUpper;
    return fn;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t TrailingDigitsStart(std::string_view name) {
    std::size_t i = name.size();
    while (i > 0 && IsDigit(name[i - 1]))
        --i;
    return i;
}

} // namespace

void SetProgramFolder(std::string folder) {
    ProgramFolderText() = std::move(folder);
}
void SetDataFilesFolder(std::string folder) {
    DataFilesFolderText() = std::move(folder);
}
const std::string& ProgramFolder() {
    return ProgramFolderText();
}
const std::string& DataFilesFolder() {
    return DataFilesFolderText();
}

void SetPathUpperCase(PathUpperCaseFn fn) {
    UpperFn() = fn ? fn : &AsciiUpper;
}
std::string PathUpperCase(std::string_view text) {
    return UpperFn()(text);
}

void ipath::Expand(std::string_view text) {
    if (!text.empty() && text[0] == '#') {
        path_ = ProgramFolder();
        path_.append(text.substr(1));
    } else if (!text.empty() && text[0] == '$') {
        path_ = DataFilesFolder();
        path_.append(text.substr(1));
    } else {
        path_.assign(text);
    }
}

std::string ipath::relative() const {
    const std::string& folder = ProgramFolder();
    if (folder.empty()) return path_;
    std::string upper = PathUpperCase(path_);
    // Upper-casing keeps the length of single-byte texts, so the folder's
    // characters are the same count in the path as written.
    if (upper.size() != path_.size() || upper.compare(0, folder.size(), folder) != 0) return path_;
    return "#" + path_.substr(folder.size());
}

std::string ipath::relativeDir() const {
    const std::string& folder = DataFilesFolder();
    if (folder.empty() || path_.compare(0, folder.size(), folder) != 0) return path_;
    return "$" + path_.substr(folder.size());
}

std::string ipath::GetFileName() const {
    return IGetFileName(path_);
}
std::string ipath::GetFileOnlyName() const {
    return IGetFileOnlyName(path_);
}
std::string ipath::GetFileExtention() const {
    return IGetFileExtention(path_);
}
std::string ipath::GetFilePath() const {
    return IGetFilePath(path_);
}

void ipath::MakePathFolders() const {
    for (const std::string& folder : IPathFolderChain(path_)) {
        // The drive and folders that exist fail here; that is expected.
#ifdef _WIN32
        (void)_mkdir(folder.c_str());
#else
        (void)mkdir(folder.c_str(), 0777);
#endif
    }
}

std::string IGetFileName(std::string_view path) {
    auto slash = path.rfind('\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string IGetFilePath(std::string_view path) {
    auto slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string IGetFileExtention(std::string_view path) {
    std::string name = IGetFileName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string IGetFileOnlyName(std::string_view path) {
    std::string name = IGetFileName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string IGetNameWithoutLastNumbers(std::string_view name) {
    return std::string(name.substr(0, TrailingDigitsStart(name)));
}

std::string IGetNameLastNumbers(std::string_view name) {
    return std::string(name.substr(TrailingDigitsStart(name)));
}

std::vector<std::string> IPathFolderChain(std::string_view path) {
    std::vector<std::string> chain;
    std::string folder = IGetFilePath(path);
    for (std::size_t i = folder.find('\\'); i != std::string::npos; i = folder.find('\\', i + 1))
        if (i > 0) chain.push_back(folder.substr(0, i));
    return chain;
}

void FillMediaMimeTypes(std::vector<std::string>& list) {
    list.assign({"audio/x-pn-realaudio", "audio/mpeg", "video/x-ms-asf", "audio/x-scpls"});
}

std::filesystem::path FileSystemPath(std::string_view path) {
#ifdef _WIN32
    return std::filesystem::path(path);
#else
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return std::filesystem::path(s);
#endif
}

// Paths as the program stores them, and file-name helpers.
//
// Stored paths are kept relative to two folders: a leading "#" stands for the
// program folder, a leading "$" for the data-files folder the user chose. An
// ipath expands such a text when it is assigned and gives the short forms
// back. The stored forms carry their own backslash after the sign
// ("#\SiteApp.ini"), so nothing is inserted between folder and rest.
//
// The two folders are process-wide. Start-up sets them once, before any other
// thread exists (ipath_win.h: InitPathFolders for the program folder, the
// options store for the data-files folder); afterwards they are only read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The program folder as the start-up computed it: long names, upper-cased,
// no trailing backslash.
void SetProgramFolder(std::string folder);
// The data-files folder taken as it is; it may be empty.
void SetDataFilesFolder(std::string folder);
[[nodiscard]] const std::string& ProgramFolder();
[[nodiscard]] const std::string& DataFilesFolder();

// The upper-casing that made the program folder; the "#" test upper-cases a
// path with the same function. Plain ASCII until start-up sets the system's.
using PathUpperCaseFn = std::string (*)(std::string_view);
void SetPathUpperCase(PathUpperCaseFn fn);
[[nodiscard]] std::string PathUpperCase(std::string_view text);

class ipath {
  public:
    ipath() = default;
    ipath(const char* text) { Expand(text ? std::string_view(text) : std::string_view()); }
    ipath(const std::string& text) { Expand(text); }
    ipath& operator=(const char* text) {
        Expand(text ? std::string_view(text) : std::string_view());
        return *this;
    }
    ipath& operator=(const std::string& text) {
        Expand(text);
        return *this;
    }

    operator std::string() const { return path_; }
    [[nodiscard]] const std::string& str() const { return path_; }
    [[nodiscard]] const char* c_str() const { return path_.c_str(); }
    bool operator==(const char* text) const { return text != nullptr && path_ == text; }

    // "#" in place of the program folder when the path, upper-cased, begins
    // with it (a plain prefix test); otherwise the path.
    [[nodiscard]] std::string relative() const;
    // "$" in place of the data-files folder when the path begins with it
    // exactly (letter case counts); an empty folder never matches.
    [[nodiscard]] std::string relativeDir() const;

    [[nodiscard]] std::string GetFileName() const;
    [[nodiscard]] std::string GetFileOnlyName() const;
    [[nodiscard]] std::string GetFileExtention() const;
    [[nodiscard]] std::string GetFilePath() const;

    // Creates the folders on the way to the path's folder, from the left;
    // folders that exist (and the drive itself) are not failures.
    void MakePathFolders() const;

  private:
    void Expand(std::string_view text);

    std::string path_;
};

// The characters after the last backslash; the whole text when there is none.
[[nodiscard]] std::string IGetFileName(std::string_view path);
// Up to and including the last backslash; empty when there is none.
[[nodiscard]] std::string IGetFilePath(std::string_view path);
// After the last "." of the file name; empty when the name has none.
[[nodiscard]] std::string IGetFileExtention(std::string_view path);
// The file name up to its last "."; the whole name when it has none.
[[nodiscard]] std::string IGetFileOnlyName(std::string_view path);
// anim07 -> anim; a text that does not end with a digit stays whole.
[[nodiscard]] std::string IGetNameWithoutLastNumbers(std::string_view name);
// anim07 -> 07; empty when the text does not end with a digit.
[[nodiscard]] std::string IGetNameLastNumbers(std::string_view name);

// A program path as the file system functions take it: on Windows as it is;
// in the native build its backslashes are separators too.
[[nodiscard]] std::filesystem::path FileSystemPath(std::string_view path);

// The folders MakePathFolders creates for a path, in order: for C:\a\b\c.txt
// they are C:, C:\a and C:\a\b.
[[nodiscard]] std::vector<std::string> IPathFolderChain(std::string_view path);

// The content types of media links the browser hands to the player; the list
// is cleared first.
void FillMediaMimeTypes(std::vector<std::string>& list);

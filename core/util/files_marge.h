// The packed file store: many small files (the pictures of installed site
// interfaces) kept one after the other in one data file, the "marged" file,
// with an ini file beside it as the index. The index, named like the data file
// with the extension ".ini", holds for every stored file its "#" form as the
// key: in [FilesPos] the offset of its first byte, in [FilesDl] its length.
// Keys are added in the order the files are appended, so the key order of
// [FilesPos] is the offset order.
//
// Entry names are paths in the program folder ("#\Pictures\a.bmp"): a name
// that is not under it (an absolute path, "..", a drive or stream ":", a
// device name) is never stored and never written out, so an index from an
// installed package cannot put files elsewhere. Files written out, the
// compacted data file and the index all go through a temporary file that
// replaces the old one only when it is complete.
#pragma once

#include "core/util/ipath.h"

#include <string>

class IniImage;

class TIFilesMargeSplit {
  public:
    TIFilesMargeSplit();
    virtual ~TIFilesMargeSplit();
    TIFilesMargeSplit(const TIFilesMargeSplit&) = delete;
    TIFilesMargeSplit& operator=(const TIFilesMargeSplit&) = delete;

    // Called after a stored file was written out, with its path; the call may
    // change the path (a derived store converting the file).
    virtual void OnFileExtracted(ipath& written);

    // The data file; the index is the same folder and name with ".ini".
    void SetNewMarged(const ipath& dataFile);
    [[nodiscard]] const ipath& Marged() const { return marged_; }
    [[nodiscard]] const std::string& IndexFile() const { return index_; }

    // Appends the whole file and records it under its "#" form (the data file
    // and its folders are made when missing). A file added again gets its
    // bytes appended again and its keys point at the new copy.
    [[nodiscard]] bool AddToMarge(const ipath& file);
    // Writes one stored file out to the target (folders made); 1, or 0 when
    // the file is not stored, its record does not fit the data file, or on an
    // I/O failure (the target is then left as it was).
    [[nodiscard]] int ReadFromMarge(const ipath& stored, const ipath& target);
    // Writes every stored file under the folder out to its own path; 1.
    int ReadDirFromMarge(const ipath& folder);
    // Removes every stored file under the folder and compacts the data file;
    // false (and nothing changed) when the index or the data file is damaged
    // or cannot be written.
    [[nodiscard]] bool DeleteDirFromMarge(const ipath& folder);

    // The key begins with the folder text, letters compared upper-cased.
    [[nodiscard]] static bool IsStringSubDirectory(const std::string& folder, const std::string& key);
    // A "#" form that stays inside the program folder.
    [[nodiscard]] static bool IsSafeEntryName(const std::string& key);

  private:
    int Extract(const IniImage& index, const std::string& key, const ipath& target);
    ipath marged_;
    std::string index_;
};

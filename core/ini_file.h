// An ini file read and written through the in-memory ini image: the file is
// read when the object is made (a missing file reads as empty), and every
// write takes the file's present contents first and saves it at once, whole
// (core/util/file_writer.h), so values that another writer stored in the
// meantime are kept and a crash never leaves the file cut.
#pragma once

#include "core/util/ini_image.h"

#include <cstdint>
#include <string>

class TIniFile {
  public:
    explicit TIniFile(std::string fileName);

    [[nodiscard]] const std::string& FileName() const { return ini_.FileName(); }
    // Reads the file again (a file that cannot be read leaves the image).
    void Refresh() { (void)ini_.Reload(); }

    [[nodiscard]] std::string ReadString(const std::string& section, const std::string& key,
                                         const std::string& def) const {
        return ini_.ReadString(section, key, def);
    }
    [[nodiscard]] std::int32_t ReadInteger(const std::string& section, const std::string& key,
                                           std::int32_t def) const {
        return ini_.ReadInteger(section, key, def);
    }
    [[nodiscard]] bool SectionExists(const std::string& section) const { return ini_.SectionExists(section); }

    // False when the value could not be stored in the file; the image keeps it.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
        return WriteString(section, key, std::to_string(value));
    }
    // Removes the key and saves the file; false when it could not be stored.
    bool DeleteKey(const std::string& section, const std::string& key);

  private:
    TMemIniFile ini_;
};

#include "core/ini_file.h"

#include <utility>

TIniFile::TIniFile(std::string fileName) : ini_(std::move(fileName)) {}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    // Another writer may have changed the file since it was read: start from
    // what is there now. A file that does not exist yet is made.
    (void)ini_.Reload();
    if (!ini_.WriteString(section, key, value)) return false;
    return ini_.UpdateFile();
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    (void)ini_.Reload();
    if (!ini_.ValueExists(section, key)) return true;
    ini_.DeleteKey(section, key);
    return ini_.UpdateFile();
}

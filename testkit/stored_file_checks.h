// What the tests that end a program at a stop point of a write look at in
// the files it leaves: the scraps of unfinished writes, and whether a stored
// file is its old self or the new file whole.
#pragma once

#include "core/util/ini_image.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zul::testkit {

// Names in the folder (and below) that only an unfinished write, compaction
// or conversion leaves: the writer's temporary files (".~zt"), a list's
// conversion into a folder (".~zc") and a compaction's pending files.
inline std::vector<std::string> Scraps(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".~z") != std::string::npos || name.find(".~pending") != std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

// Every key of every section of the old ini text is in the new one.
inline ::testing::AssertionResult HoldsEveryKeyOf(const std::string& now, const std::string& old) {
    const IniImage before(old), after(now);
    for (const std::string& section : before.ReadSectionNames())
        for (const std::string& key : before.ReadSection(section))
            if (!after.ValueExists(section, key))
                return ::testing::AssertionFailure() << "[" << section << "] " << key << " is gone:\n" << now;
    return ::testing::AssertionSuccess();
}

// Whether the file, read whole, holds what the new contents must.
using NewFileCheck = std::function<::testing::AssertionResult(const std::string& now)>;

// The file as a program stopped at `point` ("<file>:<step>[#n]") left it:
// until its new contents take its place (the steps "open", "half",
// "flushed") the old file byte for byte; from then on ("replaced") the new
// file, which `isNew` reads whole.
inline ::testing::AssertionResult OldOrNewFile(const std::filesystem::path& file, const std::string& point,
                                               const std::string& old, const NewFileCheck& isNew) {
    std::string step = point.substr(point.rfind(':') + 1);
    step = step.substr(0, step.find('#'));
    const std::string now = ReadAll(file);
    if (step == "replaced") {
        auto r = isNew(now);
        if (!r) r << " (" << file.filename().string() << " after " << point << ")";
        return r;
    }
    if (now == old) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << file.filename().string() << " after " << point << " is not the old file:\n"
           << now << "\n(the old file:)\n"
           << old;
}

} // namespace zul::testkit

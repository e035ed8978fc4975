// A throw-away program folder with a Lists library for the model's tests, and
// hooks that record the messages the model shows.
#pragma once

#include "playlist/library_env.h"
#include "playlist/plist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Paths in the library's own form (backslashes joined to the program folder).
    std::string L(const std::string& rel) const { return lists + (rel.empty() ? "" : "\\" + rel); }
    void Write(const std::string& path, const std::string& bytes) const;
    std::string Read(const std::string& path) const;
    bool Exists(const std::string& path) const;
    void Mkdir(const std::string& path) const;
    // A folder with dirinfo.di and its own list file.
    void Folder(const std::string& path, const std::string& dirinfo, const std::string& own) const;

    std::string prog;  // program folder ("#")
    std::string lists; // library root
    std::string data;  // data-files folder ("$")
    std::vector<int> numbered;
    std::vector<std::string> boxes;
};

// Helpers of the site's tests: a program folder of the test's own (a testkit
// scratch folder) holding a SiteDesc.ini, and the fixture kept beside the tests.
#pragma once

#include "core/util/ipath.h"
#include "platform/picture/bitmap.h"
#include "platform/picture/bmp_codec.h"
#include "site/site_store.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zul::site::testing {

// The source tree as this test program reaches it (ctest sets ZUL_SOURCE_DIR).
inline std::filesystem::path SourceFile(const std::filesystem::path& below) {
    const char* src = std::getenv("ZUL_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / below;
}

// The site description kept with the tests: pages with every region form and
// background kind, the interface keys, and a record of every control kind.
inline std::string FixtureSiteDesc() {
    return zul::testkit::ReadAll(SourceFile("site/tests/fixtures/SiteDesc.ini"));
}

// A file of a test's program folder, by its path below the folder.
inline void PutFile(const std::filesystem::path& root, const std::string& rel, const std::string& bytes) {
    zul::testkit::WriteFile(root / rel, bytes);
}
inline void PutBmp(const std::filesystem::path& root, const std::string& rel, const zul::pic::Bitmap& b) {
    auto bytes = zul::pic::WriteBmp(b);
    PutFile(root, rel, std::string(bytes.begin(), bytes.end()));
}

// The program folder is a fresh scratch folder for each test; the shared
// image is dropped before and after.
class ProgramFolderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::make_unique<zul::testkit::ScratchDir>("site");
        saved_ = ProgramFolder();
        SetProgramFolder(dir_->str());
        ResetSiteDescIniFile();
    }
    void TearDown() override {
        ResetSiteDescIniFile();
        SetProgramFolder(saved_);
        dir_.reset();
    }
    [[nodiscard]] const std::filesystem::path& Root() const { return dir_->Path(); }
    [[nodiscard]] std::filesystem::path SiteDescPath() const { return Root() / "SiteDesc.ini"; }
    void PutSiteDesc(const std::string& text) { zul::testkit::WriteFile(SiteDescPath(), text); }
    [[nodiscard]] std::string SiteDesc() const { return zul::testkit::ReadAll(SiteDescPath()); }

  private:
    std::unique_ptr<zul::testkit::ScratchDir> dir_;
    std::string saved_;
};

} // namespace zul::site::testing

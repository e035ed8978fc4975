// Where a test program finds the build and the sources, and how a Unix path
// looks to a program under Wine.
#pragma once

#include <filesystem>
#include <string>

namespace zul::testkit {

// A variable of this process's environment; empty when unset.
[[nodiscard]] std::string Env(const char* name);

// The folder of the running test program, where the build puts every program.
[[nodiscard]] std::filesystem::path BinDir();

// The build tree (ctest's ZUL_BINARY_DIR) and the source tree (ZUL_SOURCE_DIR),
// as Wine reaches them (through drive Z:).
[[nodiscard]] std::filesystem::path BinaryDir();
[[nodiscard]] std::filesystem::path SourceDir();

// A Unix path as a program under Wine reaches it: through drive Z:.
[[nodiscard]] std::string WinePath(const std::string& unixPath);

// Where the sound this test's programs play lands: capture.raw in the test's
// own HOME, whose .asoundrc the build wrote (zul_sound_capture in
// cmake/zul.cmake; it names the file in ZUL_SOUND_CAPTURE). Programs the test
// starts inherit that HOME.
[[nodiscard]] std::filesystem::path CaptureFile();

} // namespace zul::testkit

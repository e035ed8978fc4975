// Programs a test starts: each from a folder of the test's own, with its own
// environment, waited for within a bound, and ended when the test is done with
// it, whatever happened in between.
//
// Every started program inherits this process's environment, which ctest gives
// the seam's ZUL_TEST_SEAMS=1 and a name prefix of the test's own: the programs
// one test starts then meet only each other under their machine-wide names
// (see core/machine_names.h). A test that checks the real names starts its
// program with WithoutTestSeams().
#pragma once

#include <winsock2.h> // before windows.h, for the tests that also use sockets

#include "core/util/handle_win.h"
#include "testkit/files.h"
#include "testkit/wait.h"

#include <windows.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::testkit {

// One change to a started program's environment: a value, or nullopt to remove
// the variable.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};
using EnvChanges = std::vector<EnvChange>;

// The changes that start a program without the test seams: its machine-wide
// names are the real ones, its test messages are ignored.
[[nodiscard]] EnvChanges WithoutTestSeams();

// This process's environment with the changes on top, as CreateProcess takes it.
[[nodiscard]] std::string EnvironmentBlock(const EnvChanges& changes);

class Process {
  public:
    Process() = default;
    // Ends the program if it still runs.
    ~Process();
    Process(Process&&) noexcept = default;
    Process& operator=(Process&&) noexcept;

    // Starts `program` with the arguments (as its command line has them after
    // the quoted program name) in `folder`; false when it could not start.
    [[nodiscard]] bool Start(const std::filesystem::path& program, const std::string& arguments,
                             const std::filesystem::path& folder, const EnvChanges& env = {});

    [[nodiscard]] bool Started() const { return process_.valid(); }
    [[nodiscard]] DWORD Pid() const { return pid_; }
    [[nodiscard]] HANDLE Handle() const { return process_.get(); }
    [[nodiscard]] bool Running() const;
    // The exit code once the program has ended, waiting up to the bound;
    // nullopt when it still runs (or never started).
    [[nodiscard]] std::optional<DWORD> WaitExit(Bound bound = kExitBound);
    // Ends the program by force (exit code 99) and waits for its end.
    void Kill();

  private:
    UniqueKernelHandle process_;
    DWORD pid_ = 0;
};

// The processes whose program lies in `folder` (or below it).
[[nodiscard]] std::vector<DWORD> ProcessesRunningFrom(const std::filesystem::path& folder);
// Ends them by force and waits for their end.
void EndProcessesRunningFrom(const std::filesystem::path& folder);

// A program folder of the test's own: a scratch folder into which programs and
// files of the build are copied. When it goes, every process still running
// from it (those the test started and those its programs started) is ended,
// then the folder is removed.
class ProgramFolder {
  public:
    explicit ProgramFolder(std::string_view tag) : dir_(tag) {}
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return dir_.Path(); }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& below) const {
        return dir_ / below;
    }
    [[nodiscard]] std::string str() const { return dir_.str(); }

    // Copies files of the build's bin folder (programs, libraries) into the
    // folder; true when every one is there.
    [[nodiscard]] bool Install(std::initializer_list<const char*> binFiles) const;
    // The default Options.ini that the player's installation brings.
    [[nodiscard]] bool InstallDefaultOptions() const;

  private:
    ScratchDir dir_;
};

} // namespace zul::testkit

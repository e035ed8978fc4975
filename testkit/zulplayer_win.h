// Real ZULPlayer.exe processes for the tests that start them: the program in a
// folder of the test's own with the default Options.ini, started there as
// often as the test needs (a first instance and the second instances that hand
// over to it), its windows found among those of its own processes, and every
// start ended when the test is done.
//
// The program's logs lie in its folder: the events the back window records
// (ZUL_EVENT_LOG), the hand-overs it received (ZUL_HANDOVER_LOG) and, when the
// test asks for them, the modal forms it showed (ZUL_MODAL_LOG).
#pragma once

#include "testkit/process_win.h"
#include "testkit/windows_win.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zul::testkit {

// The player's real machine-wide names that tests wait on. Peers and older
// instances rely on these exact texts, so the tests spell them out themselves.
inline constexpr char kPlayerReadyMutex[] = "ZUL Player Ready!!!";
inline constexpr char kPlayerBackWindowClass[] = "ZUL Player Window Class";

class PlayerProgram {
  public:
    explicit PlayerProgram(std::string_view tag = "player");
    // The folder filled with a copy of an installed program folder (all of
    // it) in place of the build's ZULPlayer.exe and default Options.ini.
    PlayerProgram(std::string_view tag, const std::filesystem::path& installed);
    ~PlayerProgram();
    PlayerProgram(const PlayerProgram&) = delete;
    PlayerProgram& operator=(const PlayerProgram&) = delete;

    [[nodiscard]] ProgramFolder& Folder() { return folder_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& below) const {
        return folder_ / below;
    }
    // False when the folder could not be filled (the failure says why).
    [[nodiscard]] ::testing::AssertionResult Installed() const;

    // A variable for every start to come (nullopt removes it).
    void SetEnv(const std::string& name, std::optional<std::string> value);
    // Every start to come without the test seams: the real machine-wide names.
    void UseRealNames();
    // Every start to come ends itself hard at the stop point (the test seam of
    // core/util/file_writer.h: "Options.ini:half", "convert:aside", "#n" for
    // the n-th passing), as a crash or a kill would end it there; nullopt:
    // no stop point.
    void StopAt(std::optional<std::string> point) { SetEnv("ZUL_TEST_STOP_AT", std::move(point)); }
    // Modal forms close by themselves with `answer` and are logged to modal.log.
    void AnswerModalForms(int answer);

    // Starts ZULPlayer.exe with the arguments in its folder; the process lives
    // as long as this object unless it ends before.
    Process& Start(const std::string& arguments = "");
    // Starts it and waits until it is a ready first instance.
    Process& StartReady(const std::string& arguments = "");

    // The name its processes use for a machine-wide object of this real name.
    [[nodiscard]] std::string Name(std::string_view realName) const;
    // Until the first instance is ready (its ready mutex exists).
    [[nodiscard]] ::testing::AssertionResult WaitReady(Bound bound = kStepBound) const;

    // A top-level window of the class owned by one of its processes; null when none.
    [[nodiscard]] HWND Window(std::string_view className) const;
    [[nodiscard]] HWND BackWindow() const { return Window(Name(kPlayerBackWindowClass)); }
    // Until such a window exists (and, when asked, is visible); it is put into `found`.
    [[nodiscard]] ::testing::AssertionResult WaitWindow(std::string_view className, HWND& found,
                                                        bool visible = false, Bound bound = kStepBound) const;

    // The Options dialog, opened as the user opens it: the context-menu key on
    // the page (the main page when none is given) and the pop-up menu's
    // Options item ("o"); null when it did not show.
    [[nodiscard]] HWND OpenOptionsDialog(HWND page = nullptr) const;

    // Closes the first instance as the user does (WM_CLOSE to its back window)
    // and gives its exit code; nullopt when it did not end within the bound.
    [[nodiscard]] std::optional<DWORD> Close(Process& first);

    [[nodiscard]] std::string Events() const;
    [[nodiscard]] std::string HandOvers() const;
    [[nodiscard]] std::string ModalForms() const;
    // Until the event log holds the text.
    [[nodiscard]] ::testing::AssertionResult WaitEvent(std::string_view text, Bound bound = kStepBound) const;

  private:
    // The program's logs, in its folder.
    [[nodiscard]] EnvChanges LogEnv() const;

    ProgramFolder folder_;
    bool installed_ = false;
    bool realNames_ = false;
    EnvChanges env_;
    std::deque<Process> processes_;
};

// Until the program has ended itself at its stop point; a failure when it
// ended another way or still runs at the bound.
[[nodiscard]] ::testing::AssertionResult EndedAtStopPoint(Process& program, Bound bound = kExitBound);

} // namespace zul::testkit

#include "testkit/zulplayer_win.h"

#include "core/machine_names.h"
#include "core/util/file_writer.h"
#include "testkit/files.h"

#include <algorithm>
#include <vector>

namespace zul::testkit {

PlayerProgram::PlayerProgram(std::string_view tag) : folder_(tag), env_(LogEnv()) {
    // The web view's renderer lies beside the player, as installed.
    installed_ = folder_.Install({"ZULPlayer.exe", "ZULWebView.exe"}) && folder_.InstallDefaultOptions();
}

PlayerProgram::PlayerProgram(std::string_view tag, const std::filesystem::path& installed)
    : folder_(tag), env_(LogEnv()) {
    std::error_code ec;
    std::filesystem::copy(
        installed, folder_.Path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    installed_ = !ec && std::filesystem::exists(folder_ / "ZULPlayer.exe");
}

EnvChanges PlayerProgram::LogEnv() const {
    return {{"ZUL_EVENT_LOG", (folder_ / "events.log").string()},
            {"ZUL_HANDOVER_LOG", (folder_ / "handover.log").string()}};
}

PlayerProgram::~PlayerProgram() {
    // A program still running is ended before its folder goes.
    processes_.clear();
}

::testing::AssertionResult PlayerProgram::Installed() const {
    if (installed_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program's files could not be copied to " << folder_.str();
}

void PlayerProgram::SetEnv(const std::string& name, std::optional<std::string> value) {
    env_.push_back({name, std::move(value)});
}

void PlayerProgram::UseRealNames() {
    realNames_ = true;
    for (EnvChange& c : WithoutTestSeams())
        env_.push_back(std::move(c));
}

void PlayerProgram::AnswerModalForms(int answer) {
    SetEnv("ZUL_MODAL_ANSWER", std::to_string(answer));
    SetEnv("ZUL_MODAL_LOG", (folder_ / "modal.log").string());
}

Process& PlayerProgram::Start(const std::string& arguments) {
    Process& p = processes_.emplace_back();
    EXPECT_TRUE(p.Start(folder_ / "ZULPlayer.exe", arguments, folder_.Path(), env_))
        << "ZULPlayer.exe " << arguments << " did not start";
    return p;
}

Process& PlayerProgram::StartReady(const std::string& arguments) {
    Process& p = Start(arguments);
    EXPECT_TRUE(WaitReady());
    return p;
}

std::string PlayerProgram::Name(std::string_view realName) const {
    return realNames_ ? std::string(realName) : MachineName(realName);
}

::testing::AssertionResult PlayerProgram::WaitReady(Bound bound) const {
    const std::string name = Name(kPlayerReadyMutex);
    return WaitUntil([&] { return MutexExists(name); }, bound,
                     "the first instance getting ready (" + name + ")");
}

HWND PlayerProgram::Window(std::string_view className) const {
    std::vector<DWORD> pids;
    for (const Process& p : processes_)
        if (p.Started()) pids.push_back(p.Pid());
    return TopWindowOf(pids, className);
}

::testing::AssertionResult PlayerProgram::WaitWindow(std::string_view className, HWND& found, bool visible,
                                                     Bound bound) const {
    return WaitUntil(
        [&] {
            found = Window(className);
            return found && (!visible || ::IsWindowVisible(found));
        },
        bound, "a " + std::string(visible ? "visible " : "") + "window of class " + std::string(className));
}

HWND PlayerProgram::OpenOptionsDialog(HWND page) const {
    if (!page && !WaitWindow("SiteMainWindow", page, true)) return nullptr;
    // The menu comes with the page in front; a key that reached the page
    // before it was (under load) is tried again, each wait bounded.
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 5 && !dialog; ++attempt) {
        ::SetForegroundWindow(page);
        (void)WaitUntil([&] { return ::GetForegroundWindow() == page; }, Bound{3000}, "the page in front");
        ::PostMessageA(page, WM_KEYDOWN, VK_APPS, 0);
        HWND popup = nullptr;
        if (!WaitWindow("#32768", popup, true, Bound{3000})) continue;
        ::PostMessageA(popup, WM_CHAR, 'o', 0);
        (void)WaitUntil(
            [&] {
                dialog = Window("TIPreferences");
                return dialog && ::IsWindowVisible(dialog);
            },
            Bound{5000}, "the Options dialog");
    }
    return dialog && ::IsWindowVisible(dialog) ? dialog : nullptr;
}

std::optional<DWORD> PlayerProgram::Close(Process& first) {
    HWND back = BackWindow();
    EXPECT_TRUE(back) << "no back window to close";
    if (back) ::PostMessageA(back, WM_CLOSE, 0, 0);
    return first.WaitExit();
}

::testing::AssertionResult EndedAtStopPoint(Process& program, Bound bound) {
    const std::optional<DWORD> code = program.WaitExit(bound);
    if (!code) return ::testing::AssertionFailure() << "the program did not reach its stop point";
    if (*code != kStopPointExitCode)
        return ::testing::AssertionFailure()
               << "the program ended with " << *code << ", not at its stop point";
    return ::testing::AssertionSuccess();
}

std::string PlayerProgram::Events() const {
    return ReadAll(folder_ / "events.log");
}

std::string PlayerProgram::HandOvers() const {
    return ReadAll(folder_ / "handover.log");
}

std::string PlayerProgram::ModalForms() const {
    return ReadAll(folder_ / "modal.log");
}

::testing::AssertionResult PlayerProgram::WaitEvent(std::string_view text, Bound bound) const {
    auto r = WaitUntil([&] { return Events().find(text) != std::string::npos; }, bound,
                       "the event \"" + std::string(text) + "\"");
    if (!r) r << "; the events:\n" << Events();
    return r;
}

} // namespace zul::testkit

// The URL catcher with our add-on stand-in (WGlean.dll beside the test): the
// listeners it registers for the real front player, the add-on check, a web
// pane's question registered and answered by a catch, a catch-all answer,
// and the launcher's preview command line when nobody waits.
#include "browser/url_catcher_win.h"

#include "audio/audio_player_win.h"
#include "browser/browser_messages.h"
#include "browser/tests/url_type_answers_win.h"
#include "browser/tests/web_gleaner_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zul::browser::ICListenerRecord;

using Answers = zul::browser::testing::UrlTypeAnswers;

using zul::browser::testing::AddOn;
using zul::browser::testing::kWebViewAddOnsKey;

// The stand-in beside the test is one of the web view's add-ons while this lives.
struct AddOnInWebView : zul::browser::testing::AddOnInWebView {
    AddOnInWebView() : zul::browser::testing::AddOnInWebView(BesideTheTest("WGlean.dll")) {}
    static std::string BesideTheTest(const std::string& name) {
        char exe[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        const std::string path = exe;
        return path.substr(0, path.rfind('\\') + 1) + name;
    }
};

class UrlCatcher : public ::testing::Test {
  protected:
    void SetUp() override {
        RegDeleteKeyA(HKEY_CURRENT_USER, kWebViewAddOnsKey);
        front_ = std::make_unique<TAudioPlayer>(nullptr, false);
        AudioPlayer = front_.get();
    }
    void TearDown() override {
        FreeURLMimeCatcher();
        TFOURLMimeCatcher::SetLauncher(nullptr);
        TFOURLMimeCatcher::SetCheckNavigator(nullptr);
        AudioPlayer = nullptr;
        front_.reset();
    }
    std::unique_ptr<TAudioPlayer> front_;
};

TEST_F(UrlCatcher, ListenersForWhatThePlayerHandlesAndAnInactiveAddOn) {
    EnsureURLMimeCatcher();
    ASSERT_NE(URLMimeCatcher, nullptr);
    TFOURLMimeCatcher* first = URLMimeCatcher;
    EnsureURLMimeCatcher();
    EXPECT_EQ(URLMimeCatcher, first) << "one catcher per process";
    ASSERT_TRUE(URLMimeCatcher->Bound());
    EXPECT_FALSE(URLMimeCatcher->AddOnActive) << "no add-on in the web view created the check key";

    AddOn addOn;
    ASSERT_NE(addOn.count, nullptr);
    EXPECT_GE(addOn.inits(), 1);
    const auto listeners = addOn.Listeners();
    ASSERT_EQ(listeners.size(), URLMimeCatcher->ListenerIds.size());
    ASSERT_GT(listeners.size(), 14u) << "the player's types, the fixed lists and the catch-all";
    const HWND window = URLMimeCatcher->GetHandle();
    bool mpeg = false, real = false;
    for (const auto& r : listeners) {
        EXPECT_EQ(r.window, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
        EXPECT_EQ(r.flag, 1);
        const std::string name = r.name, target = r.target, program = r.program;
        if (r.kind == 2 && name == "audio/mpeg") {
            mpeg = true;
            EXPECT_TRUE(target.ends_with("\\ZULLauncher.exe")) << target;
            EXPECT_TRUE(program.empty());
        }
        if (r.kind == 2 && name == "audio/x-pn-realaudio") {
            real = true;
            EXPECT_TRUE(program.ends_with(".exe")) << "the fixed lists name this program";
        }
    }
    EXPECT_TRUE(mpeg);
    EXPECT_TRUE(real);
    EXPECT_EQ(listeners.back().kind, 0) << "the catch-all comes last";
    EXPECT_STREQ(listeners.back().target, "");

    // Without the add-on the question goes to the extension and the probe.
    Answers answers;
    TSFOURLType q;
    q.url = "http://127.0.0.1:9/music/song.mp3";
    DetectURLType(answers.window, q);
    EXPECT_EQ(q.type, TSFOURLType::kPlayable);
    EXPECT_FALSE(q.flag);

    // Freed, it gives its listeners back.
    FreeURLMimeCatcher();
    EXPECT_EQ(addOn.count(), 0);
}

// The catcher's own check: a hidden web view navigates to the check address,
// the add-on running in it leaves its key, and the catcher takes it away.
TEST_F(UrlCatcher, TheAddOnRunningInTheWebViewIsFoundActive) {
    AddOnInWebView installed;
    EnsureURLMimeCatcher();
    ASSERT_TRUE(URLMimeCatcher->Bound());
    EXPECT_TRUE(URLMimeCatcher->AddOnActive);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvath Software\\WebGleaner\\Active", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS)
        << "the check key is removed after the check";
    if (key) RegCloseKey(key);
}

TEST_F(UrlCatcher, CatchesAnswerWaitingPanesOrStartThePreview) {
    TFOURLMimeCatcher::SetCheckNavigator([](const std::string&) {
        HKEY key = nullptr;
        if (RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvath Software\\WebGleaner\\Active", &key) ==
            ERROR_SUCCESS)
            RegCloseKey(key);
    });
    std::vector<std::string> launched;
    TFOURLMimeCatcher::SetLauncher([&](const std::string& line) { launched.push_back(line); });
    EnsureURLMimeCatcher();
    ASSERT_TRUE(URLMimeCatcher->AddOnActive);
    AddOn addOn;
    ASSERT_NE(addOn.catchUrl, nullptr);

    // A pane's question is only registered: type pending, flag set.
    Answers pane, other;
    TSFOURLType q;
    q.url = "http://radio.example/live";
    DetectURLType(pane.window, q);
    EXPECT_EQ(q.type, TSFOURLType::kPending);
    EXPECT_TRUE(q.flag);
    TSFOURLType q2;
    q2.url = "http://radio.example/page";
    DetectURLType(other.window, q2);
    ASSERT_EQ(URLMimeCatcher->WaitingList.size(), 2u);

    // A specific listener's catch answers the first pane: playable, the type
    // in lower case, the program takes the content.
    EXPECT_EQ(addOn.catchUrl("http://radio.example/live", "Audio/MPEG"), 1);
    ASSERT_EQ(pane.got.size(), 1u);
    EXPECT_EQ(pane.got[0].type, TSFOURLType::kPlayable);
    EXPECT_EQ(pane.got[0].contentType, "audio/mpeg");
    EXPECT_TRUE(pane.got[0].flag);
    // The catch-all's catch answers not playable and leaves the content.
    EXPECT_EQ(addOn.catchUrl("http://radio.example/page", "text/html"), 0);
    ASSERT_EQ(other.got.size(), 1u);
    EXPECT_EQ(other.got[0].type, TSFOURLType::kNotPlayable);
    EXPECT_TRUE(URLMimeCatcher->WaitingList.empty());
    EXPECT_TRUE(launched.empty());

    // Nobody waits: a specific catch starts the preview, the type as reported;
    // the catch-all's leaves the browser the content; a URL with the
    // command line's marker starts nothing.
    EXPECT_EQ(addOn.catchUrl("http://h.example/a.mp3", "Audio/MPEG"), 1);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_TRUE(launched[0].ends_with("\\ZULLauncher.exe\" /*PREVIEW/*CONTENTTYPE:Audio/MPEG/*URL:"
                                      "http://h.example/a.mp3"))
        << launched[0];
    EXPECT_EQ(addOn.catchUrl("http://h.example/page", "text/html"), 0);
    EXPECT_EQ(addOn.catchUrl("http://h.example/x/*URL:evil.mp3", "audio/mpeg"), 0);
    EXPECT_EQ(launched.size(), 1u);
}

} // namespace

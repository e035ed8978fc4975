// URL type detection against the browser test servers: the extension route
// with the real front player, HEAD probes straight and through tinyproxy.
#include "browser/tests/browser_servers_win.h"
#include "testkit/windows_win.h"

#include "audio/audio_player_win.h"
#include "browser/browser_messages.h"
#include "browser/tests/url_type_answers_win.h"
#include "browser/url_type_win.h"
#include "net/netclient_options.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using zul::browser::testing::ReadLog;
using zul::browser::testing::ServerPort;
using zul::browser::testing::SiteUrl;

namespace {

using Answers = zul::browser::testing::UrlTypeAnswers;

class UrlType : public ::testing::Test {
  protected:
    void SetUp() override {
        front_ = std::make_unique<TAudioPlayer>(nullptr, false);
        AudioPlayer = front_.get();
    }
    void TearDown() override {
        netopt::SetReader(nullptr);
        // Every probe ends within its own bound; none may outlive the test.
        EXPECT_TRUE(zul::testkit::PumpUntil([] { return HeldURLTypeDetectors() == 0; },
                                            zul::testkit::kStepBound, "the probes ending"));
        AudioPlayer = nullptr;
        front_.reset();
    }
    void UseProxy(bool on) {
        std::map<std::string, std::string> keys = {{"Use", on ? "Yes" : "No"},
                                                   {"HTTPAddress", "127.0.0.1"},
                                                   {"HTTPPort", std::to_string(ServerPort("proxy"))}};
        netopt::SetReader([keys](const std::string& section, const std::string& key) {
            auto it = keys.find(key);
            return section == "Proxy" && it != keys.end() ? it->second : std::string();
        });
    }
    // Asks ProbeURLType for each URL and waits for the answers of those
    // that went to a probe.
    std::map<std::string, std::uint8_t> Ask(Answers& answers, const std::vector<std::string>& urls) {
        std::map<std::string, std::uint8_t> first;
        int pending = static_cast<int>(answers.got.size());
        for (const auto& u : urls) {
            TSFOURLType q;
            q.url = u;
            ProbeURLType(answers.window, q);
            first[u] = q.type;
            if (q.type == TSFOURLType::kPending) ++pending;
        }
        EXPECT_TRUE(zul::testkit::PumpUntil([&] { return static_cast<int>(answers.got.size()) >= pending; },
                                            zul::testkit::kStepBound, "the probes' answers"));
        return first;
    }

    std::unique_ptr<TAudioPlayer> front_;
};

TEST_F(UrlType, ExtensionDecidesWithoutAProbe) {
    ASSERT_TRUE(AudioPlayer->CanPlay("mp3", nullptr)) << "the MPEG player claims mp3";
    Answers answers;
    const struct {
        const char* url;
        std::uint8_t type;
    } cases[] = {
        {"http://127.0.0.1:9/music/song.mp3", TSFOURLType::kPlayable},
        {"http://127.0.0.1:9/music/SONG.Mp3", TSFOURLType::kPlayable},
        {"http://127.0.0.1:9/page.HTML", TSFOURLType::kNotPlayable},
        {"http://127.0.0.1:9/index.htm", TSFOURLType::kNotPlayable},
        {"http://127.0.0.1:9/", TSFOURLType::kNotPlayable},
        {"http://127.0.0.1:9/folder/", TSFOURLType::kNotPlayable},
    };
    for (const auto& c : cases) {
        TSFOURLType q;
        q.url = c.url;
        q.type = 7;
        ProbeURLType(answers.window, q);
        EXPECT_EQ(q.type, c.type) << c.url;
    }
    EXPECT_EQ(HeldURLTypeDetectors(), 0) << "no probe for a type the extension decides";
    EXPECT_TRUE(answers.got.empty());
}

TEST_F(UrlType, ProbesAnswerByTheServersContentType) {
    ASSERT_FALSE(AudioPlayer->CanPlay("cgi", nullptr)) << "a probe decides cgi";
    UseProxy(false);
    Answers answers;
    const std::string dead = "http://127.0.0.1:" + std::to_string(zul::testkit::TestPort(499)) + "/x.xyz";
    const std::vector<std::string> urls = {SiteUrl("listen.cgi"),  SiteUrl("caps.xyz"),
                                           SiteUrl("params.xyz"),  SiteUrl("plain.xyz"),
                                           SiteUrl("missing.xyz"), dead};
    // All of them at once: each probe runs on its own thread.
    const auto first = Ask(answers, urls);
    for (const auto& u : urls)
        EXPECT_EQ(first.at(u), TSFOURLType::kPending) << u;
    const struct {
        std::string url;
        std::uint8_t type;
        const char* contentType;
    } want[] = {
        {SiteUrl("listen.cgi"), TSFOURLType::kPlayable, "audio/x-scpls"},
        {SiteUrl("caps.xyz"), TSFOURLType::kNotPlayable, "audio/MPEG"},
        {SiteUrl("params.xyz"), TSFOURLType::kNotPlayable, "audio/mpeg; charset=binary"},
        {SiteUrl("plain.xyz"), TSFOURLType::kNotPlayable, "application/octet-stream"},
        {SiteUrl("missing.xyz"), TSFOURLType::kNotPlayable, ""},
        {dead, TSFOURLType::kNotPlayable, ""},
    };
    for (const auto& w : want) {
        const TSFOURLType* a = answers.For(w.url);
        ASSERT_NE(a, nullptr) << w.url;
        EXPECT_EQ(a->type, w.type) << w.url;
        EXPECT_EQ(a->contentType, w.contentType) << w.url;
        EXPECT_FALSE(a->flag) << "a probe's answer is not the add-on's";
    }
    for (DWORD t : answers.threads)
        EXPECT_EQ(t, GetCurrentThreadId()) << "answers are handled on the window's thread";
    const std::string log = ReadLog("access.log");
    EXPECT_NE(log.find("HEAD /site/listen.cgi 200"), std::string::npos) << log;
}

TEST_F(UrlType, ProbeGoesThroughTheProxyWhenItIsInUse) {
    Answers answers;
    const std::string viaProxy = SiteUrl("listen.cgi?via-proxy");
    const std::string direct = SiteUrl("listen.cgi?direct");
    UseProxy(true);
    (void)Ask(answers, {viaProxy});
    UseProxy(false);
    (void)Ask(answers, {direct});
    ASSERT_NE(answers.For(viaProxy), nullptr);
    EXPECT_EQ(answers.For(viaProxy)->type, TSFOURLType::kPlayable);
    EXPECT_EQ(answers.For(viaProxy)->contentType, "audio/x-scpls");
    ASSERT_NE(answers.For(direct), nullptr);
    EXPECT_EQ(answers.For(direct)->type, TSFOURLType::kPlayable);
    // tinyproxy logs each request it relays with its full address.
    ASSERT_TRUE(
        zul::testkit::WaitUntil([&] { return ReadLog("tinyproxy.log").find(viaProxy) != std::string::npos; },
                                zul::testkit::kStepBound, "the proxy's log line of the probe"));
    const std::string proxyLog = ReadLog("tinyproxy.log");
    EXPECT_NE(proxyLog.find("HEAD " + viaProxy), std::string::npos) << proxyLog;
    EXPECT_EQ(proxyLog.find(direct), std::string::npos) << "with the proxy off the probe goes straight";
}

} // namespace

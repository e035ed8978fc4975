#include "playlist/central_server.h"
#include "net/netclient_options.h"
#include "playlist/session.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Options the clients read, kept in memory for the test.
struct Options {
    std::map<std::string, std::string> values;
    Options() {
        netopt::SetReader([this](const std::string& s, const std::string& k) {
            auto it = values.find(s + "/" + k);
            return it == values.end() ? std::string() : it->second;
        });
    }
    ~Options() { netopt::SetReader(nullptr); }
};

struct Scripted {
    std::vector<central::Request> seen;
    std::vector<std::pair<bool, std::string>> answers;
    Scripted() {
        central::SetTransportFactory([this] { return std::make_unique<Fake>(*this); });
    }
    ~Scripted() { central::SetTransportFactory(nullptr); }
    struct Fake : central::Transport {
        explicit Fake(Scripted& s) : s(s) {}
        bool Get(const central::Request& r, std::string& body) override {
            s.seen.push_back(r);
            if (s.answers.empty()) return false;
            auto a = s.answers.front();
            s.answers.erase(s.answers.begin());
            body = a.second;
            return a.first;
        }
        void Abort() override {}
        Scripted& s;
    };
};

TEST(CentralServer, RequestUrls) {
    EXPECT_EQ(central::BuildRequestUrl("h", 0, "", false), "http://h/cgi-bin/ex18.cgi?0_sep_");
    EXPECT_EQ(central::BuildRequestUrl("h:8080", 11, "foadvanc_sep_", true),
              "http://h:8080/cgi-bin/ex18.cgi?11_sep_foadvanc_sep_");
    // Data that would end the request line or the URL is escaped, not sent raw.
    EXPECT_EQ(central::BuildRequestUrl("h", 3, "a b\r\nX: y#%", true),
              "http://h/cgi-bin/ex18.cgi?3_sep_a%20b%0D%0AX:%20y%23%25");
    EXPECT_EQ(central::BuildRequestUrl("h", 3, std::string(480, 'a'), true), "");
}

TEST(CentralServer, RefusedAndAcceptedBodies) {
    struct Case {
        const char* body;
        bool accepted;
    };
    const Case cases[] = {{"Oll Korrekt?", false},
                          {"Oll Korrekt?\n", true},
                          {"x<HTML>y", false},
                          {"<html><body>busy</body></html>", true},
                          {"", true},
                          {"86400\n183\n7\n0", true}};
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(central::AcceptBody(c.body, text), c.accepted) << c.body;
    }
    std::string text;
    ASSERT_TRUE(central::AcceptBody(std::string("abc\0def", 7), text));
    EXPECT_EQ(text, "abc");
}

TEST(CentralServer, SessionLines) {
    const IWS_SESSION s = central::ParseSession("86400\n183\n7\n0", 1000.25);
    EXPECT_DOUBLE_EQ(s.nextSessionTime, 1002.25);
    EXPECT_EQ(s.lastVersionOnServer, 183);
    EXPECT_EQ(s.addCriteria, 7);
    EXPECT_EQ(s.fourthValue, 0);
    // Truncated toward zero, blanks skipped, missing or junk lines 0.
    const IWS_SESSION t = central::ParseSession("-50000\r\n  42abc\nx", 10);
    EXPECT_DOUBLE_EQ(t.nextSessionTime, 9);
    EXPECT_EQ(t.lastVersionOnServer, 42);
    EXPECT_EQ(t.addCriteria, 0);
    EXPECT_EQ(t.fourthValue, 0);
    const IWS_SESSION e = central::ParseSession("", 10);
    EXPECT_DOUBLE_EQ(e.nextSessionTime, 10);
    EXPECT_EQ(e.lastVersionOnServer, 0);
}

TEST(CentralServer, ClientRequestsThroughTheSettings) {
    Options o;
    o.values = {{"Main Server/Central Server", "cs.example:8123"},
                {"Proxy/Use", "Yes"},
                {"Proxy/HTTPAddress", "px"},
                {"Proxy/HTTPPort", "3128"},
                {"Proxy/Login", "me"}};
    Scripted net;
    net.answers = {{true, "new file"}, {true, ""}, {true, "Oll Korrekt?"}, {false, "x"}, {true, "ok"}};
    TInterfaceWithServer server;
    std::string result;
    ASSERT_TRUE(server.RequestFileUpdate("foadvanc", "", result));
    EXPECT_EQ(result, "new file");
    ASSERT_EQ(net.seen.size(), 1u);
    EXPECT_EQ(net.seen[0].url, "http://cs.example:8123/cgi-bin/ex18.cgi?11_sep_foadvanc_sep_");
    EXPECT_EQ(net.seen[0].proxyHost, "px");
    EXPECT_EQ(net.seen[0].proxyPort, 3128);
    EXPECT_EQ(net.seen[0].proxyLogin, "me");
    // An empty answer, a refused one, a failed GET: no update.
    EXPECT_FALSE(server.RequestFileUpdate("foadvanc", "7", result));
    EXPECT_FALSE(server.RequestFileUpdate("foadvanc", "7", result));
    EXPECT_FALSE(server.RequestFileUpdate("foadvanc", "7", result));
    EXPECT_EQ(net.seen[1].url, "http://cs.example:8123/cgi-bin/ex18.cgi?11_sep_foadvanc_sep_7");
    // Command 3 always carries its text, even an empty one.
    ASSERT_TRUE(server.ReportActive(""));
    EXPECT_EQ(net.seen.back().url, "http://cs.example:8123/cgi-bin/ex18.cgi?3_sep_");

    // A proxy port of 0 means direct; an unset host is the built-in one; a
    // host setting that would rewrite the URL is not used.
    o.values = {{"Proxy/Use", "Yes"}, {"Proxy/HTTPAddress", "px"}, {"Proxy/HTTPPort", "0"}};
    net.answers = {{true, "1"}, {true, "1"}};
    TInterfaceWithServer direct;
    IWS_SESSION s;
    ASSERT_TRUE(direct.GetSessionInfo(s));
    EXPECT_EQ(net.seen.back().proxyHost, "");
    EXPECT_EQ(net.seen.back().url,
              std::string("http://") + kDefaultCentralServerHost + "/cgi-bin/ex18.cgi?0_sep_");
    o.values = {{"Main Server/Central Server", "evil/x?"}};
    TInterfaceWithServer odd;
    EXPECT_EQ(odd.host, kDefaultCentralServerHost);
}

TEST(CentralServer, DataFileReplies) {
    // Only "ID=" and the file's own ID, letter case ignored, means current;
    // anything else is the server's new copy.
    struct Case {
        const char* reply;
        const char* id;
        bool replaces;
    };
    const Case cases[] = {{"ID=ab12", "AB12", false},    {"id=AB12", "ab12", false},
                          {"ID=??", "??", false},        {"ID=2", "1", true},
                          {"ID=1\r\n", "1", true},       {"[FileCommon]\r\nID=1\r\n", "1", true},
                          {"just some words", "1", true}};
    for (const auto& c : cases)
        EXPECT_EQ(central::IsReplacementDataFile(c.reply, c.id), c.replaces) << c.reply << " / " << c.id;
}

// The player's session, driven step by step.
struct SessionRun {
    std::map<std::string, std::string> opts;
    std::vector<std::string> log;
    std::vector<bool> asks; // results of command 0, in order
    int lastVersion = 0;
    int answer = central::kAnswerNo;
    int stopAfterPauses = -1; // the pause with this index reports a stop

    central::SessionEnd Run() {
        int pauses = 0;
        central::SessionHooks h;
        h.pause = [&](int steps) {
            log.push_back("pause " + std::to_string(steps));
            return pauses++ != stopAfterPauses;
        };
        h.acquire = [&] {
            log.push_back("acquire");
            return true;
        };
        h.release = [&] { log.push_back("release"); };
        h.option = [&](const std::string& s, const std::string& k) { return opts[s + "/" + k]; };
        h.setOption = [&](const std::string& s, const std::string& k, double v) {
            opts[s + "/" + k] = std::to_string(static_cast<int>(v));
            log.push_back("set " + k);
        };
        h.ask = [&](IWS_SESSION& out) {
            log.push_back("ask");
            const bool ok = !asks.empty() && asks.front();
            if (!asks.empty()) asks.erase(asks.begin());
            out.lastVersionOnServer = lastVersion;
            return ok;
        };
        h.notify = [&] {
            log.push_back("notify");
            return answer;
        };
        h.openWebSite = [&] { log.push_back("open"); };
        return central::RunPlayerSession(h);
    }
};

TEST(CentralServer, PlayerSession) {
    using L = std::vector<std::string>;
    {
        SessionRun r;
        r.opts["OptionsSheet/CkeckForUpgrades"] = "No";
        EXPECT_EQ(r.Run(), central::SessionEnd::Disabled);
        EXPECT_EQ(r.log, (L{"pause 140", "acquire", "release"}));
    }
    struct Case {
        int server, version, asked, answer;
        L tail;
    };
    const Case cases[] = {
        {183, 180, 183, central::kAnswerYes, {"release"}},
        {184, 180, 183, central::kAnswerYes, {"notify", "open", "set AskedForVersion", "release"}},
        {184, 180, 183, central::kAnswerCancel, {"notify", "set AskedForVersion", "release"}},
        {184, 184, 0, central::kAnswerYes, {"release"}},
    };
    for (const auto& c : cases) {
        SessionRun r;
        r.opts = {{"OptionsSheet/CkeckForUpgrades", "Yes"},
                  {"Program/Version", std::to_string(c.version)},
                  {"Program/AskedForVersion", std::to_string(c.asked)}};
        r.asks = {true};
        r.lastVersion = c.server;
        r.answer = c.answer;
        EXPECT_EQ(r.Run(), central::SessionEnd::Done);
        L want{"pause 140", "acquire", "ask"};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(r.log, want) << c.server << " " << c.answer;
        if (c.tail.size() > 1) {
            EXPECT_EQ(r.opts["Program/AskedForVersion"], std::to_string(c.server));
        }
    }
    {
        // A failed request waits five minutes holding the session, then tries again.
        SessionRun r;
        r.opts = {{"OptionsSheet/CkeckForUpgrades", "Yes"}};
        r.asks = {false, true};
        EXPECT_EQ(r.Run(), central::SessionEnd::Done);
        EXPECT_EQ(r.log,
                  (L{"pause 140", "acquire", "ask", "pause 6000", "release", "acquire", "ask", "release"}));
    }
    {
        // A stop during the wait ends the session and frees the mutex.
        SessionRun r;
        r.opts = {{"OptionsSheet/CkeckForUpgrades", "Yes"}};
        r.asks = {false};
        r.stopAfterPauses = 1;
        EXPECT_EQ(r.Run(), central::SessionEnd::Stopped);
        EXPECT_EQ(r.log, (L{"pause 140", "acquire", "ask", "pause 6000", "release"}));
    }
}

TEST(CentralServer, WebSiteSetting) {
    EXPECT_EQ(central::WebSiteAddress("https://example.org/up"), "https://example.org/up");
    EXPECT_EQ(central::WebSiteAddress("C:\\evil.exe"), central::kDefaultWebSite);
    EXPECT_EQ(central::WebSiteAddress("http://a b"), central::kDefaultWebSite);
    EXPECT_EQ(central::WebSiteAddress(""), central::kDefaultWebSite);
}

} // namespace

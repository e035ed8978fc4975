// Servers that go silent, in the playback chain: a web server of the test's
// own that sends its headers and then nothing, and a user's server that takes
// the connection and never answers. The player gives up within its 15 s bound
// with its error, and the next song (a local file) plays at once and whole
// while the silent server still holds its connection: the decoder's thread
// must not stay in the abandoned read, nor may the late answer to the
// abandoned open be taken for the next one's. Wine's ALSA output lands in the
// test's capture file.
#include <gtest/gtest.h>

#include "audio/playback_testkit_win.h" // before windows.h: it brings winsock2.h

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/peer_fetch_win.h"
#include "net/peer_socket_win.h"
#include "testkit/net_win.h"
#include "testkit/ports.h"
#include "testkit/sound.h"
#include "testkit/threads_win.h"

namespace {

using namespace std::chrono_literals;
using zul::audio::testkit::Bound;
using zul::audio::testkit::Media;
using zul::audio::testkit::PlaybackChain;
using zul::audio::testkit::PumpUntil;
using zul::audio::testkit::ToneLevel;
using zul::testkit::DropSilentFrames;

// The player's own bound on an open (15 s) and room for a loaded machine.
constexpr Bound kErrorBound{25000};

// Takes each connection on 127.0.0.1:port; with a greeting it reads the
// request up to its blank line and sends the greeting; then it holds the
// connection open without a byte more until released.
class SilentServer {
  public:
    SilentServer(int port, std::string greeting)
        : greeting_(std::move(greeting)), listener_("127.0.0.1", port, [this](SOCKET s) { Serve(s); }) {}
    ~SilentServer() { Release(); }

    [[nodiscard]] bool Ok() const { return listener_.Ok(); }
    [[nodiscard]] bool Holding() {
        std::lock_guard<std::mutex> g(m_);
        return holding_;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> g(m_);
            released_ = true;
        }
        cv_.notify_all();
    }

  private:
    void Serve(SOCKET s) {
        if (!greeting_.empty()) {
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos && !IsReleased()) {
                fd_set set;
                FD_ZERO(&set);
                FD_SET(s, &set);
                timeval tv{0, 50 * 1000};
                if (::select(0, &set, nullptr, nullptr, &tv) != 1) continue;
                const int n = ::recv(s, buf, sizeof buf, 0);
                if (n <= 0) return;
                request.append(buf, static_cast<std::size_t>(n));
            }
            if (!zul::testkit::SendAll(s, greeting_.data(), static_cast<int>(greeting_.size()))) return;
        }
        std::unique_lock<std::mutex> l(m_);
        holding_ = true;
        // Bounded by the test's own length: a test that failed before its
        // release still ends.
        cv_.wait_for(l, 300s, [&] { return released_; });
        holding_ = false;
    }
    bool IsReleased() {
        std::lock_guard<std::mutex> g(m_);
        return released_;
    }

    std::string greeting_;
    std::mutex m_;
    std::condition_variable cv_;
    bool holding_ = false;
    bool released_ = false;
    zul::testkit::Listener listener_; // last: its thread serves with the members above
};

class StalledServer : public ::testing::Test {
  protected:
    void SetUp() override {
        chain_ = &PlaybackChain::Get();
        // Transfers and peer readings register with the program's thread registry.
        zul::testkit::EnsureThreadRegistry();
        zul::testkit::StartWinsock();
        chain_->Notes().clear();
    }
    void TearDown() override {
        chain_->Thread().PostStop();
        EXPECT_TRUE(PumpUntil([&] { return chain_->Front().IsStopped(); }, 15000ms, "the chain stopped"));
        EXPECT_TRUE(chain_->Drain());
        chain_->Notes().clear();
        zul::net::SetSocksSettingsSource(nullptr);
        zul::net::SetPeerPort(2332);
        zul::net::SetLinkAddressSource(nullptr);
    }

    // Plays location from a server that went silent: the open's error within
    // the bound; then a local song, started at once and captured whole.
    void ErrorThenNextSongPlays(SilentServer& server, const std::string& location) {
        ASSERT_TRUE(server.Ok());
        chain_->Play(location);
        ASSERT_TRUE(
            PumpUntil([&] { return server.Holding(); }, 15000ms, "the server holding the connection"));
        ASSERT_TRUE(chain_->WaitCode(kNotifyCannotPlay, kErrorBound));
        EXPECT_EQ(chain_->Mpeg()->ErrorText(), "Can not open specified file.");
        EXPECT_EQ(chain_->Count(kNotifyStarted), 0);

        // The silent server still holds its connection.
        const auto pcm = DropSilentFrames(chain_->PlayAndCapture(Media("tone440.mp3")));
        const auto started = chain_->First(kNotifyStarted), failed = chain_->First(kNotifyCannotPlay);
        ASSERT_NE(started.code, -1) << "the local song did not start";
        // The only "cannot play" is the step past the list's end, after the song.
        EXPECT_GE(failed.tick, started.tick);
        EXPECT_EQ(started.time, (zul::audio::PlayTime{0, 0, 3}));
        ASSERT_GT(pcm.size(), 2u * 2u * 44100u);
        double best = 0;
        int bestHz = 0;
        for (int hz = 400; hz <= 480; hz += 5) {
            const double l = ToneLevel(pcm, hz, 44100, 44100);
            if (l > best) best = l, bestHz = hz;
        }
        EXPECT_EQ(bestHz, 440);
        server.Release();
    }

    PlaybackChain* chain_ = nullptr;
};

TEST_F(StalledServer, WebServerSilentAfterItsHeaders) {
    // A length and a type, then silence: the size is known, the first read waits.
    SilentServer server(zul::testkit::TestPort(640), "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n"
                                                     "Content-Length: 4000000\r\n\r\n");
    const std::string url = "http://127.0.0.1:" + std::to_string(zul::testkit::TestPort(640)) + "/song.mp3";
    ErrorThenNextSongPlays(server, url);
}

TEST_F(StalledServer, UserServerThatNeverAnswers) {
    // The user "Quiet" lives on 127.0.0.1; the file command gets no length back.
    SilentServer server(zul::testkit::TestPort(641), "");
    zul::net::SetLinkAddressSource([](const std::string&) { return std::string("127.0.0.1"); });
    zul::net::SetPeerPort(zul::testkit::TestPort(641));
    zul::net::SetSocksSettingsSource([] { return zul::net::SocksSettings{}; });
    ErrorThenNextSongPlays(server, ".\\Network\\Quiet\\C:\\Music\\song.mp3");
}

} // namespace

// A scripted sharing server for the peer tests: speaks the file command on a
// loopback port, serves one file in sequential blocks (paced) and the ranges
// it is asked for, and can refuse, stall, end early or send a bad header.
#pragma once

#include "net/test_servers_win.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "protocol/wire.h"

namespace zul::net::testing {

class ScriptedPeer {
  public:
    enum class Mode { kServe, kRefuse, kStall, kEarlyEnd, kHostile };

    ScriptedPeer(const std::string& ip, int port, std::vector<unsigned char> file)
        : file_(std::move(file)), listener_(ip, port, [this](SOCKET c) { Serve(c); }) {}
    ~ScriptedPeer() { Release(); }

    Mode mode = Mode::kServe;
    int faultAfterBlocks = 3;
    std::chrono::milliseconds pace{0};

    [[nodiscard]] bool Ok() const { return listener_.Ok(); }
    [[nodiscard]] int Connections() const { return listener_.Accepted(); }
    [[nodiscard]] std::vector<std::pair<std::int32_t, std::int32_t>> Requests() {
        std::lock_guard<std::mutex> g(m_);
        return requests_;
    }
    [[nodiscard]] std::string Path() {
        std::lock_guard<std::mutex> g(m_);
        return path_;
    }
    [[nodiscard]] bool SawClose() const { return sawClose_; }
    // Ends a stall.
    void Release() { released_ = true; }

  private:
    static bool ReadInt(SOCKET c, std::int32_t& v) {
        std::uint8_t b[4];
        if (!zul::testkit::RecvAll(c, b, 4)) return false;
        v = peer::LoadInt32(b);
        return true;
    }
    static bool SendInts(SOCKET c, std::int32_t a, std::int32_t b) {
        std::uint8_t x[8];
        peer::StoreInt32(x, a);
        peer::StoreInt32(x + 4, b);
        return zul::testkit::SendAll(c, x, 8);
    }
    static bool Readable(SOCKET c, int ms) {
        fd_set s;
        FD_ZERO(&s);
        FD_SET(c, &s);
        timeval tv{0, ms * 1000};
        return ::select(0, &s, nullptr, nullptr, &tv) > 0;
    }
    // After the transfer: the end pair and the closing command.
    void ReadTail(SOCKET c) {
        std::int32_t v;
        while (Readable(c, 5000) && ReadInt(c, v))
            if (v == 12) sawClose_ = true;
    }

    void Serve(SOCKET c) {
        std::int32_t cmd, len, block;
        if (!ReadInt(c, cmd) || cmd != 7 || !ReadInt(c, len) || len <= 0 || len > 4096) return;
        std::vector<char> p(static_cast<std::size_t>(len));
        if (!zul::testkit::RecvAll(c, p.data(), len) || !ReadInt(c, block)) return;
        {
            std::lock_guard<std::mutex> g(m_);
            path_.assign(p.data());
        }
        if (mode == Mode::kRefuse) {
            (void)SendInts(c, -1, 0); // only the first four bytes count: -1
            ReadTail(c);
            return;
        }
        const auto size = static_cast<std::int32_t>(file_.size());
        std::uint8_t sz[4];
        peer::StoreInt32(sz, size);
        if (!zul::testkit::SendAll(c, sz, 4)) return;
        std::int32_t next = 0;
        int blocks = 0;
        auto idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            std::int32_t offset = next, length = 0;
            u_long pending = 0;
            ::ioctlsocket(c, FIONREAD, &pending);
            if (pending >= 8) {
                std::int32_t o, n;
                if (!ReadInt(c, o) || !ReadInt(c, n)) return;
                {
                    std::lock_guard<std::mutex> g(m_);
                    requests_.emplace_back(o, n);
                }
                if (o == -1 && n == -1) break;
                offset = o;
                length = n;
            } else if (next >= size) {
                if (std::chrono::steady_clock::now() > idleUntil) return;
                if (!Readable(c, 100)) continue;
                ::ioctlsocket(c, FIONREAD, &pending);
                if (pending == 0) return; // closed
                continue;
            } else {
                length = std::min<std::int32_t>(block, size - next);
            }
            idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            if (blocks >= faultAfterBlocks) {
                if (mode == Mode::kStall) {
                    while (!released_)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return;
                }
                if (mode == Mode::kEarlyEnd) {
                    (void)SendInts(c, -1, -1);
                    ReadTail(c);
                    return;
                }
                if (mode == Mode::kHostile) {
                    (void)SendInts(c, size - 10, 100);
                    ReadTail(c);
                    return;
                }
            }
            if (!SendInts(c, offset, length) || !zul::testkit::SendAll(c, file_.data() + offset, length))
                return;
            next = offset + length;
            ++blocks;
            if (pace.count()) std::this_thread::sleep_for(pace);
        }
        ReadTail(c);
    }

    std::vector<unsigned char> file_;
    std::mutex m_;
    std::vector<std::pair<std::int32_t, std::int32_t>> requests_;
    std::string path_;
    std::atomic<bool> released_{false};
    std::atomic<bool> sawClose_{false};
    zul::testkit::Listener listener_; // last: its thread stops before the members it uses go
};

} // namespace zul::net::testing

// A scripted peer for the portable session tests and the fuzzer: the client's
// bytes arrive in chunks (one receive never crosses a chunk), a chunk may wait
// until the server has written some number of bytes, and what the server sends
// is collected.
#pragma once

#include "server/peer_session.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace peertest {

// Request bytes as a client writes them: numbers, texts, and their run.
inline std::vector<std::uint8_t> I32(std::initializer_list<std::int32_t> v) {
    peer::WireWriter w;
    for (auto x : v)
        w.Int32(x);
    return w.Data();
}
inline std::vector<std::uint8_t> Txt(std::string_view s) {
    peer::WireWriter w;
    w.Text(s);
    return w.Data();
}
inline std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class ScriptTransport final : public peer::Transport {
  public:
    struct Chunk {
        std::vector<std::uint8_t> bytes;
        std::size_t after_output = 0; // visible once the server has sent this much
    };
    // hold_open: after the script the peer stays connected and silent (waits
    // time out) instead of closing.
    explicit ScriptTransport(bool hold_open = false) : hold_open_(hold_open) {}

    void Add(std::vector<std::uint8_t> b, std::size_t after_output = 0) {
        chunks_.push_back({std::move(b), after_output});
    }

    Wait WaitReadable(peer::Millis) override {
        ++waits_;
        if (Visible() > 0) return Wait::kReady;
        if (!chunks_.empty() || hold_open_) return Wait::kTimeout;
        return Wait::kReady; // closed: readable, Recv answers 0
    }
    Wait WaitWritable(peer::Millis) override { return Wait::kReady; }
    long Recv(std::uint8_t* buf, std::size_t n) override {
        if (Visible() == 0) return 0;
        auto& c = chunks_.front();
        const std::size_t k = std::min(n, c.bytes.size());
        std::copy_n(c.bytes.begin(), k, buf);
        c.bytes.erase(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(k));
        if (c.bytes.empty()) chunks_.pop_front();
        return static_cast<long>(k);
    }
    bool SendAll(std::span<const std::uint8_t> d) override {
        if (fail_sends_) return false;
        if (on_send) on_send(d.size());
        out.insert(out.end(), d.begin(), d.end());
        return true;
    }
    std::size_t Pending() override { return Visible(); }
    bool SetSendBuffer(int b) override {
        send_buffers.push_back(b);
        return true;
    }
    bool SetOobInline(bool) override { return true; }
    std::string PeerAddress() override { return address; }

    std::vector<std::uint8_t> out;
    std::vector<int> send_buffers;
    std::string address = "127.0.0.9";
    bool fail_sends_ = false;
    std::function<void(std::size_t)> on_send; // called before each send with its size
    int waits_ = 0;

  private:
    std::size_t Visible() const {
        std::size_t n = 0;
        for (const auto& c : chunks_) {
            if (c.after_output > out.size()) break;
            n += c.bytes.size();
        }
        return n;
    }
    std::deque<Chunk> chunks_;
    bool hold_open_;
};

} // namespace peertest

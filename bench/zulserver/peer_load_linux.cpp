// Many peers fetching one file at once, run on the host (not under Wine), so
// the clients share neither the wineserver nor the Windows side with the
// server they measure. One epoll loop per worker thread.
//
//   peer_load_linux --mode zul|http|churn --server ADDR --port N --path PATH --file REF
//                   [--peers 500] [--block 20000] [--pace-ms 100] [--sources 50] [--rounds 20]
//                   [--source-net 127.0.10] [--server-pid PID] [--wineserver-pid PID]
//                   [--workers 4] [--deadline-s 300] [--label TEXT]
//
// zul: each peer sends the file command for PATH with the block size, reads the
// length and the blocks as the server paces them, then sends the end pair and
// the closing command. http: each peer asks the HTTP server for PATH in ranges
// of the block size on one kept-alive connection, the next range one pace after
// the previous request: the same pattern with the pacing on the client's side.
// churn: each peer connects --rounds times one after the other, asks for the
// server's nick and closes with the closing command: many short connections,
// as players browsing other users' lists make them (REF is not compared).
// Peers come from --sources loopback addresses (<source-net>.1, .2, ...), in
// turn. Every byte received is compared with REF at its offset; a copy is
// right when its blocks came in order, each equal to the file, and covered it.
//
// Prints one line of key=value figures: wall time and the pacing floor (the
// file's blocks times the pace), MB/s of right bytes, and, when given the
// processes, the server's resident memory (idle before the run, peak during it,
// peak minus idle per peer) and the CPU both processes used during the run, in
// cores and in ms per block sent. The widest gap between two blocks of one
// transfer (median over the transfers, and the widest of all) shows stalls
// that the wall time averages away. Exit code 0 when every copy was right.
#include "protocol/commands.h"
#include "protocol/file_transfer.h"
#include "protocol/wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <queue>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Args {
    std::string mode = "zul", server = "127.0.0.2", path, file, source_net = "127.0.10", label;
    int port = 2332, peers = 500, block = 20000, pace_ms = 100, sources = 50, workers = 4, deadline_s = 300;
    int rounds = 20;
    long server_pid = 0, wineserver_pid = 0;
};

bool ParseArgs(int argc, char** argv, Args& a) {
    std::map<std::string, std::string> kv;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) != 0) return false;
        kv[argv[i] + 2] = argv[i + 1];
    }
    if (argc % 2 == 0) return false;
    auto str = [&](const char* k, std::string& v) {
        if (auto it = kv.find(k); it != kv.end()) v = it->second, kv.erase(it);
    };
    auto num = [&](const char* k, auto& v) {
        if (auto it = kv.find(k); it != kv.end()) v = std::atol(it->second.c_str()), kv.erase(it);
    };
    str("mode", a.mode), str("server", a.server), str("path", a.path), str("file", a.file);
    str("source-net", a.source_net), str("label", a.label);
    num("port", a.port), num("peers", a.peers), num("block", a.block), num("pace-ms", a.pace_ms);
    num("sources", a.sources), num("workers", a.workers), num("deadline-s", a.deadline_s);
    num("server-pid", a.server_pid), num("wineserver-pid", a.wineserver_pid), num("rounds", a.rounds);
    return kv.empty() && (a.mode == "zul" || a.mode == "http" || a.mode == "churn") && !a.path.empty() &&
           !a.file.empty() && a.peers > 0 && a.block > 0 && a.sources > 0 && a.workers > 0 && a.rounds > 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ------------------------------------------------------------ process figures

long PageKb() {
    return sysconf(_SC_PAGESIZE) / 1024;
}

// Resident memory in KB, 0 when the process is gone.
long ResidentKb(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    return resident * PageKb();
}

int Threads(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return 0;
}

// User plus system CPU seconds the process used so far.
double CpuSeconds(long pid) {
    if (pid <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')'); // the command name may hold blanks
    if (close == std::string::npos) return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields 3..13 come before utime (14) and stime (15).
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

// --------------------------------------------------------------------- peers

enum class State {
    kConnecting,
    kLength,
    kHeader,
    kData,
    kHttpHead,
    kHttpBody,
    kPaced,
    kNickLength,
    kNick,
    kDone,
    kFailed
};

struct Peer {
    int fd = -1;
    State state = State::kConnecting;
    std::uint8_t small[8] = {};
    std::size_t small_got = 0;
    std::int64_t length = -1; // the file's length as the server gave it
    std::int64_t have = 0;    // bytes received in order and found right
    std::int64_t block_at = 0, block_len = 0, block_got = 0;
    std::string head; // an HTTP response header being collected
    Clock::time_point start, end, last_request;
    Clock::time_point first;                     // the server's first answer (the length, or the first reply)
    Clock::time_point last_block;                // when the latest whole block came
    std::chrono::duration<double> widest_gap{0}; // the longest time between two blocks
    std::string why;                             // the first fault seen
    int rounds = 0;                              // churn: connections served so far
    std::int64_t nick_left = 0;
};

struct Shared {
    const Args* args;
    const std::string* ref;
    Clock::time_point deadline;
};

class Worker {
  public:
    Worker(const Shared& sh, std::vector<int> indices) : sh_(sh), indices_(std::move(indices)) {
        peers_.resize(indices_.size());
    }
    void Run();
    [[nodiscard]] const std::vector<Peer>& Peers() const { return peers_; }

  private:
    void Connect(std::size_t i);
    void Fail(Peer& p, const std::string& why);
    void Finish(Peer& p);
    bool SendAll(Peer& p, const std::string& bytes);
    void OnWritable(Peer& p);
    void OnReadable(Peer& p);
    // Takes up to n bytes of the stream; answers how many it used (0: wait for more).
    std::size_t Feed(Peer& p, const std::uint8_t* b, std::size_t n);
    bool Collect(Peer& p, const std::uint8_t*& b, std::size_t& n, std::size_t want);
    bool TakeData(Peer& p, const std::uint8_t*& b, std::size_t& n);
    void RequestRange(Peer& p);
    // churn: closes this round's connection and opens the next, or finishes.
    void Reconnect(Peer& p);
    bool ParseHttpHead(Peer& p);

    const Shared& sh_;
    std::vector<int> indices_;
    std::vector<Peer> peers_;
    int epoll_ = -1;
    int open_ = 0;
    using Due = std::pair<Clock::time_point, std::size_t>;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> timers_;
};

void Worker::Fail(Peer& p, const std::string& why) {
    if (p.state == State::kDone || p.state == State::kFailed) return;
    p.state = State::kFailed;
    p.why = why;
    p.end = Clock::now();
    if (p.fd >= 0) ::close(p.fd), p.fd = -1, --open_;
}

void Worker::Finish(Peer& p) {
    p.state = State::kDone;
    p.end = Clock::now();
    if (sh_.args->mode == "zul") {
        // The end pair closes the transfer, the closing command the connection.
        peer::WireWriter w;
        peer::file::WritePair(w, peer::file::kEndPair);
        peer::WriteCommand(w, peer::kCmdEnd);
        const auto& d = w.Data();
        (void)::send(p.fd, d.data(), d.size(), MSG_NOSIGNAL);
    }
    ::close(p.fd), p.fd = -1, --open_;
}

bool Worker::SendAll(Peer& p, const std::string& bytes) {
    // Requests are a few dozen bytes into an empty send buffer: one send takes them.
    const ssize_t r = ::send(p.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (r != static_cast<ssize_t>(bytes.size())) {
        Fail(p, "send");
        return false;
    }
    return true;
}

void Worker::Connect(std::size_t i) {
    Peer& p = peers_[i];
    const Args& a = *sh_.args;
    p.start = Clock::now();
    p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (p.fd < 0) return Fail(p, "socket");
    ++open_;
    const int one = 1;
    ::setsockopt(p.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in me{};
    me.sin_family = AF_INET;
    const std::string self = a.source_net + "." + std::to_string(1 + indices_[i] % a.sources);
    if (::inet_pton(AF_INET, self.c_str(), &me.sin_addr) != 1 ||
        ::bind(p.fd, reinterpret_cast<sockaddr*>(&me), sizeof me) != 0)
        return Fail(p, "bind " + self);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(a.port));
    ::inet_pton(AF_INET, a.server.c_str(), &to.sin_addr);
    if (::connect(p.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
        return Fail(p, "connect");
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
    ev.data.u64 = i;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, p.fd, &ev);
}

void Worker::Reconnect(Peer& p) {
    peer::WireWriter w;
    peer::WriteCommand(w, peer::kCmdEnd);
    const auto& d = w.Data();
    (void)::send(p.fd, d.data(), d.size(), MSG_NOSIGNAL);
    ::close(p.fd), p.fd = -1, --open_;
    if (p.rounds >= sh_.args->rounds) {
        p.state = State::kDone;
        p.end = Clock::now();
        return;
    }
    const Clock::time_point start = p.start;
    p.state = State::kConnecting;
    Connect(static_cast<std::size_t>(&p - peers_.data()));
    p.start = start; // the peer's time counts from its first connection
}

void Worker::RequestRange(Peer& p) {
    const Args& a = *sh_.args;
    const std::int64_t from = p.have;
    std::int64_t to = from + a.block - 1;
    if (p.length >= 0) to = std::min<std::int64_t>(to, p.length - 1);
    p.last_request = Clock::now();
    p.head.clear();
    p.state = State::kHttpHead;
    (void)SendAll(p, "GET " + a.path + " HTTP/1.1\r\nHost: bench\r\nRange: bytes=" + std::to_string(from) +
                         "-" + std::to_string(to) + "\r\n\r\n");
}

void Worker::OnWritable(Peer& p) {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
        return Fail(p, std::string("connect: ") + std::strerror(err));
    sockaddr_in to{};
    socklen_t to_len = sizeof to;
    // An event left from the peer's previous connection (churn): this one is still on its way.
    if (::getpeername(p.fd, reinterpret_cast<sockaddr*>(&to), &to_len) != 0) return;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = static_cast<std::size_t>(&p - peers_.data());
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, p.fd, &ev);
    if (sh_.args->mode == "churn") {
        peer::WireWriter w;
        peer::WriteCommand(w, peer::kCmdOwnerNick);
        const auto& d = w.Data();
        if (!SendAll(p, std::string(d.begin(), d.end()))) return;
        p.state = State::kNickLength;
    } else if (sh_.args->mode == "zul") {
        peer::WireWriter w;
        peer::file::WriteRequest(w, sh_.args->path, sh_.args->block);
        const auto& d = w.Data();
        if (!SendAll(p, std::string(d.begin(), d.end()))) return;
        p.state = State::kLength;
    } else {
        RequestRange(p);
    }
}

bool Worker::Collect(Peer& p, const std::uint8_t*& b, std::size_t& n, std::size_t want) {
    const std::size_t take = std::min(n, want - p.small_got);
    std::memcpy(p.small + p.small_got, b, take);
    p.small_got += take, b += take, n -= take;
    if (p.small_got < want) return false;
    p.small_got = 0;
    return true;
}

// Compares the block's bytes with the file as they come; true when the block is complete.
bool Worker::TakeData(Peer& p, const std::uint8_t*& b, std::size_t& n) {
    const auto take = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(n), p.block_len - p.block_got));
    if (std::memcmp(sh_.ref->data() + p.block_at + p.block_got, b, take) != 0) {
        Fail(p, "wrong bytes in the block at " + std::to_string(p.block_at));
        return false;
    }
    p.block_got += take, b += take, n -= take;
    if (p.block_got < p.block_len) return false;
    const auto now = Clock::now();
    if (p.have > 0) p.widest_gap = std::max(p.widest_gap, std::chrono::duration<double>(now - p.last_block));
    p.last_block = now;
    p.have += p.block_len;
    return true;
}

bool Worker::ParseHttpHead(Peer& p) {
    // "HTTP/1.1 206 ...", "Content-Range: bytes A-B/T"
    if (p.head.compare(0, 12, "HTTP/1.1 206") != 0) return false;
    const auto cr = p.head.find("Content-Range: bytes ");
    if (cr == std::string::npos) return false;
    long long from = -1, to = -1, total = -1;
    if (std::sscanf(p.head.c_str() + cr + 21, "%lld-%lld/%lld", &from, &to, &total) != 3) return false;
    if (from != p.have || to < from || total != static_cast<long long>(sh_.ref->size())) return false;
    p.length = total;
    p.block_at = from, p.block_len = to - from + 1, p.block_got = 0;
    return true;
}

std::size_t Worker::Feed(Peer& p, const std::uint8_t* b, std::size_t n) {
    const std::size_t all = n;
    const auto ref_size = static_cast<std::int64_t>(sh_.ref->size());
    while (n > 0 && p.state != State::kDone && p.state != State::kFailed) {
        switch (p.state) {
        case State::kLength:
            if (!Collect(p, b, n, 4)) break;
            p.first = Clock::now();
            p.length = peer::LoadInt32(p.small);
            if (p.length != ref_size) {
                Fail(p, "length " + std::to_string(p.length));
                break;
            }
            p.state = State::kHeader;
            if (p.length == 0) Finish(p);
            break;
        case State::kHeader: {
            if (!Collect(p, b, n, peer::file::kPairSize)) break;
            const peer::file::Pair h = peer::file::DecodePair(p.small);
            if (!peer::file::IsBlockInside(h, static_cast<std::int32_t>(p.length), sh_.args->block) ||
                h.offset != p.have) {
                Fail(p, "block {" + std::to_string(h.offset) + ", " + std::to_string(h.length) + "} after " +
                            std::to_string(p.have));
                break;
            }
            p.block_at = h.offset, p.block_len = h.length, p.block_got = 0;
            p.state = State::kData;
            break;
        }
        case State::kData:
            if (!TakeData(p, b, n)) break;
            if (p.have == p.length)
                Finish(p);
            else
                p.state = State::kHeader;
            break;
        case State::kHttpHead: {
            const std::size_t before = p.head.size();
            p.head.append(reinterpret_cast<const char*>(b), n);
            const auto end = p.head.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (p.head.size() > 8192) Fail(p, "endless header");
                b += n, n = 0;
                break;
            }
            const std::size_t used = end + 4 - before;
            p.head.resize(end + 4);
            b += used, n -= used;
            if (!ParseHttpHead(p)) {
                Fail(p, "reply " + p.head.substr(0, p.head.find('\r')));
                break;
            }
            if (p.have == 0) p.first = Clock::now();
            p.state = State::kHttpBody;
            break;
        }
        case State::kHttpBody:
            if (!TakeData(p, b, n)) break;
            if (p.have == p.length) {
                Finish(p);
            } else {
                p.state = State::kPaced;
                timers_.push({p.last_request + std::chrono::milliseconds(sh_.args->pace_ms),
                              static_cast<std::size_t>(&p - peers_.data())});
            }
            break;
        case State::kPaced:
            Fail(p, "bytes before the next request");
            break;
        case State::kNickLength:
            if (!Collect(p, b, n, 4)) break;
            p.nick_left = peer::LoadInt32(p.small);
            if (p.nick_left < 1 || p.nick_left > 4096) {
                Fail(p, "nick length " + std::to_string(p.nick_left));
                break;
            }
            p.state = State::kNick;
            break;
        case State::kNick: {
            const auto take =
                static_cast<std::size_t>(std::min<std::int64_t>(p.nick_left, static_cast<std::int64_t>(n)));
            p.nick_left -= static_cast<std::int64_t>(take), b += take, n -= take;
            if (p.nick_left > 0) break;
            if (p.rounds == 0) p.first = Clock::now();
            ++p.rounds;
            Reconnect(p);
            return all - n; // the rest belonged to the closed connection
        }
        default:
            Fail(p, "bytes while connecting");
            break;
        }
    }
    return all - n;
}

void Worker::OnReadable(Peer& p) {
    static thread_local std::vector<std::uint8_t> scratch(1 << 16);
    for (;;) {
        const ssize_t r = ::recv(p.fd, scratch.data(), scratch.size(), 0);
        if (r > 0) {
            (void)Feed(p, scratch.data(), static_cast<std::size_t>(r));
            if (p.fd < 0 || p.state == State::kConnecting) return; // closed, or a new connection
            continue;
        }
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (r < 0 && errno == EINTR) continue;
        return Fail(p, r == 0 ? "closed by the server after " + std::to_string(p.have) + " bytes"
                              : std::string("recv: ") + std::strerror(errno));
    }
}

void Worker::Run() {
    epoll_ = ::epoll_create1(0);
    for (std::size_t i = 0; i < peers_.size(); ++i)
        Connect(i);
    std::vector<epoll_event> events(256);
    while (open_ > 0) {
        const auto now = Clock::now();
        if (now >= sh_.deadline) break;
        int wait_ms = 1000;
        if (!timers_.empty())
            wait_ms = static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(timers_.top().first - now).count()));
        const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), wait_ms);
        for (int e = 0; e < n; ++e) {
            Peer& p = peers_[events[e].data.u64];
            if (p.fd < 0) continue;
            if (p.state == State::kConnecting) {
                if (events[e].events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) OnWritable(p);
                continue;
            }
            if (events[e].events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP)) OnReadable(p);
        }
        const auto after = Clock::now();
        while (!timers_.empty() && timers_.top().first <= after) {
            Peer& p = peers_[timers_.top().second];
            timers_.pop();
            if (p.state == State::kPaced) RequestRange(p);
        }
    }
    for (auto& p : peers_)
        if (p.state != State::kDone) Fail(p, "not done by the deadline");
    ::close(epoll_);
}

} // namespace

int main(int argc, char** argv) {
    Args a;
    if (!ParseArgs(argc, argv, a)) {
        std::fprintf(stderr, "usage: see the header of peer_load_linux.cpp\n");
        return 2;
    }
    const std::string ref = ReadFile(a.file);
    if (ref.empty()) {
        std::fprintf(stderr, "peer_load: cannot read %s\n", a.file.c_str());
        return 2;
    }
    const std::string load_before = LoadAverage();
    const long idle_kb = a.server_pid > 0 ? ResidentKb(a.server_pid) : 0;
    const int idle_threads = a.server_pid > 0 ? Threads(a.server_pid) : 0;

    Shared sh{&a, &ref, Clock::now() + std::chrono::seconds(a.deadline_s)};
    std::vector<std::vector<int>> split(static_cast<std::size_t>(a.workers));
    for (int i = 0; i < a.peers; ++i)
        split[static_cast<std::size_t>(i % a.workers)].push_back(i);
    std::vector<std::unique_ptr<Worker>> workers;
    for (auto& s : split)
        workers.push_back(std::make_unique<Worker>(sh, s));

    std::atomic<bool> sampling{true};
    long peak_kb = idle_kb;
    int peak_threads = idle_threads;
    std::thread sampler([&] {
        while (sampling && a.server_pid > 0) {
            peak_kb = std::max(peak_kb, ResidentKb(a.server_pid));
            peak_threads = std::max(peak_threads, Threads(a.server_pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const double server_cpu0 = CpuSeconds(a.server_pid), wine_cpu0 = CpuSeconds(a.wineserver_pid);
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (auto& w : workers)
        threads.emplace_back([&w] { w->Run(); });
    for (auto& t : threads)
        t.join();
    const auto t1 = Clock::now();
    const double server_cpu = CpuSeconds(a.server_pid) - server_cpu0;
    const double wine_cpu = CpuSeconds(a.wineserver_pid) - wine_cpu0;
    sampling = false;
    sampler.join();

    int good = 0;
    std::int64_t bytes = 0;
    std::vector<double> durations, firsts, gaps;
    std::map<std::string, int> faults;
    Clock::time_point last = t0;
    for (const auto& w : workers)
        for (const auto& p : w->Peers()) {
            if (p.state == State::kDone) {
                ++good;
                bytes += p.have;
                last = std::max(last, p.end);
                durations.push_back(std::chrono::duration<double>(p.end - p.start).count());
                firsts.push_back(std::chrono::duration<double>(p.first - p.start).count());
                gaps.push_back(p.widest_gap.count());
            } else {
                ++faults[p.why.substr(0, p.why.find(" after "))];
            }
        }
    std::sort(durations.begin(), durations.end());
    std::sort(firsts.begin(), firsts.end());
    std::sort(gaps.begin(), gaps.end());
    const double wall = std::chrono::duration<double>((good == a.peers ? last : t1) - t0).count();
    const auto blocks = (static_cast<std::int64_t>(ref.size()) + a.block - 1) / a.block;
    const double floor = static_cast<double>(blocks) * a.pace_ms / 1000.0;
    std::printf("%s%smode=%s peers=%d right=%d wall_s=%.2f floor_s=%.2f wall_per_floor=%.2f MBps=%.1f "
                "median_s=%.2f slowest_s=%.2f first_answer_median_s=%.2f first_answer_max_s=%.2f "
                "widest_gap_median_s=%.2f widest_gap_max_s=%.2f",
                a.label.c_str(), a.label.empty() ? "" : " ", a.mode.c_str(), a.peers, good, wall, floor,
                wall / floor, static_cast<double>(bytes) / wall / 1e6,
                durations.empty() ? 0.0 : durations[durations.size() / 2],
                durations.empty() ? 0.0 : durations.back(), firsts.empty() ? 0.0 : firsts[firsts.size() / 2],
                firsts.empty() ? 0.0 : firsts.back(), gaps.empty() ? 0.0 : gaps[gaps.size() / 2],
                gaps.empty() ? 0.0 : gaps.back());
    if (a.server_pid > 0)
        std::printf(
            " server_rss_idle_KB=%ld server_rss_peak_KB=%ld rss_per_peer_KB=%.0f server_threads_peak=%d "
            "server_cpu_cores=%.2f",
            idle_kb, peak_kb, static_cast<double>(peak_kb - idle_kb) / a.peers, peak_threads,
            server_cpu / wall);
    if (a.wineserver_pid > 0) std::printf(" wineserver_cpu_cores=%.2f", wine_cpu / wall);
    // What a block costs both processes, whatever share of the machine they got.
    if (a.server_pid > 0 && bytes > 0)
        std::printf(" cpu_ms_per_block=%.3f",
                    (server_cpu + wine_cpu) * 1000.0 / static_cast<double>((bytes + a.block - 1) / a.block));
    if (a.mode == "churn")
        std::printf(" rounds=%d connections_per_s=%.0f", a.rounds,
                    static_cast<double>(good) * a.rounds / std::max(wall, 1e-9));
    std::printf(" load=%s..%s\n", load_before.c_str(), LoadAverage().c_str());
    for (const auto& [why, count] : faults)
        std::printf("  %d peers: %s\n", count, why.c_str());
    return good == a.peers ? 0 : 1;
}

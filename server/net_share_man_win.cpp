#include "server/net_share_man_win.h"

#include "server/file_reader_win.h"
#include "server/winsock_transport_win.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zulserver {

namespace {

constexpr SIZE_T kConnectionStack = 256 * 1024;
// What a connection's calls may use of the stack above the point where its
// thread starts serving; the pages below stay out of memory until reached.
constexpr std::uintptr_t kStackInUse = 64 * 1024;

// Some systems (Wine among them) give every thread a stack of at least 1 MB
// whatever the reservation asks, and write all of it once when the thread
// starts, so each connection would keep that much resident for its life.
// The written pages below what the connection uses are handed back: they
// stay committed, and a deeper call finds them again as zero pages. Where
// the stack is committed as it grows, the query finds nothing to hand back.
void ReleaseUntouchedStack() {
    volatile char here = 0;
    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    const std::uintptr_t page = si.dwPageSize;
    const std::uintptr_t sp = reinterpret_cast<std::uintptr_t>(&here);
    if (sp < kStackInUse + page) return;
    const std::uintptr_t top = (sp - kStackInUse) & ~(page - 1);
    MEMORY_BASIC_INFORMATION m{};
    if (::VirtualQuery(reinterpret_cast<void*>(top - 1), &m, sizeof m) != sizeof m) return;
    // A query describes the pages from the one asked for upwards, so the run
    // of plain committed pages that ends at top is found walking up from the
    // stack's lowest page. Guard pages and the like end a run and stay.
    std::uintptr_t run = 0;
    for (auto at = reinterpret_cast<std::uintptr_t>(m.AllocationBase); at < top;) {
        MEMORY_BASIC_INFORMATION r{};
        if (::VirtualQuery(reinterpret_cast<void*>(at), &r, sizeof r) != sizeof r || r.RegionSize == 0)
            return;
        const bool plain = r.State == MEM_COMMIT && r.Protect == PAGE_READWRITE;
        if (!plain)
            run = 0;
        else if (run == 0)
            run = at;
        at += r.RegionSize;
    }
    if (run != 0 && run < top)
        (void)::VirtualAlloc(reinterpret_cast<void*>(run), top - run, MEM_RESET, PAGE_READWRITE);
}

DWORD WINAPI ConnectionThread(void* arg) {
    ReleaseUntouchedStack();
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    return 0;
}

// A connection thread: a small stack, and no handle kept (the cache counts
// the threads, and each ends by itself).
bool SpawnConnectionThread(std::function<void()> body) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    // A small stack: a connection needs little, and hundreds of them run at once.
    const UniqueKernelHandle thread(::CreateThread(nullptr, kConnectionStack, &ConnectionThread, owned.get(),
                                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) return false;
    (void)owned.release(); // the thread's now
    return true;
}

} // namespace

struct NetShareMan::Connection {
    explicit Connection(UniqueSocket s, std::string a) : transport(std::move(s), a), address(std::move(a)) {}
    WinsockTransport transport;
    std::string address;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
};

namespace {

// The services of one connection: the shared context plus its own stop flag.
class ConnectionServices final : public peer::SessionServices {
  public:
    ConnectionServices(ServerContext& ctx, std::atomic<bool>& stop, std::function<bool()> crowded)
        : ctx_(ctx), stop_(stop), crowded_(std::move(crowded)) {}
    std::string Option(const std::string& s, const std::string& k) override { return ctx_.Option(s, k); }
    std::string ProgramFolder() override { return ctx_.ProgramFolder(); }
    std::string DataFolder() override { return ctx_.DataFolder(); }
    regdb::TIRegistrationBuffer* Registry() override { return ctx_.Registry(); }
    void ControlNumberAlarm(std::int32_t c, const std::string& a) override { ctx_.ControlNumberAlarm(c, a); }
    bool StopRequested() override { return stop_.load() || ctx_.Stopping(); }
    // A silent peer keeps its connection while there is room; near the cap, a
    // connection idle for a minute makes way for new ones.
    bool ShouldReapIdle(peer::Millis idle) override { return idle >= peer::Millis(60000) && crowded_(); }
    void Sleep(peer::Millis d) override { ::Sleep(static_cast<DWORD>(d.count())); }
    std::optional<std::string> ServedFile(const std::string& p, const std::string& a) override {
        return ctx_.ServedFile(p, a);
    }

  private:
    ServerContext& ctx_;
    std::atomic<bool>& stop_;
    std::function<bool()> crowded_;
};

} // namespace

NetShareMan::NetShareMan(ListenConfig cfg, ServerContext& ctx, peer::SessionConfig session)
    : cfg_(std::move(cfg)), ctx_(ctx), session_(session),
      cache_({cfg_.thread_cache, cfg_.thread_idle_life, cfg_.threads_starting, cfg_.spare_threads},
             SpawnConnectionThread) {}

NetShareMan::~NetShareMan() {
    closing_ = true;
    listener_.reset(); // ends the blocking accepts
    for (auto& t : accept_threads_)
        if (t.joinable()) t.join();
    StopProcessors();
    // The waiting threads end; a thread still serving past the bound is left
    // to the end of the process.
    (void)cache_.Stop(std::chrono::milliseconds(30000));
}

bool NetShareMan::Open() {
    UniqueSocket s(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!s) return false;
    // Without this a second server on the same address would share the port.
    BOOL exclusive = TRUE;
    ::setsockopt(s.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(cfg_.port);
    if (::inet_pton(AF_INET, cfg_.address.c_str(), &a.sin_addr) != 1) return false;
    if (::bind(s.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    if (::listen(s.get(), SOMAXCONN) != 0) return false;
    listener_ = std::move(s);
    // The accept threads get the socket's value: the destructor closes the
    // socket to end their accepts, and never changes what the threads read.
    // The caps are counted and the connection listed under one lock, so two
    // threads accepting at once keep them.
    for (auto& t : accept_threads_)
        t = std::thread([this, listening = listener_.get()] { AcceptLoop(listening); });
    return true;
}

// A connection's job for the thread cache: served once when a thread runs
// it, or closed and marked done when the cache lets it go unrun.
class NetShareMan::ConnectionJob {
  public:
    ConnectionJob(NetShareMan* owner, std::shared_ptr<Connection> c) : owner_(owner), c_(std::move(c)) {}
    ~ConnectionJob() {
        if (!served_) owner_->Finish(*c_);
    }
    ConnectionJob(const ConnectionJob&) = delete;
    ConnectionJob& operator=(const ConnectionJob&) = delete;
    void Run() {
        served_ = true;
        owner_->Serve(c_);
    }

  private:
    NetShareMan* owner_;
    std::shared_ptr<Connection> c_;
    bool served_ = false;
};

void NetShareMan::AcceptLoop(SOCKET listening) {
    for (;;) {
        sockaddr_in from{};
        int len = sizeof from;
        UniqueSocket s(::accept(listening, reinterpret_cast<sockaddr*>(&from), &len));
        if (closing_) return;
        if (!s) {
            if (::WSAGetLastError() == WSAENOTSOCK || ::WSAGetLastError() == WSAEINTR) return;
            ::Sleep(10);
            continue;
        }
        ReapFinished();
        std::string address = DottedAddress(from);
        std::shared_ptr<Connection> c;
        {
            std::lock_guard<std::mutex> lock(mu_);
            const auto same = std::count_if(connections_.begin(), connections_.end(),
                                            [&](const auto& c) { return !c->done && c->address == address; });
            if (static_cast<int>(connections_.size()) >= cfg_.max_connections || same >= cfg_.max_per_address)
                continue; // s closes: over a cap
            c = std::make_shared<Connection>(std::move(s), std::move(address));
            connections_.push_back(c);
        }
        // A thread that waits in the cache, or a new one; a connection no
        // thread could be had for is closed unserved when its job goes.
        auto job = std::make_shared<ConnectionJob>(this, std::move(c));
        (void)cache_.Run([job] { job->Run(); });
    }
}

void NetShareMan::Serve(const std::shared_ptr<Connection>& c) {
    try {
        ConnectionServices svc(ctx_, c->stop, [this] {
            std::lock_guard<std::mutex> lock(mu_);
            return static_cast<int>(connections_.size()) * 4 >= cfg_.max_connections * 3;
        });
        peer::PeerSession session(c->transport, svc, ctx_.Browse(), MakeFileReader, session_);
        session.Run();
    } catch (...) {
        // A failure of this connection ends it; the server goes on.
    }
    Finish(*c);
}

// The thread closes its own socket: whoever drops the last reference to the
// connection then has no socket call left to make (the accept thread among
// them, which must not wait).
void NetShareMan::Finish(Connection& c) {
    c.transport.Close();
    std::lock_guard<std::mutex> lock(mu_);
    c.done = true;
    ended_.notify_all();
}

// Forgets the connections that have ended. It does not wait for their threads:
// a thread that has set done touches nothing of the connection any more, and
// the accept thread, which calls this before each new connection, must not
// wait behind threads that are still on their way back to the cache.
void NetShareMan::ReapFinished() {
    std::list<std::shared_ptr<Connection>> finished; // freed once the lock is left
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        const auto next = std::next(it);
        if ((*it)->done) finished.splice(finished.end(), connections_, it);
        it = next;
    }
}

void NetShareMan::StopProcessors() {
    std::list<std::shared_ptr<Connection>> all;
    {
        std::lock_guard<std::mutex> lock(mu_);
        all.swap(connections_);
    }
    for (auto& c : all) {
        c->stop = true;
        c->transport.Shutdown(); // wakes a connection blocked in a wait
    }
    // A woken connection ends within a block or a wait of its own; past this
    // bound the caller goes on (the process ends them at its exit).
    std::unique_lock<std::mutex> lock(mu_);
    (void)ended_.wait_for(lock, std::chrono::milliseconds(30000), [&] {
        return std::all_of(all.begin(), all.end(), [](const auto& c) { return c->done.load(); });
    });
}

int NetShareMan::ClientCount() {
    ReapFinished();
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<int>(connections_.size());
}

} // namespace zulserver

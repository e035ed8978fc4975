// The peer server's listening socket and its connections: one accept thread,
// one thread per connection (blocking sockets, lowest priority). A thread
// whose connection has ended waits a while for the next connection instead of
// ending (a bounded cache of them): under Wine a new thread costs far more
// than serving a short connection. Connection counts are capped in total and
// per peer address; a connection that would pass a cap is closed at once.
//
// Who owns what: the connection list is guarded by mu_; a connection's stop
// and done flags are atomics, its socket belongs to the thread serving it
// (others only shut it down); the configuration is fixed once made; the
// listening socket is the owner's (the accept thread works on a copy of its
// value); the thread cache keeps its own counts.
#pragma once

#include "core/util/handle_win.h"
#include "server/peer_session.h"
#include "server/thread_cache.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zulserver {

struct ListenConfig {
    std::string address = "0.0.0.0";
    std::uint16_t port = peer::kDefaultPort;
    int max_connections = 1000;
    int max_per_address = 64;
    // Threads kept waiting for connections, and how long each waits.
    int thread_cache = 64;
    std::chrono::milliseconds thread_idle_life{120000};
    // Threads made at once for a burst of connections, and the threads a new
    // one leaves waiting for the next connections.
    int threads_starting = 4;
    int spare_threads = 2;
};

// Program-wide values every connection shares.
class ServerContext {
  public:
    virtual ~ServerContext() = default;
    [[nodiscard]] virtual std::string Option(const std::string& section, const std::string& key) = 0;
    [[nodiscard]] virtual std::string ProgramFolder() = 0;
    [[nodiscard]] virtual std::string DataFolder() = 0;
    [[nodiscard]] virtual regdb::TIRegistrationBuffer* Registry() = 0;
    virtual void ControlNumberAlarm(std::int32_t count, const std::string& address) = 0;
    [[nodiscard]] virtual std::optional<std::string> ServedFile(const std::string& requested,
                                                                const std::string& peer_address) = 0;
    [[nodiscard]] virtual peer::BrowseHandler* Browse() = 0;
    [[nodiscard]] virtual bool Stopping() = 0;
};

class NetShareMan {
  public:
    NetShareMan(ListenConfig cfg, ServerContext& ctx, peer::SessionConfig session = {});
    ~NetShareMan();
    NetShareMan(const NetShareMan&) = delete;
    NetShareMan& operator=(const NetShareMan&) = delete;

    // Binds and listens, then starts accepting. false when the address is taken
    // or TCP/IP is missing.
    [[nodiscard]] bool Open();
    // Tells every connection to end (their sockets are shut down) and forgets them.
    void StopProcessors();
    [[nodiscard]] int ClientCount();
    // Threads serving or waiting to serve (for the tests of the cache).
    [[nodiscard]] ThreadCache::Counts Threads() const { return cache_.Now(); }

  private:
    struct Connection;
    class ConnectionJob;
    void AcceptLoop(SOCKET listening);
    void Serve(const std::shared_ptr<Connection>& c);
    void Finish(Connection& c);
    void ReapFinished();

    ListenConfig cfg_;
    ServerContext& ctx_;
    peer::SessionConfig session_;
    UniqueSocket listener_;
    // Two threads wait in accept on the one socket: under Wine an accept costs
    // a few milliseconds of server round trips, and a burst of connections is
    // taken sooner when two of them are on their way at once.
    std::array<std::thread, 2> accept_threads_;
    std::atomic<bool> closing_{false};
    std::mutex mu_;
    std::condition_variable ended_; // a connection is done
    std::list<std::shared_ptr<Connection>> connections_;
    ThreadCache cache_;
};

} // namespace zulserver

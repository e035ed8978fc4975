// The peer server's listening socket and its connections: one accept thread,
// one thread per connection (blocking sockets, lowest priority). Connection
// counts are capped in total and per peer address; a connection that would
// pass a cap is closed at once.
//
// Who owns what: the connection list is guarded by mu_; a connection's stop
// and done flags are atomics, its socket belongs to its thread (others only
// shut it down); the configuration is fixed once made; the listening socket
// is the owner's (the accept thread works on a copy of its value).
#pragma once

#include "core/util/handle_win.h"
#include "server/peer_session.h"

#include <atomic>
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

  private:
    struct Connection;
    void AcceptLoop(SOCKET listening);
    static DWORD WINAPI ConnectionThread(void* arg);
    void Serve(const std::shared_ptr<Connection>& c);
    void ReapFinished();

    ListenConfig cfg_;
    ServerContext& ctx_;
    peer::SessionConfig session_;
    UniqueSocket listener_;
    std::thread accept_thread_;
    std::atomic<bool> closing_{false};
    std::mutex mu_;
    std::list<std::shared_ptr<Connection>> connections_;
};

} // namespace zulserver

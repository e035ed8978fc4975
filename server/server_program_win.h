// ZULServer's program-wide state: folders, options, Net.inf shares, the name
// server's database and the peer server, shared by the tray window and the
// connection threads.
//
// Who owns what: the folders are fixed once made; the options cache has its
// own lock (and is held by readers that may outlive the program object); the
// database, the library browsing and the share access guard themselves, and
// are made before the server accepts a connection and freed after the server
// (declared after them) has ended its connection threads; the stopping flag
// and the alarm window are atomics.
#pragma once

#include "server/net_share_man_win.h"
#include "server/registration_db.h"
#include "server/share_access.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TMemIniFile;
class TRegIDs;

namespace zulserver {
class LibraryBrowse;
class TActiveThread;
} // namespace zulserver

namespace zulserver {

// Answers a message box: shown, or, when the environment names a log file
// (ZUL_SERVER_MSGBOX_LOG), written there as "caption|text" and answered OK at
// once, so tests never block on a modal box.
int ServerMessageBox(void* owner, const std::string& text, const std::string& caption, unsigned flags);

// The running program's folder: long form, capital letters, no trailing "\".
[[nodiscard]] std::string ProgramFolderOfModule();

class ServerProgram final : public ServerContext {
  public:
    explicit ServerProgram(std::string program_folder);
    ~ServerProgram() override;

    std::string Option(const std::string& section, const std::string& key) override;
    std::string ProgramFolder() override { return program_folder_; }
    std::string DataFolder() override { return data_folder_; }
    regdb::TIRegistrationBuffer* Registry() override { return registry_.get(); }
    void ControlNumberAlarm(std::int32_t count, const std::string& address) override;
    std::optional<std::string> ServedFile(const std::string& requested, const std::string& peer) override;
    peer::BrowseHandler* Browse() override;
    bool Stopping() override { return stopping_.load(); }

    [[nodiscard]] std::string ListsDir() const { return program_folder_ + "\\Lists"; }
    [[nodiscard]] std::string NetInfPath() const { return ListsDir() + "\\Net.inf"; }
    [[nodiscard]] ListenConfig Listen();
    // Module start: Net.inf made when missing, the database opened in name-server
    // mode, the listening socket opened. false when the socket cannot be opened.
    [[nodiscard]] bool Start();
    // The background upkeep: address checks, registration refresh, central-server session.
    void StartActiveThread();
    void SetAlarmWindow(void* window) { alarm_window_ = window; }
    void StopProcessors();
    [[nodiscard]] NetShareMan* Server() { return server_.get(); }

  private:
    std::string program_folder_;
    std::string data_folder_;
    struct OptionsCache;
    std::shared_ptr<OptionsCache> options_; // shared with readers that may outlive the program object
    std::unique_ptr<regdb::TIRegistrationBuffer> registry_;
    std::unique_ptr<LibraryBrowse> library_;
    sharepath::ShareAccess access_;
    std::unique_ptr<NetShareMan> server_;
    std::shared_ptr<TRegIDs> reg_ids_;
    std::unique_ptr<TActiveThread> active_thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<void*> alarm_window_{nullptr};
};

} // namespace zulserver

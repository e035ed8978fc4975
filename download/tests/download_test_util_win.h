// Helpers of the download tests: a scratch program folder with its own
// Options.ini, download.inf read back through the profile functions, and
// message pumping while workers talk to the downloader window.
#pragma once

#include <winsock2.h> // before windows.h: the silent server's sockets

#include "testkit/files.h"
#include "testkit/threads_win.h"
#include "testkit/windows_win.h"

#include "core/options.h"
#include "core/thread_registry_win.h"
#include "download/download_manager_win.h"
#include "download/downloader_form_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zul::download::testing {

inline std::string IniValue(const std::string& file, const std::string& section, const std::string& key) {
    char b[4096] = "";
    const DWORD n =
        ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01", b, sizeof b, file.c_str());
    return std::string(b, n);
}

// The "key=value" lines of a section of the file ("" when it is missing).
inline std::vector<std::string> IniSection(const std::string& file, const std::string& section) {
    std::vector<char> b(1 << 20);
    const DWORD n =
        ::GetPrivateProfileSectionA(section.c_str(), b.data(), static_cast<DWORD>(b.size()), file.c_str());
    return ParseSection(b.data(), n);
}

using namespace std::chrono_literals;
using zul::testkit::PumpUntil;
using zul::testkit::WriteFile;

// A manager on a scratch Lists folder, installed as the process's one, with
// the downloader window and Options.ini of the scratch program folder.
class ManagerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Workers are registered threads.
        zul::testkit::EnsureThreadRegistry();
        program_ = folder_.Path();
        std::filesystem::create_directories(program_ / "Lists");
        WriteFile(program_ / "Options.ini", "[Downloader]\r\n");
        options_ = std::make_unique<zul::FolderOptionsPlatform>(program_.string());
        zul::SetOptionsPlatform(options_.get());
        listFile_ = (program_ / "Lists" / "download.inf").string();
        manager_ = std::make_unique<TDownloadManager>();
        manager_->SetListsFolder((program_ / "Lists").string());
        manager_->messages.postBox = [this](const std::string& t, const std::string& c) {
            boxes_.push_back(c + ": " + t);
        };
        manager_->messages.numbered = [this](int n, int flags) {
            numbered_.push_back(n);
            return answer_;
        };
        manager_->messages.openPage = [this](const std::string& url) { opened_.push_back(url); };
        DownloadManager = manager_.get();
    }
    void TearDown() override {
        EXPECT_TRUE(manager_->StopWorkers(20000)) << "workers left running";
        delete Form9;
        DownloadManager = nullptr;
        manager_.reset();
        zul::SetOptionsPlatform(nullptr);
    }

    TForm9& Window() {
        TForm9* w = EnsureDownloaderWindow();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The top-level nodes (the sessions of the list), or the children of
    // parent as the window's tree shows them.
    std::vector<TDownloadNode> Nodes(TDownloadNode parent = zul::download::kNoNode) {
        if (!parent) return manager_->TopLevelNodes();
        std::vector<TDownloadNode> out;
        const HWND tree = Form9->Tree();
        for (HTREEITEM n = TreeView_GetChild(tree, Form9->TreeItemOf(parent)); n;
             n = TreeView_GetNextSibling(tree, n)) {
            TVITEMA it{};
            it.mask = TVIF_HANDLE | TVIF_PARAM;
            it.hItem = n;
            TreeView_GetItem(tree, &it);
            out.push_back(static_cast<TDownloadNode>(it.lParam));
        }
        return out;
    }
    // The node's text in the window's tree.
    std::string Text(TDownloadNode node) {
        char b[MAX_PATH * 2] = "";
        TVITEMA it{};
        it.mask = TVIF_HANDLE | TVIF_TEXT;
        it.hItem = Form9->TreeItemOf(node);
        it.pszText = b;
        it.cchTextMax = sizeof b;
        TreeView_GetItem(Form9->Tree(), &it);
        return b;
    }

    zul::testkit::ScratchDir folder_{"zuldl"};
    std::filesystem::path program_;
    std::string listFile_;
    std::unique_ptr<zul::FolderOptionsPlatform> options_;
    std::unique_ptr<TDownloadManager> manager_;
    std::vector<std::string> boxes_;
    std::vector<int> numbered_;
    std::vector<std::string> opened_;
    int answer_ = 7;
};

// A loopback listener that never accepts: connections wait in its queue and
// get no answer until it closes.
class SilentServer {
  public:
    SilentServer() {
        WSADATA data;
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        int length = sizeof a;
        if (socket_ == INVALID_SOCKET || ::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(socket_, 16) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            ADD_FAILURE() << "no listener: " << ::WSAGetLastError();
        port_ = ::ntohs(a.sin_port);
    }
    ~SilentServer() {
        Close();
        if (started_) ::WSACleanup();
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Waiting connections are reset; new ones are refused.
    void Close() {
        if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }

  private:
    bool started_ = false;
    SOCKET socket_ = INVALID_SOCKET;
    int port_ = 0;
};

} // namespace zul::download::testing

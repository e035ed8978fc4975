// zul_download_session FOLDER URL...: fetches the URLs as the items of one
// download session through the download manager (download.inf in FOLDER\Lists,
// the files into FOLDER\Data, a worker of the downloader window), waits until
// the session is done and prints the seconds from the session's start to its
// end. Used by bench/download_bench.sh against curl.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/options.h"
#include "core/thread_registry_win.h"
#include "download/download_manager_win.h"
#include "download/downloader_form_win.h"
#include "net/url_texts.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zul_download_session FOLDER URL...\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder + "\\Lists");
    std::filesystem::create_directories(folder + "\\Data");
    { std::ofstream options(folder + "\\Options.ini", std::ios::binary | std::ios::app); }
    zul::FolderOptionsPlatform options(folder);
    zul::SetOptionsPlatform(&options);
    TIThreadManager registry(false);
    ThreadManager = &registry;
    int status = 1;
    {
        auto manager = std::make_unique<TDownloadManager>();
        manager->SetListsFolder(folder + "\\Lists");
        manager->messages.postBox = [](const std::string& text, const std::string&) {
            std::fprintf(stderr, "box: %s\n", text.c_str());
        };
        manager->messages.numbered = [](int n, int) {
            std::fprintf(stderr, "message %d\n", n);
            return 7;
        };
        DownloadManager = manager.get();
        (void)EnsureDownloaderWindow();
        const std::string first = argv[2];
        const std::string host = zul::net::GetURLHost(first);
        const auto t0 = std::chrono::steady_clock::now();
        const std::string session = manager->AddSession(host, zul::net::GetURLProtocol(first) + host + "/");
        for (int i = 2; i < argc; ++i) {
            const std::string target =
                folder + "\\Data\\" + std::to_string(i - 1) + "-" + zul::net::GetURLFileName(argv[i]);
            (void)manager->AddItem(session, target, argv[i], "", "", "");
        }
        manager->StartSession(session);
        // The window's thread answers the worker while it runs. A session
        // left without a worker (paused by a failure) ends the wait.
        auto idleSince = std::chrono::steady_clock::now();
        auto lastReport = idleSince;
        while (manager->RunningWorkers() > 0 || !manager->List().Empty()) {
            const auto now = std::chrono::steady_clock::now();
            if (manager->RunningWorkers() > 0) idleSince = now;
            if (now - idleSince > std::chrono::seconds(30)) break;
            if (now - lastReport > std::chrono::seconds(5)) {
                lastReport = now;
                for (const auto& v : manager->List().Snapshot()) {
                    const TProcessInfo* item = v.items.empty() ? nullptr : &v.items.front();
                    std::fprintf(
                        stderr,
                        "workers=%d session running=%d run=%d item position=%d total=%d failures=%d\n",
                        manager->RunningWorkers(), v.session.running, v.session.runFlag,
                        item ? item->position : -1, item ? item->totalSize : -1, item ? item->failures : -1);
                }
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            MSG m;
            while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessageA(&m);
            }
            if (std::chrono::steady_clock::now() - t0 > std::chrono::minutes(10)) break;
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        status = manager->List().Empty() ? 0 : 1;
        std::printf("done=%d seconds=%.3f\n", status == 0 ? 1 : 0, secs);
        (void)manager->StopWorkers(10000);
        delete Form9;
        DownloadManager = nullptr;
    }
    ThreadManager = nullptr;
    zul::SetOptionsPlatform(nullptr);
    return status;
}

// The download manager, as far as the start-up needs it: whether the download
// list (Lists\download.inf in the program folder) still holds sessions.
#pragma once

#include <string>

class TDownloadManager {
  public:
    TDownloadManager() = default;
    TDownloadManager(const TDownloadManager&) = delete;
    TDownloadManager& operator=(const TDownloadManager&) = delete;
    virtual ~TDownloadManager() = default;

    // Sets the path of download.inf (program folder\Lists\download.inf) and
    // tells whether its [List] section holds at least one session key. A
    // missing file holds none. Takes no lock: it only reads.
    [[nodiscard]] bool HasSessions();

    [[nodiscard]] const std::string& ListFilePath() const { return listFile_; }

    // Where the list file lives; start-up uses the program folder.
    void SetListsFolder(const std::string& folder) { listsFolder_ = folder; }

  private:
    std::string listsFolder_;
    std::string listFile_;
};

// The one download manager of the process, set and cleared by the back window.
extern TDownloadManager* DownloadManager;

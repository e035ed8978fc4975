#include "download/download_manager_win.h"

#include "core/util/ipath_win.h"

#include <windows.h>

#include <vector>

TDownloadManager* DownloadManager = nullptr;

bool TDownloadManager::HasSessions() {
    const std::string folder = listsFolder_.empty() ? GetProgramFolder() + "\\Lists" : listsFolder_;
    listFile_ = folder + "\\download.inf";
    // The section comes back as "key=value\0...\0\0"; a return of size - 2
    // means the buffer was too small, which still proves a key is there.
    std::vector<char> buffer(4096);
    const DWORD n = ::GetPrivateProfileSectionA("List", buffer.data(), static_cast<DWORD>(buffer.size()),
                                                listFile_.c_str());
    for (DWORD i = 0; i < n; ++i) {
        // A line whose key is not empty: "=x" or a blank line is no session.
        const char* line = buffer.data() + i;
        const std::size_t len = strnlen(line, n - i);
        if (len > 0 && line[0] != '=' && line[0] != ';') return true;
        i += static_cast<DWORD>(len);
    }
    return false;
}

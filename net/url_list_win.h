// A remote list whose address is a web or FTP folder: TURLList stands in for
// the peer connection of another user's shared lists and answers the playlist
// model's questions (sub-folders and playable files of a folder, the type and
// properties of an entry) from web pages, listed by their links, and FTP
// folders, listed by their directory listing.
//
// A listing blocks the calling thread until the page or listing is complete;
// the entries arrive meanwhile through the stream events in the transfer
// thread, which fill the answer lists. The answer lists are touched by the
// transfer thread only while the caller waits for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "net/internet_client_win.h"
#include "net/link_scan.h"
#include "net/transfer_params.h"

class TPListTree;

namespace zul::net {

// The library views' password list (PasswordList.ini), reached through hooks
// the views install. Without them nothing is stored and nobody is asked.
// read: list name (empty for an internet folder), key url, user and password
// (out), remember (out), ask, main thread; true when a login was found or given.
using ReadListPasswordFn = bool (*)(const std::string& list, const std::string& key, std::string& user,
                                    std::string& password, bool& remember, bool ask, bool mainThread);
using WriteListPasswordFn = void (*)(const std::string& key, const std::string& user,
                                     const std::string& password);
void SetListPasswordHooks(ReadListPasswordFn read, WriteListPasswordFn write);

class TURLList : public TIInternetClient {
  public:
    // The filter the playlist model gives every URL list: MP3-like, RA and RM files.
    static constexpr const char* kStreamingFilter = "Music for Streaming (*.mp3;*.ra;*.rm) |*.mp?;*.ra;*.rm|";
    static constexpr int kErrorNotWebOrFtp = 65;
    // A listing past the bounds of a list (the peer protocol's list replies:
    // kMaxReplyCount entries, kMaxListReplyBytes in all, no address longer
    // than a browser takes) fails with this instead of growing without end.
    static constexpr int kErrorListingTooLarge = 67;

    TURLList(const std::string& url, const TInternetClientOptions& options, TPListTree* tree,
             const std::string& folder);
    ~TURLList() override;

    const std::uint8_t URLListMark = 1;
    std::string BaseURL; // always ends in "/"
    std::string FileMask = "*.*";
    std::string CurrentURL;
    std::vector<std::string> FolderURLs, FileURLs, FolderNames, FileNames;
    std::string AuthURL, AuthUser, AuthPassword;
    bool AuthRemember = false;
    std::atomic<bool> FirstPacket{true};
    IHANDLE LinkScan;
    TPListTree* PListTree = nullptr;
    int StatusLine = -1;

    // The entries of BaseURL: LastError (0, or 65 for an address that is
    // neither HTTP nor FTP).
    int GetFirstLevelItems(std::vector<std::string>& folderUrls, std::vector<std::string>& folderNames,
                           std::vector<std::string>& fileUrls, std::vector<std::string>& fileNames);
    // The entries of url: 1 when the listing failed, else 0.
    int GetSubItems(const std::string& url, std::vector<std::string>& folderUrls,
                    std::vector<std::string>& folderNames, std::vector<std::string>& fileUrls,
                    std::vector<std::string>& fileNames);
    // 1 folder, 2 file.
    [[nodiscard]] int GetListType(const std::string& path);
    int GetListProperties(const std::string& path, std::string& text1, std::string& text2);
    [[nodiscard]] std::string MakeFullURL(const std::string& path) const;
    void SetTerminateLastCommand();
    int EmptySocket() { return 1; }
    void SetPListTree(TPListTree* tree) { PListTree = tree; }

    // Empties the answer lists.
    void Clear();
    // Starts the listing of url; false for an address that is neither HTTP nor FTP.
    bool ExploreUrl(const std::string& url);
    // Files one link of a page into the answer lists.
    void AddUrl(const IFILEDATA& entry);
    // Whether the listing under way went past its bounds (its entries are dropped).
    [[nodiscard]] bool ListingTooLarge() const { return tooLarge_; }

    void OnTIHTTPFTPStreamLoginSuccess(TIHTTPFTPStream* s, int value) override;
    void OnTIHTTPFTPStreamPacketReceived(TIHTTPFTPStream* s, std::int32_t offset, std::int32_t zero,
                                         const void* bytes, std::int32_t length) override;
    void OnTIHTTPFTPStreamTransferDone(TIHTTPFTPStream* s) override;
    void OnTIHTTPFTPStreamError(TIHTTPFTPStream* s, int number, const std::string& text) override;
    void OnTIHTTPFTPStreamStatus(TIHTTPFTPStream* s, int code, const std::string& text) override;
    void OnTIHTTPFTPStreamListItem(TIHTTPFTPStream* s, const std::string& record, bool folder) override;
    void OnTIHTTPFTPStreamNeedAuthentication(TIHTTPFTPStream* s, const std::string& url, std::string& user,
                                             std::string& password, bool& ok, int kind) override;

  private:
    int List(const std::string& url);
    void EndStatusLine(const std::string& text, bool withText);
    // Hands the answer lists over (moved: one listing's worth is held) and
    // empties them.
    void AppendAnswer(std::vector<std::string>& folderUrls, std::vector<std::string>& folderNames,
                      std::vector<std::string>& fileUrls, std::vector<std::string>& fileNames);
    // Files one entry when it fits the listing's bounds; an address or name
    // longer than a browser takes is passed over, an entry past the whole
    // listing's bounds ends the listing's answer.
    void File(std::vector<std::string>& urls, std::vector<std::string>& names, std::string location,
              std::string name);

    std::vector<std::string> spare1_, spare2_;
    // What the listing under way holds, charged as the peer list replies are.
    std::size_t listingBytes_ = 0;
    std::size_t listingEntries_ = 0;
    bool tooLarge_ = false;
};

} // namespace zul::net

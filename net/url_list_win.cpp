#include "net/url_list_win.h"

#include "core/undef_progress_win.h"
#include "net/peer_status_win.h"
#include "net/url_texts.h"
#include "protocol/wire.h"

#include <iterator>

namespace zul::net {

namespace {

ReadListPasswordFn g_readPassword = nullptr;
WriteListPasswordFn g_writePassword = nullptr;

std::string WithSlash(const std::string& url) {
    return !url.empty() && url.back() == '/' ? url : url + "/";
}

} // namespace

void SetListPasswordHooks(ReadListPasswordFn read, WriteListPasswordFn write) {
    g_readPassword = read;
    g_writePassword = write;
}

TURLList::TURLList(const std::string& url, const TInternetClientOptions& options, TPListTree* /*tree*/,
                   const std::string& folder)
    : TIInternetClient(folder), BaseURL(WithSlash(url)), CurrentURL(BaseURL) {
    ServerPassword = options.ServerPassword;
    ServerUserName = options.ServerUserName;
    Port = options.Port;
    FtpProxyPassword = options.FtpProxyPassword;
    FtpProxyPort = options.FtpProxyPort;
    FtpProxyAddress = options.FtpProxyAddress;
    FtpProxyType = options.FtpProxyType;
    FtpProxyLogin = options.FtpProxyLogin;
    HttpProxyPort = options.HttpProxyPort;
    HttpProxyAddress = options.HttpProxyAddress;
    ReInit();
}

TURLList::~TURLList() {
    DisconnectCurrentConnection();
    EndStatusLine("", false);
}

void TURLList::Clear() {
    FolderURLs.clear();
    FileURLs.clear();
    FolderNames.clear();
    FileNames.clear();
    spare1_.clear();
    spare2_.clear();
    listingBytes_ = 0;
    listingEntries_ = 0;
    tooLarge_ = false;
}

void TURLList::File(std::vector<std::string>& urls, std::vector<std::string>& names, std::string location,
                    std::string name) {
    if (tooLarge_) return;
    const std::size_t longest = static_cast<std::size_t>(peer::kMaxLocationText) - 1;
    if (location.size() > longest || name.size() > longest) return;
    listingBytes_ += location.size() + name.size() + 2 * sizeof(std::string);
    if (++listingEntries_ > static_cast<std::size_t>(peer::kMaxReplyCount) ||
        listingBytes_ > peer::kMaxListReplyBytes) {
        // Nothing of a listing past its bounds is kept; the listing fails.
        const std::size_t bytes = listingBytes_, entries = listingEntries_;
        Clear();
        listingBytes_ = bytes;
        listingEntries_ = entries;
        tooLarge_ = true;
        return;
    }
    urls.push_back(std::move(location));
    names.push_back(std::move(name));
}

std::string TURLList::MakeFullURL(const std::string& path) const {
    // A path given with a leading separator still lands under the base.
    size_t start = path.find_first_not_of("\\/");
    std::string url = WithSlash(BaseURL) + (start == std::string::npos ? std::string() : path.substr(start));
    for (char& c : url)
        if (c == '\\') c = '/';
    return url;
}

int TURLList::GetListType(const std::string& path) {
    IFILEDATA e;
    e.Name = path;
    (void)ClassifyLink(e);
    return e.Kind == kLinkFile ? 2 : 1;
}

int TURLList::GetListProperties(const std::string& path, std::string& text1, std::string& text2) {
    text1 = GetListType(path) == 2 ? path : std::string();
    text2.clear();
    return LastError;
}

void TURLList::SetTerminateLastCommand() {
    DisconnectCurrentConnection();
}

bool TURLList::ExploreUrl(const std::string& url) {
    CurrentURL = url;
    const std::string scheme = GetURLProtocol(url);
    if (scheme == "http://" || scheme == kSecureHttp) {
        GetFile(url);
        return true;
    }
    if (scheme == "ftp://") {
        GetDir(url);
        return true;
    }
    return false;
}

void TURLList::AddUrl(const IFILEDATA& entry) {
    std::string location = entry.Name;
    if (GetURLProtocol(location).empty()) location = MakeAbsoluteURL(CurrentURL, location);
    std::string name = entry.Description.empty() ? location : entry.Description;
    if (entry.Kind == kLinkFolder)
        File(FolderURLs, FolderNames, std::move(location), std::move(name));
    else
        File(FileURLs, FileNames, std::move(location), std::move(name));
}

void TURLList::EndStatusLine(const std::string& text, bool withText) {
    TIUndefProgress* bar = BusyIndicatorOf(PListTree);
    if (bar && StatusLine != -1) {
        if (withText) bar->SetText1(text, StatusLine);
        bar->End(StatusLine);
    }
    StatusLine = -1;
}

int TURLList::List(const std::string& url) {
    FirstPacket = true;
    LastError = 0;
    Clear();
    if (TIUndefProgress* bar = BusyIndicatorOf(PListTree)) {
        if (StatusLine != -1) bar->End(StatusLine);
        bar->Start();
        StatusLine = bar->SetText1("", -1);
    }
    if (ExploreUrl(url)) {
        // A page or folder that could not be read (404, a refused FTP folder)
        // is a failed listing, not an empty one.
        const int result = WaitUntilDone();
        if (LastError == 0 && result != 0) LastError = result;
        if (tooLarge_) LastError = kErrorListingTooLarge;
    } else {
        LastError = kErrorNotWebOrFtp;
        EndStatusLine("", false);
    }
    return LastError;
}

void TURLList::AppendAnswer(std::vector<std::string>& folderUrls, std::vector<std::string>& folderNames,
                            std::vector<std::string>& fileUrls, std::vector<std::string>& fileNames) {
    auto move = [](std::vector<std::string>& from, std::vector<std::string>& to) {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        from.clear();
    };
    move(FolderURLs, folderUrls);
    move(FolderNames, folderNames);
    move(FileURLs, fileUrls);
    move(FileNames, fileNames);
}

int TURLList::GetFirstLevelItems(std::vector<std::string>& folderUrls, std::vector<std::string>& folderNames,
                                 std::vector<std::string>& fileUrls, std::vector<std::string>& fileNames) {
    int result = List(BaseURL);
    AppendAnswer(folderUrls, folderNames, fileUrls, fileNames);
    return result;
}

int TURLList::GetSubItems(const std::string& url, std::vector<std::string>& folderUrls,
                          std::vector<std::string>& folderNames, std::vector<std::string>& fileUrls,
                          std::vector<std::string>& fileNames) {
    int result = List(url);
    AppendAnswer(folderUrls, folderNames, fileUrls, fileNames);
    return result != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- stream events

void TURLList::OnTIHTTPFTPStreamPacketReceived(TIHTTPFTPStream* s, std::int32_t, std::int32_t, const void*,
                                               std::int32_t) {
    if (!IsCurrentStream(s)) return;
    IFILEDATA e;
    if (FirstPacket) {
        if (!FindFirstPageLink(*s, e, LinkScan, FileMask, "")) return;
        FirstPacket = false;
        AddUrl(e);
    }
    while (FindNextPageLink(*s, e, LinkScan))
        AddUrl(e);
}

void TURLList::OnTIHTTPFTPStreamListItem(TIHTTPFTPStream* s, const std::string& record, bool) {
    if (!IsCurrentStream(s)) return;
    IFILEDATA e;
    if (!ParseListingRecord(record, e) || e.Name.empty()) return;
    // A listing is always of a folder, whether or not its address ends in "/".
    const std::string location = MakeAbsoluteURL(WithSlash(CurrentURL), e.Name);
    if (e.Kind == kLinkFolder)
        File(FolderURLs, FolderNames, location + "/", e.Description);
    else if (MatchesFileFilter(location, FileMask))
        File(FileURLs, FileNames, location, e.Description);
}

void TURLList::OnTIHTTPFTPStreamNeedAuthentication(TIHTTPFTPStream* s, const std::string& url,
                                                   std::string& user, std::string& password, bool& ok,
                                                   int kind) {
    // An FTP server's login is kept for the whole server.
    std::string key = kind == 0 ? "ftp://" + GetURLHost(StripURLCredentials(url)) : url;
    bool remember = false;
    ok = g_readPassword && g_readPassword("", key, user, password, remember, true, true);
    AuthRemember = remember;
    AuthURL = key;
    AuthUser = user;
    AuthPassword = password;
    TIInternetClient::OnTIHTTPFTPStreamNeedAuthentication(s, key, user, password, ok, kind);
}

void TURLList::OnTIHTTPFTPStreamLoginSuccess(TIHTTPFTPStream*, int) {
    if (!AuthRemember) return;
    if (g_writePassword) g_writePassword(AuthURL, AuthUser, AuthPassword);
    AuthRemember = false;
}

void TURLList::OnTIHTTPFTPStreamTransferDone(TIHTTPFTPStream* s) {
    AuthRemember = false;
    AuthURL.clear();
    AuthUser.clear();
    AuthPassword.clear();
    TIInternetClient::OnTIHTTPFTPStreamTransferDone(s);
}

void TURLList::OnTIHTTPFTPStreamError(TIHTTPFTPStream* s, int number, const std::string& text) {
    TIInternetClient::OnTIHTTPFTPStreamError(s, number, text);
}

void TURLList::OnTIHTTPFTPStreamStatus(TIHTTPFTPStream* s, int code, const std::string& text) {
    if (IsCurrentStream(s)) {
        TIUndefProgress* bar = BusyIndicatorOf(PListTree);
        if (bar && StatusLine != -1) {
            switch (code) {
            case 2:
            case 3:
            case 15:
            case 24:
            case 25:
            case 29:
            case 30:
                bar->SetText1(text, StatusLine);
                break;
            case 13:
                EndStatusLine(text, true);
                break;
            default:
                break;
            }
        }
    }
    TIInternetClient::OnTIHTTPFTPStreamStatus(s, code, text);
}

} // namespace zul::net

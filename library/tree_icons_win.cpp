// The library tree's node icons: BMP and ICO files loaded once into the tree's
// image list (from index 5 on, in the order of the icon cache). A local icon
// is read at once; one that lies with another user is fetched over the peer
// file command by the icon worker, kept in the network cache, and shown on the
// nodes still waiting for it when it arrives. Meanwhile those nodes show the
// icon-pending picture; a failed fetch gives them their default picture.
#include "library/plist_tree_win.h"

#include <commctrl.h>

#include <cctype>
#include <mutex>

#include "core/main_thread_win.h"
#include "library/icon_fetches.h"
#include "net/files_buffer_win.h"
#include "net/net_cache.h"
#include "net/sparse_stream.h"
#include "net/url_texts.h"
#include "playlist/list_format.h"
#include "playlist/plist.h"
#include "playlist/tree_pictures.h"

namespace {

// Load modes of the model (playlist/plist.h): one entry with its properties.
constexpr std::int8_t kModeProperties = 4;

// An icon is a small picture: a peer that announces more is not believed.
constexpr std::int64_t kMaxIconBytes = 1 << 20;

std::mutex g_filesBufferMutex;
std::function<TMFilesBuffer*()> g_filesBuffer;

TMFilesBuffer* FilesBuffer() {
    const std::lock_guard lock(g_filesBufferMutex);
    return g_filesBuffer ? g_filesBuffer() : nullptr;
}

// A path on a network drive or a UNC path: its icon is read only on demand.
bool OnNetworkDrive(const std::string& path) {
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
    if (path.size() < 2 || path[1] != ':') return false;
    const char root[] = {path[0], ':', '\\', '\0'};
    return GetDriveTypeA(root) == DRIVE_REMOTE;
}

std::string UpperExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

bool IsIconKind(const std::string& ext) {
    return ext == "BMP" || ext == "ICO";
}

// The fetched file: refuses to grow past an icon's size, so a peer that
// announces a huge file is stopped at its first block.
class IconStream final : public zul::net::TIMapedMemStream {
  public:
    IconStream() : TIMapedMemStream("", "", true) {}
    int SeekAndWrite(std::int64_t offset, int origin, const void* buffer, int count) override {
        if (GetFullSize() > kMaxIconBytes || offset + count > kMaxIconBytes) {
            (void)StopStream();
            return -1;
        }
        return TIMapedMemStream::SeekAndWrite(offset, origin, buffer, count);
    }
};

// A fetched icon's file, deleted when the last holder lets go.
struct FetchedFile {
    explicit FetchedFile(std::string p) : path(std::move(p)) {}
    ~FetchedFile() { (void)DeleteFileA(path.c_str()); }
    FetchedFile(const FetchedFile&) = delete;
    FetchedFile& operator=(const FetchedFile&) = delete;
    std::string path;
};

} // namespace

// The transfer under way on the icon worker, so that the tree going away can stop it.
struct TPListTree::IconTransfer {
    std::mutex m;
    zul::net::TIMapedMemStream* stream = nullptr;
    bool cancelled = false;
};

void TPListTree::SetFilesBufferSource(std::function<TMFilesBuffer*()> source) {
    const std::lock_guard lock(g_filesBufferMutex);
    g_filesBuffer = std::move(source);
}

int TPListTree::IconCacheIndex(const std::string& name) const {
    for (std::size_t i = 0; i < iconCache_.size(); ++i)
        if (iconCache_[i] == name) return static_cast<int>(i) + 5;
    return -1;
}

int TPListTree::GetIconImageIndex(const std::string& name, bool noFetch) {
    if (picturesHidden_) return kTreePictureIconPending;
    if (name.empty()) return -1;
    if (const int at = IconCacheIndex(name); at >= 0) return at;
    std::string file = name;
    if (IsLocalFilePath(name)) {
        if (noFetch && OnNetworkDrive(name)) return kTreePictureIconPending;
    } else if (TMFilesBuffer* fb = FilesBuffer(); fb && fb->IsCached(name)) {
        file = fb->GetCachedFilePath(name);
        if (const int at = IconCacheIndex(file); at >= 0) return at;
    } else {
        // Another user's icon, or one on the web. A fetch that failed is not
        // tried again: the nodes keep their default pictures.
        if (iconFetches_ && iconFetches_->Failed(name)) return -1;
        if (noFetch) return kTreePictureIconPending;
        // Only other users' files come over the peer file command.
        if (!plist::IStartsWith(name, ".\\Network\\") || !images_ || !IsIconKind(UpperExtension(name)))
            return -1;
        return FetchIcon(name) ? kTreePictureIconPending : -1;
    }
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return -1;
    return LoadIconFile(file, UpperExtension(file), file);
}

int TPListTree::LoadIconFile(const std::string& file, const std::string& kind, const std::string& cacheName) {
    if (!images_) return -1;
    const int before = ImageList_GetImageCount(images_);
    int at = -1;
    if (kind == "BMP") {
        HBITMAP bmp = static_cast<HBITMAP>(
            LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (!bmp) return -1;
        at = ImageList_Add(images_, bmp, bmp);
        DeleteObject(bmp);
        // A bitmap wider than one image gives several: only the first stays.
        for (int n = ImageList_GetImageCount(images_) - 1; at >= 0 && n > at; --n)
            (void)ImageList_Remove(images_, n);
    } else if (kind == "ICO") {
        int w = 16, h = 16;
        (void)ImageList_GetIconSize(images_, &w, &h);
        HICON icon = static_cast<HICON>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, w, h, LR_LOADFROMFILE));
        if (!icon) return -1;
        at = ImageList_AddIcon(images_, icon);
        DestroyIcon(icon);
    } else {
        return -1;
    }
    if (at < 0 || at != before) {
        // The list must keep entry i of the cache at image i + 5.
        for (int n = ImageList_GetImageCount(images_) - 1; n >= before; --n)
            (void)ImageList_Remove(images_, n);
        return -1;
    }
    iconCache_.push_back(cacheName);
    if (Cover()) Cover()->MarkChanged();
    return static_cast<int>(iconCache_.size()) - 1 + 5;
}

bool TPListTree::FetchIcon(const std::string& name) {
    if (!iconFetches_) {
        iconTransfer_ = std::make_shared<IconTransfer>();
        const HWND window = Handle();
        auto fetch = [transfer = iconTransfer_](const std::string& location) {
            zul::library::IconFetches::Fetched out;
            auto stream = std::make_unique<IconStream>();
            {
                const std::lock_guard lock(transfer->m);
                if (transfer->cancelled) return out;
                transfer->stream = stream.get();
            }
            TPList context;
            const int result = context.DownloadListFile(location, *stream, nullptr, nullptr);
            {
                const std::lock_guard lock(transfer->m);
                transfer->stream = nullptr;
            }
            // Only a whole file is an icon: a stopped or cut transfer is a failure.
            const std::int64_t size = stream->GetFullSize();
            if (result != 0 || size <= 0 || stream->GetLoadedSize() != size || stream->GetFileName().empty())
                return out;
            if (TMFilesBuffer* fb = FilesBuffer())
                (void)fb->AddToCache(location, stream.get(), zul::net::kCachePictures);
            // The stream's own file holds the icon until the tree has loaded it;
            // the stream lets go of it first, as the picture loader shares it
            // with no writer.
            stream->SetKeepFile(true);
            auto file = std::make_shared<FetchedFile>(stream->GetFileName());
            stream.reset();
            out.file = file->path;
            out.keep = std::move(file);
            return out;
        };
        auto report = [this, window](const std::string& location,
                                     zul::library::IconFetches::Fetched fetched) {
            ++iconAnswersInFlight_;
            if (!zul::PostCall(window, [this, location, fetched = std::move(fetched)] {
                    --iconAnswersInFlight_;
                    IconFetched(location, fetched.file);
                }))
                --iconAnswersInFlight_;
        };
        auto cancel = [transfer = iconTransfer_] {
            const std::lock_guard lock(transfer->m);
            transfer->cancelled = true;
            if (transfer->stream) (void)transfer->stream->StopStream();
        };
        iconFetches_ = std::make_unique<zul::library::IconFetches>(std::move(fetch), std::move(report),
                                                                   std::move(cancel));
    }
    return iconFetches_->Ask(name) == zul::library::IconFetches::State::kQueued;
}

void TPListTree::IconFetched(const std::string& name, const std::string& file) {
    int picture = -1;
    if (!file.empty()) {
        if (!picturesHidden_) {
            // Kept in the network cache, the icon goes by its cached copy, as a
            // look-up finds it (one made while this report was on its way may
            // have loaded it so already).
            std::string source = file, cacheName = name;
            if (TMFilesBuffer* fb = FilesBuffer(); fb && fb->IsCached(name)) {
                const std::string cached = fb->GetCachedFilePath(name);
                if (!cached.empty() && GetFileAttributesA(cached.c_str()) != INVALID_FILE_ATTRIBUTES)
                    source = cacheName = cached;
            }
            picture = IconCacheIndex(cacheName);
            if (picture < 0) picture = LoadIconFile(source, UpperExtension(name), cacheName);
        }
        // No picture it could load is not fetched again; otherwise the icon
        // cache has it now (or, with pictures hidden, nobody wants it yet).
        if (iconFetches_) {
            if (!picturesHidden_ && picture < 0)
                iconFetches_->MarkFailed(name);
            else
                iconFetches_->Forget(name);
        }
    }
    if (picturesHidden_ || !networkRoot_) return;
    // The network nodes still waiting for this icon: the icon, or their
    // default picture when it did not come.
    const HTREEITEM listed = listView_ ? listView_->ShownNode() : nullptr;
    bool shown = false;
    std::vector<HTREEITEM> stack{networkRoot_};
    while (!stack.empty()) {
        const HTREEITEM n = stack.back();
        stack.pop_back();
        for (HTREEITEM c = FirstChild(n); c; c = NextSibling(c))
            stack.push_back(c);
        const TNetNodeData* d = n == networkRoot_ ? nullptr : NetData(n);
        if (!d || d->iconPath != name || Image(n) != kTreePictureIconPending) continue;
        const int image = picture >= 0                        ? picture
                          : FirstChild(n) || ShowsChildren(n) ? kTreePictureFolder
                                                              : kTreePictureElement;
        SetNodeImage(n, image);
        if (listed && Parent(n) == listed) listView_->NodeImageChanged(n);
        shown = true;
    }
    if (!shown) return;
    if (Cover()) Cover()->MarkChanged();
    InvalidateRect(Handle(), nullptr, FALSE);
}

bool TPListTree::IconFetchesIdle() {
    return (!iconFetches_ || iconFetches_->Idle()) && iconAnswersInFlight_ == 0;
}

void TPListTree::RefreshNodeIcons(HTREEITEM node) {
    if (picturesHidden_ || !node || deleted_.IsDeleted(node, false)) return;
    const bool network = IsNetworkNode(node) == 1;
    auto refresh = [&](HTREEITEM n) {
        const bool pending = Image(n) == kTreePictureIconPending;
        std::string icon;
        if (network) {
            if (const TNetNodeData* data = NetData(n)) icon = data->iconPath;
        } else if (pending) {
            icon = TPList(GetNodePath(n), 0, kKindUnclassified, kModeProperties).Icon;
        }
        if (icon.empty() && !pending) return;
        int picture = GetIconImageIndex(icon, true);
        if (picture == -1)
            picture = FirstChild(n) || ShowsChildren(n) ? kTreePictureFolder : kTreePictureElement;
        SetNodeImage(n, picture);
    };
    SetRedraw(false);
    refresh(node);
    for (HTREEITEM c = FirstChild(node); c; c = NextSibling(c))
        if (Image(c) == kTreePictureIconPending) refresh(c);
    SetRedraw(true);
    if (Cover()) Cover()->MarkChanged();
}

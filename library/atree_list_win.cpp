#include "library/atree_list_win.h"

#include "core/app_frame_win.h"
#include "core/util/file_writer.h"
#include "core/util/handed_blocks.h"
#include "core/util/image_win.h"
#include "core/util/ipath.h"
#include "core/util/pic_effects.h"
#include "library/plist_pane_win.h"
#include "net/bk_picture_win.h"
#include "net/net_messages.h"
#include "platform/picture/bmp_codec.h"
#include "site/controls/control_module_win.h"
#include "site/scroll/uni_scroll_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// SM_ATREELIST_COMMAND number 8 is the element list's; the others are the
// library tree's commands.
constexpr LPARAM kSelectAll = 8;
// Load: the shown list's rows selected, deleted, and new files added to it.
constexpr LPARAM kLoad = 10;

// The play list's background drawn page-sized from a downloaded picture.
constexpr const char* kPlayListBackFile = "#\\tmpPlayListBk.bmp";

} // namespace

TSATreeList::TSATreeList(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    // The covers of the pane's views compose their scroll bars through this
    // control's kind.
    TUniScroll::transferEffPic = &TSATreeList::TransferEffPicToTreeList;
    ReadParamsFromString();
}

void TSATreeList::ReadParamsFromString() {
    custom.Reset();
    // A record without any parameter leaves the pane's look as it is.
    if (!custom.HasNextParam()) return;
    (void)custom.GetNextParam(); // the placeholder
    if (!custom.HasNextParam()) return;
    const char* look = custom.GetNextParam();
    lookFile_ = look ? look : "";
    if (SharedPListPane) SharedPListPane->SetProps(lookFile_);
    zul::site::ReadSiteMessages(custom, messages_);
}

void TSATreeList::EditCustomParams() {
    const std::optional<std::string> look =
        AskOpenFile(*this, "Choose aTreeList Option File", "IniFile\0*.ini\0All Files\0*.*\0");
    lookFile_ = look ? *look : std::string();
    (void)RunMessagesDialog(*this, "Send Messages When User Change Selected", messages_);
    // The new look applies when the page is loaded again: the record is not
    // read back.
    TIStringParams record("Custom");
    record.SetNextParam("brask");
    record.SetNextParam(lookFile_);
    zul::site::WriteSiteMessages(record, messages_);
    record.End();
    custom = record;
}

TSATreeList::~TSATreeList() {
    if (HandleAllocated()) zul::net::ReleasePlaylistPictureControl(GetHandle());
    if (!SharedPListPane || firstShow_) return;
    if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
    SharedPListPane->Hide();
    if (BackWindowHandle && IsWindow(BackWindowHandle)) SharedPListPane->SetParentWindow(BackWindowHandle);
    // The views keep no pointer to this control's background.
    if (TPListTree* tree = SharedPListPane->Tree()) {
        tree->SetDskPicture(nullptr, 0, 0);
        tree->SetOwnerControl(nullptr);
    }
    if (TPListView* list = SharedPListPane->ListView()) {
        list->SetDskPicture(nullptr, 0, 0);
        list->SetOwnerControl(nullptr);
    }
    if (TPropertyList* props = SharedPListPane->PropertyList()) {
        props->SetDskPicture(nullptr, 0, 0);
        props->SetOwnerControl(nullptr);
    }
    if (TPListToolBar* bar = SharedPListPane->ToolBar()) bar->SetBackground(nullptr, 0, 0);
    if (TPListStatusBar* status = SharedPListPane->StatusBar()) {
        (void)status->SetBackground(nullptr, 0, 0);
        if (TIUndefProgress* progress = status->Progress()) progress->Suspend();
    }
    SharedPListPane->OnLayoutChange = nullptr;
}

bool TSATreeList::Hosting() const {
    return SharedPListPane && !firstShow_ && SharedPListPane->HandleAllocated() &&
           GetParent(SharedPListPane->GetHandle()) == const_cast<TSATreeList*>(this)->GetHandle();
}

void TSATreeList::ShowImage() {
    if (firstShow_) {
        firstShow_ = false;
        HandleNeeded();
        // The downloaded playlist background comes here while this control shows the pane.
        zul::net::SetPlaylistPictureControl(GetHandle());
        if (!SharedPListPane) return;
        SharedPListPane->SetParentWindow(GetHandle());
        SharedPListPane->SetBounds(0, 0, Width(), Height());
        SharedPListPane->Show();
        SharedPListPane->OnLayoutChange = [this] {
            CopyPageBackground(true);
            Invalidate();
        };
        if (TPListTree* tree = SharedPListPane->Tree()) tree->SetOwnerControl(this);
        if (TPListView* list = SharedPListPane->ListView()) list->SetOwnerControl(this);
        if (TPropertyList* props = SharedPListPane->PropertyList()) props->SetOwnerControl(this);
        if (TPListStatusBar* status = SharedPListPane->StatusBar(); status && status->Progress())
            status->Progress()->Resume();
    }
    CopyPageBackground(true);
}

void TSATreeList::CopyPageBackground(bool repaint) {
    if (!Hosting() || !page) return;
    const TIImage* image = page->Background().Image();
    if (!image || !image->Shown().HasGraphic()) return;
    background_ = image->Shown().Pixels();
    // A view's place on the page: its place in this control, moved by the
    // control's own place on the page.
    auto place = [this](HWND view) {
        POINT p{0, 0};
        MapWindowPoints(view, GetHandle(), &p, 1);
        return POINT{p.x + Left(), p.y + Top()};
    };
    if (TPListTree* tree = SharedPListPane->Tree(); tree && tree->Handle()) {
        const POINT p = place(tree->Handle());
        tree->SetDskPicture(&background_, p.x, p.y);
        if (repaint) tree->RefreshScrollers();
        InvalidateRect(tree->Handle(), nullptr, FALSE);
    }
    if (TPListView* list = SharedPListPane->ListView(); list && list->Handle()) {
        const POINT p = place(list->Handle());
        list->SetDskPicture(&background_, p.x, p.y);
        if (repaint) list->RefreshScrollers();
        InvalidateRect(list->Handle(), nullptr, FALSE);
    }
    if (TPropertyList* props = SharedPListPane->PropertyList(); props && props->Handle()) {
        const POINT p = place(props->Handle());
        props->SetDskPicture(&background_, p.x, p.y);
        if (repaint) props->RefreshScrollers();
        InvalidateRect(props->Handle(), nullptr, FALSE);
    }
    // The bars copy what lies behind them.
    if (TPListToolBar* bar = SharedPListPane->ToolBar(); bar && bar->HandleAllocated()) {
        const POINT p = place(bar->GetHandle());
        bar->SetBackground(&background_, p.x, p.y);
    }
    if (TPListStatusBar* status = SharedPListPane->StatusBar(); status && status->HandleAllocated()) {
        const POINT p = place(status->GetHandle());
        (void)status->SetBackground(&background_, p.x, p.y);
    }
}

void TSATreeList::TransferEffPicToTreeList(TIControl*, const zul::pic::TPicture& part,
                                           zul::pic::TPicture& out, std::uint32_t key, HWND view,
                                           const zul::pic::Rect& inView) {
    TPTreeListView* pane = SharedPListPane;
    if (!pane || !pane->HandleAllocated() || !view) return;
    // On the back window the pane shows nothing to compose with.
    const HWND holder = GetParent(pane->GetHandle());
    if (!holder || holder == BackWindowHandle) return;
    const zul::pic::Bitmap* backdrop = nullptr;
    POINT offset{0, 0};
    if (TPListTree* tree = pane->Tree(); tree && tree->Handle() == view) {
        backdrop = tree->DskPicture();
        offset = tree->DskOffset();
    } else if (TPListView* list = pane->ListView(); list && list->Handle() == view) {
        backdrop = list->DskPicture();
        offset = list->DskOffset();
    } else if (TPropertyList* props = pane->PropertyList(); props && props->Handle() == view) {
        backdrop = props->DskPicture();
        offset = props->DskOffset();
    }
    if (!backdrop || backdrop->Empty() || inView.Width() <= 0 || inView.Height() <= 0) return;
    // The view's backdrop is the page background from the view's place on:
    // only the piece under the part is taken out of it.
    zul::pic::Bitmap base(inView.Width(), inView.Height());
    zul::pic::CopyRect(*backdrop, offset.x + inView.left, offset.y + inView.top, inView.Width(),
                       inView.Height(), base, 0, 0);
    zul::pic::Bitmap overlay = part.Pixels();
    if (overlay.Empty()) return;
    zul::pic::Rect whole{0, 0, inView.Width(), inView.Height()};
    zul::pic::Bitmap mixed;
    zul::pic::PicEffectUniScroll(base, overlay, 0, 0, whole, mixed, key);
    out.SetBitmap(std::move(mixed));
}

LRESULT TSATreeList::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = TIControl::Dispatch(msg, wParam, lParam);
    if (msg == WM_BK_PLAYLIST_PICTURE) OnBackPicture(lParam);
    return result;
}

void TSATreeList::OnBackPicture(LPARAM pathBlock) {
    // The path comes as a copy that the receiver frees; only a copy this
    // process handed out is read (and freed), any other value counts as none.
    auto* block = reinterpret_cast<char*>(pathBlock);
    std::string path;
    if (block && zul::IsHandedOut(block)) {
        path = block;
        zul::TakeBackBlock(block);
    }
    if (!page || page->Background().appearEffect == 0) return;
    if (path == backPicturePath_) return;
    backPicturePath_ = path;
    const std::filesystem::path file = FileSystemPath(path);
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(file, ec)) {
        std::string ext = file.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != ".jpg" && ext != ".jpeg" && ext != ".bmp") return;
        // A picture that cannot be read draws as none: the page's fill alone.
        zul::pic::TPicture picture;
        if (!picture.LoadFromFile(file.string())) picture.Clear();
        zul::pic::Bitmap drawn;
        DrawBackgroundPicture(page, &picture, drawn);
        (void)zul::WriteFileWhole(FileSystemPath(ipath(kPlayListBackFile).str()).string(),
                                  zul::pic::WriteBmp(drawn));
        PostSiteMessages(messages_, false);
        return;
    }
    std::filesystem::remove(FileSystemPath(ipath(kPlayListBackFile).str()), ec);
    SendSiteMessages(messages_, false);
}

void TSATreeList::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_PAGE_SIZED:
        OnSized(currentParam);
        return;
    case zul::site::SM_ATREELIST_COMMAND:
        OnCommand(currentParam);
        return;
    default:
        TIControl::ProcessSiteMessage();
        return;
    }
}

void TSATreeList::OnSized(LPARAM previous) {
    const int previousWidth = LOWORD(previous), previousHeight = HIWORD(previous);
    const int width = Width() + page->Width() - previousWidth;
    const int height = Height() + page->Height() - previousHeight;
    SetBounds(Left(), Top(), width, height);
    if (SharedPListPane && !firstShow_)
        SetWindowPos(SharedPListPane->GetHandle(), nullptr, 0, 0, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    CopyPageBackground(false);
    SaveControl();
}

void TSATreeList::OnCommand(LPARAM command) {
    if (!SharedPListPane) return;
    TPListView* list = SharedPListPane->ListView();
    if (command == kSelectAll) {
        if (list) list->SelectAll();
        return;
    }
    // The tree's commands act on its selection.
    TPListTreeEdit* edit = SharedPListPane->Edit();
    TPListTree* tree = SharedPListPane->Tree();
    if (!edit || !tree) return;
    if (command == kLoad) {
        edit->LoadShownList([list] {
            if (list) list->SelectAll();
        });
        return;
    }
    edit->state.node = TreeView_GetSelection(tree->Handle());
    edit->state.source = 0;
    (void)edit->RunCommand(static_cast<int>(command));
}

extern "C" TIControl* _Create_ATreeList(TISitePage* page, TIStringParams& params) {
    return new TSATreeList(page, params);
}

namespace zul::library {
int KeepTreeListFactory() {
    volatile TControlFactory factory = &_Create_ATreeList;
    return factory != nullptr ? 1 : 0;
}
} // namespace zul::library

#include "library/atree_list_win.h"

#include "core/app_frame_win.h"
#include "library/plist_pane_win.h"
#include "site/site_page_win.h"

namespace {

// SM_ATREELIST_COMMAND number 8 is the element list's; the others are the
// library tree's commands.
constexpr LPARAM kSelectAll = 8;

} // namespace

TSATreeList::TSATreeList(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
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

TSATreeList::~TSATreeList() {
    if (!SharedPListPane || firstShow_) return;
    if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
    SharedPListPane->Hide();
    if (BackWindowHandle && IsWindow(BackWindowHandle)) SharedPListPane->SetParentWindow(BackWindowHandle);
    SharedPListPane->OnLayoutChange = nullptr;
}

void TSATreeList::ShowImage() {
    if (!firstShow_) return;
    firstShow_ = false;
    HandleNeeded();
    if (!SharedPListPane) return;
    SharedPListPane->SetParentWindow(GetHandle());
    SharedPListPane->SetBounds(0, 0, Width(), Height());
    SharedPListPane->Show();
    SharedPListPane->OnLayoutChange = [this] { Invalidate(); };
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

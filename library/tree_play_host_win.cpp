#include "library/tree_play_host_win.h"

#include "core/main_thread_win.h"
#include "library/plist_tree_win.h"
#include "playlist/plist.h"

#include <string>
#include <utility>

TreePlayHost::TreePlayHost(HWND callWindow, std::function<TPListTree*()> tree)
    : callWindow_(callWindow), tree_(std::move(tree)) {}

bool TreePlayHost::WithTree(const std::function<void(zul::audio::PlayTree&)>& f) {
    bool ran = false;
    std::function<void()> body = [&] {
        TPListTree* tree = current_ ? current_ : (tree_ ? tree_() : nullptr);
        if (!tree || !tree->Handle()) return;
        TPListTree* outer = current_;
        current_ = tree;
        try {
            f(*tree);
        } catch (...) {
            current_ = outer;
            throw;
        }
        current_ = outer;
        ran = true;
    };
    if (!callWindow_ || !IsWindow(callWindow_)) return false;
    if (GetWindowThreadProcessId(callWindow_, nullptr) == GetCurrentThreadId()) {
        body();
        return ran;
    }
    // A window destroyed while the call waits ends the send without running it.
    TRunVCL1 run(
        [](void* d) {
            (*static_cast<std::function<void()>*>(d))();
            return 0;
        },
        &body, callWindow_);
    (void)run.RunInMainThread();
    return ran;
}

TPListElem TreePlayHost::ElementOf(zul::audio::PlayNode node) {
    TPListElem e;
    if (!current_) return e;
    const HTREEITEM item = TPListTree::Item(node);
    e.Name = current_->Text(item);
    // Another user's element: the address its node carries.
    if (current_->IsNetworkNode(item) == 1)
        if (const TNetNodeData* data = current_->NetData(item)) e.Path = data->address;
    const std::string path = current_->GetNodePath(item);
    const std::size_t cut = path.rfind('\\');
    e.ListPath = cut == std::string::npos ? std::string() : path.substr(0, cut);
    return e;
}

std::string TreePlayHost::NodePath(zul::audio::PlayNode node) {
    return current_ ? current_->GetNodePath(TPListTree::Item(node)) : std::string();
}

void TreePlayHost::PlayingNodeChanged() {
    if (current_) current_->UpdatePlayingNode();
}

void TreePlayHost::ElementPlayed(zul::audio::PlayNode node, const std::string& newName, std::int32_t lengthMs,
                                 bool network) {
    if (current_) current_->ElementPlayed(TPListTree::Item(node), newName, lengthMs, network);
}

void TreePlayHost::EnsureSpecialLists() {
    if (!current_) return;
    if (!current_->LibraryRoot()) current_->InitView();
    (void)TPList().EnsureFavoritesLists(current_);
}

zul::audio::PlayNode TreePlayHost::NodeOfPath(const std::string& path) {
    return current_ ? TPListTree::Ref(current_->FindNodeByPath(path)) : 0;
}

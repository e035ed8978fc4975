#include "audio/plugin_install_win.h"

#include <shlobj.h>

#include <memory>
#include <utility>
#include <vector>

#include "audio/plugins_manager_win.h"
#include "audio/plugins_window_win.h"
#include "core/app_frame_win.h"
#include "core/folder_box_win.h"
#include "core/message_form_win.h"

namespace {

constexpr const char* kTypes[] = {"Input", "Output", "Visualization", "DSP", "General"};

PluginFolderPicker& Picker() {
    static PluginFolderPicker picker;
    return picker;
}

} // namespace

void SetPluginFolderPicker(PluginFolderPicker picker) {
    Picker() = std::move(picker);
}

TPlugInst::TPlugInst(vcl::TForm* owner, TPluginsManager* manager)
    : vcl::TForm(owner), ListBox1(this), SelectAll(this), Deselect(this), TypesList(this), Info(this),
      Install(this), CloseButton(this), manager_(manager) {
    windowClassName = "TPlugInst";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Plugins Manager");
    SetClientSize(278, 297);
    ListBox1.multiSelect = true;
    ListBox1.SetBounds(16, 16, 145, 265);
    ListBox1.SetTabOrder(0);
    const struct {
        vcl::TButton& button;
        int top;
        const char* text;
        void (TPlugInst::*click)();
    } buttons[] = {{SelectAll, 24, "&Select All", &TPlugInst::SelectAllClick},
                   {Deselect, 56, "&Delect All", &TPlugInst::DeselectClick},
                   {Info, 195, "&Info", &TPlugInst::InfoClick},
                   {Install, 226, "Insta&ll", &TPlugInst::InstallClick},
                   {CloseButton, 257, "&Close", &TPlugInst::CloseButtonClick}};
    int order = 1;
    for (const auto& b : buttons) {
        b.button.SetBounds(176, b.top, 90, 25);
        b.button.SetText(b.text);
        b.button.SetVisible(true);
        b.button.SetTabOrder(order++);
        b.button.onClick = [this, click = b.click] { (this->*click)(); };
        if (&b.button == &Deselect) {
            TypesList.SetBounds(176, 96, 90, 73);
            TypesList.SetTabOrder(order++);
        }
    }
    for (const char* type : kTypes)
        TypesList.AddItem(type);
    TypesList.onClickCheck = [this] { TypesListClickCheck(); };
    SetActiveControl(&ListBox1);

    // The general-purpose plug-ins of the folder start at once, under the
    // Winamp imitation window; then every type is registered and listed.
    if (manager_) {
        manager_->FindPlugins(manager_->GetPluginPath(), "gen_*.dll");
        manager_->LoadPlugins();
    }
    for (int i = 0; i < TypesList.Count(); ++i)
        TypesList.SetChecked(i, true);
    FillList();
}

void TPlugInst::DoShow() {
    if (IAppRegistry* registry = zul::AppRegistry()) registry->AddDialogWindow(GetHandle());
}

void TPlugInst::DoClose() {
    if (IAppRegistry* registry = zul::AppRegistry()) registry->RemoveDialogWindow(GetHandle());
}

void TPlugInst::FillList() {
    ListBox1.Clear();
    if (!manager_) return;
    for (int i = 0; i < TypesList.Count(); ++i) {
        if (!TypesList.Checked(i)) continue;
        std::vector<std::string> names;
        manager_->GetList(TypesList.Item(i), &names, nullptr);
        for (const std::string& name : names)
            ListBox1.AddItem(name);
    }
}

void TPlugInst::TypesListClickCheck() {
    FillList();
}

void TPlugInst::Busy(vcl::TButton& button, const std::function<void()>& work) {
    // The hourglass shows over the button and the form while they wait: the
    // work runs here, so no message moves the cursor back before it ends.
    const HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    (void)button;
    const HWND form = HandleAllocated() ? GetHandle() : nullptr;
    if (form) EnableWindow(form, FALSE);
    work();
    if (form) EnableWindow(form, TRUE);
    SetCursor(before ? before : LoadCursor(nullptr, IDC_ARROW));
}

void TPlugInst::SelectAllClick() {
    Busy(SelectAll, [this] {
        for (int i = 0; i < ListBox1.Count(); ++i)
            ListBox1.SetSelected(i, true);
    });
}

void TPlugInst::DeselectClick() {
    Busy(Deselect, [this] {
        for (int i = 0; i < ListBox1.Count(); ++i)
            ListBox1.SetSelected(i, false);
    });
}

void TPlugInst::InfoClick() {
    if (!manager_ || ListBox1.Count() == 0) return;
    for (int i = 0; i < ListBox1.Count(); ++i) {
        if (!ListBox1.Selected(i)) continue;
        manager_->About("", ListBox1.Item(i), "", GetHandle());
        return;
    }
}

void TPlugInst::InstallClick() {
    Busy(Install, [this] {
        for (int i = 0; i < ListBox1.Count(); ++i) {
            if (!ListBox1.Selected(i)) continue;
            Installed = 1;
            std::string folder = PluginsManagerWindow ? PluginsManagerWindow->GetWinampPluginDir() : "";
            if (folder.empty() && PluginsManagerWindow) folder = PluginsManagerWindow->OwnPluginDir();
            if (folder.empty()) continue;
            if (folder.back() != '\\') folder += '\\';
            // Every missing parent folder too; one that exists already is fine.
            (void)SHCreateDirectoryExA(nullptr, folder.substr(0, folder.size() - 1).c_str(), nullptr);
            const std::string source = manager_ ? manager_->GetPathByName(ListBox1.Item(i)) : "";
            if (source.empty()) continue;
            // A copy that fails is passed over; the next one is tried.
            (void)CopyFileA(source.c_str(), (folder + ListBox1.Item(i)).c_str(), FALSE);
        }
    });
    (void)MainMessageBoxNum(0, 1012, 80, -1);
}

void TPlugInst::CloseButtonClick() {
    CloseButton.modalResult = Installed;
    SetModalResult(Installed);
    Close();
}

void TPluginsManagerWindow::BrowseAndInstall(vcl::TForm* owner, HWND parentWindow) {
    static constexpr char kTitle[] = "Select Plugin(s) Directory";
    std::string folder;
    if (Picker()) {
        if (!Picker()(parentWindow, kTitle, folder)) return;
    } else if (const auto picked = PickFolder(parentWindow, kTitle)) {
        folder = *picked;
    } else {
        return;
    }
    auto manager = std::make_unique<TPluginsManager>(folder, folder, folder, "0", GetHandle());
    auto dialog = std::make_unique<TPlugInst>(owner, manager.get());
    (void)dialog->ShowModal();
    const int installed = dialog->Installed;
    manager.reset();
    dialog.reset();
    if (installed == 1) (void)MainMessageBoxNum(0, 1013, 80, -1);
}

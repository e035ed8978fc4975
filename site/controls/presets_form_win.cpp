#include "site/controls/presets_form_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include "core/app_frame_win.h"
#include "core/input_box_win.h"
#include "core/message_form_win.h"
#include "site/sfx_messages.h"

namespace {

std::function<std::optional<std::string>(bool)>& FileAnswer() {
    static std::function<std::optional<std::string>(bool)> answer;
    return answer;
}

// The record being sent to the target window, while a send is under way.
struct Activation {
    bool sending = false;
    WPARAM record = 0;
};
Activation& CurrentActivation() {
    static Activation a;
    return a;
}

constexpr char kFilter[] = "SFX Presets (*.prs)\0*.prs\0All Files (*.*)\0*.*\0";

} // namespace

// ------------------------------------------------------------------ list

TPresetsListView::TPresetsListView(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
}

void TPresetsListView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_LISTVIEWA;
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | WS_BORDER | LVS_LIST | LVS_SHOWSELALWAYS;
    p.exStyle = WS_EX_CLIENTEDGE;
}

void TPresetsListView::Fill(const std::vector<zul::sfx::PresetItem>& items) {
    HWND h = GetHandle();
    ListView_DeleteAllItems(h);
    for (std::size_t i = 0; i < items.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(items[i].caption.c_str());
        (void)SendMessageA(h, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

int TPresetsListView::Count() {
    return ListView_GetItemCount(GetHandle());
}

std::vector<int> TPresetsListView::Selected() {
    std::vector<int> out;
    for (int i = ListView_GetNextItem(GetHandle(), -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(GetHandle(), i, LVNI_SELECTED))
        out.push_back(i);
    return out;
}

void TPresetsListView::Select(int index, bool on) {
    ListView_SetItemState(GetHandle(), index, on ? LVIS_SELECTED | LVIS_FOCUSED : 0,
                          LVIS_SELECTED | LVIS_FOCUSED);
}

void TPresetsBevel::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "STATIC";
    p.systemClass = true;
    p.style = WS_CHILD | SS_ETCHEDFRAME;
}

// ------------------------------------------------------------------ form

TPresetsForm* PresetsForm = nullptr;

bool TPresetsForm::IsActivating(WPARAM wParam) {
    const Activation& a = CurrentActivation();
    return a.sending && a.record == wParam;
}

void TPresetsForm::SetFileDialogAnswer(std::function<std::optional<std::string>(bool)> answer) {
    FileAnswer() = std::move(answer);
}

TPresetsForm::TPresetsForm(vcl::TForm* owner, std::string presetsFile)
    : vcl::TForm(owner), Bevel1(this), PresetsList(this), ActivateBtn(this), StoreBtn(this), DeleteBtn(this),
      ImportBtn(this), ExportBtn(this), CloseBtn(this), list_(std::move(presetsFile)) {
    windowClassName = "TPresetsForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Presets");
    SetClientSize(282, 315);
    PresetsList.SetBounds(8, 8, 177, 299);
    PresetsList.SetTabOrder(0);
    PresetsList.Show();
    Bevel1.SetBounds(192, 8, 82, 299);
    Bevel1.Show();
    struct Layout {
        vcl::TButton& button;
        const char* caption;
        int top;
        void (TPresetsForm::*handler)();
    };
    const Layout buttons[] = {
        {ActivateBtn, "&Activate", 16, &TPresetsForm::ActivateBtnClick},
        {StoreBtn, "&Save", 48, &TPresetsForm::StoreBtnClick},
        {DeleteBtn, "&Delete", 80, &TPresetsForm::DeleteBtnClick},
        {ImportBtn, "&Import", 128, &TPresetsForm::ImportBtnClick},
        {ExportBtn, "&Export", 160, &TPresetsForm::ExportBtnClick},
        {CloseBtn, "&Close", 274, &TPresetsForm::CloseBtnClick},
    };
    int order = 1;
    for (const Layout& b : buttons) {
        b.button.SetBounds(200, b.top, 66, 25);
        b.button.SetText(b.caption);
        b.button.SetTabOrder(order++);
        b.button.onClick = [this, h = b.handler] { (this->*h)(); };
        b.button.Show();
    }
    ActivateBtn.isDefault = true;
    SetActiveControl(&PresetsList);
    if (!PresetsForm) PresetsForm = this;
}

TPresetsForm::~TPresetsForm() {
    if (PresetsForm == this) PresetsForm = nullptr;
}

void TPresetsForm::Refill() {
    PresetsList.Fill(list_.Items());
}

void TPresetsForm::SetCurrentParams(const std::string& record, HWND target) {
    list_.SetCurrentParams(record);
    target_ = target;
    Refill();
}

void TPresetsForm::DoShow() {
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(GetHandle());
}

void TPresetsForm::DoClose() {
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(GetHandle());
}

void TPresetsForm::ActivateBtnClick() {
    const std::vector<int> selected = PresetsList.Selected();
    if (!selected.empty() && target_) {
        std::optional<std::string> record;
        if (list_.Activate(selected.front(), record)) {
            const WPARAM w = record ? reinterpret_cast<WPARAM>(&*record) : WPARAM{0};
            Activation& a = CurrentActivation();
            const Activation outer = a;
            a = {true, w};
            (void)SendMessageA(target_, WM_SFX_PRESET_ACTIVATED, w, 0);
            a = outer;
        }
    }
    PresetsList.SetFocus();
}

void TPresetsForm::StoreBtnClick() {
    if (list_.CanStore()) {
        const std::vector<int> selected = PresetsList.Selected();
        std::string name = selected.empty()
                               ? std::string()
                               : list_.Items()[static_cast<std::size_t>(selected.front())].caption;
        if (ZulInputQuery("Store", "Set saved preset name:", name)) {
            const auto stored = list_.Store(name, [this] {
                TMessageForm box(this);
                return box.ShowText("Presets", "Overwrite existing present?",
                                    MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
            });
            if (stored == zul::sfx::SfxPresetList::StoreResult::Stored) Refill();
        }
    }
    PresetsList.SetFocus();
}

void TPresetsForm::DeleteBtnClick() {
    list_.Delete(PresetsList.Selected());
    Refill();
    PresetsList.SetFocus();
}

std::optional<std::string> TPresetsForm::AskFile(bool save) {
    if (FileAnswer()) return FileAnswer()(save);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = "prs";
    ofn.lpstrTitle = save ? "SFX Presets Save Dialog" : "SFX Presets Open Dialog";
    ofn.Flags = OFN_HIDEREADONLY | (save ? 0 : OFN_FILEMUSTEXIST);
    const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (!ok) return std::nullopt;
    return std::string(file);
}

void TPresetsForm::ImportBtnClick() {
    if (const auto file = AskFile(false)) {
        (void)list_.Import(*file);
        Refill();
    }
    PresetsList.SetFocus();
}

void TPresetsForm::ExportBtnClick() {
    const std::vector<int> selected = PresetsList.Selected();
    if (!selected.empty())
        if (const auto file = AskFile(true)) (void)list_.Export(selected, *file);
    PresetsList.SetFocus();
}

LRESULT TPresetsForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && PresetsList.HandleAllocated() && hdr->hwndFrom == PresetsList.GetHandle()) {
            if (hdr->code == NM_DBLCLK) {
                ActivateBtnClick();
                return 0;
            }
            if (hdr->code == LVN_KEYDOWN &&
                reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
                DeleteBtnClick();
                return 0;
            }
        }
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

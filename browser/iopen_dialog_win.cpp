#include "browser/iopen_dialog_win.h"

#include "browser/open_names.h"

#include <commdlg.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kFileNameChars = 20480;
// Sent by some shells to a hook panel; nothing to do for it.
constexpr UINT kShellPanelNotice = 45468;

// The panel's template as the resource would hold it, for a module without
// the resource: a static placeholder for the system's controls and the two
// buttons, in "MS Sans Serif" 8.
class PanelTemplate {
  public:
    PanelTemplate() {
        Dword(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT);
        Dword(0);
        Word(3);
        Words({0, 0, 287, 69});
        Word(0); // no menu
        Word(0); // default class
        Text("");
        Word(8);
        Text("MS Sans Serif");
        Item(SS_LEFT | WS_CHILD | WS_GROUP, 4, 4, 280, 44, TIOpenDialog::kPlaceholder, 0x0082, "");
        Item(BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 52, 48, 158, 14,
             TIOpenDialog::kBrowserButton, 0x0080, "ZUL &Internet Browser...");
        Item(BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 226, 48, 50, 14,
             TIOpenDialog::kDirectoryButton, 0x0080, "&Directory...");
        // A fixed block: its handle is its address, which both ways of
        // reading a template handle (locked or taken as a resource) accept.
        block_ = GlobalAlloc(GMEM_FIXED, bytes_.size() * sizeof(WORD));
        if (block_) std::memcpy(block_, bytes_.data(), bytes_.size() * sizeof(WORD));
    }
    ~PanelTemplate() {
        if (block_) GlobalFree(block_);
    }
    PanelTemplate(const PanelTemplate&) = delete;
    PanelTemplate& operator=(const PanelTemplate&) = delete;
    [[nodiscard]] HGLOBAL Handle() const { return block_; }

  private:
    void Word(WORD w) { bytes_.push_back(w); }
    void Words(std::initializer_list<WORD> ws) { bytes_.insert(bytes_.end(), ws); }
    void Dword(DWORD d) { Words({LOWORD(d), HIWORD(d)}); }
    void Text(const char* s) {
        for (; *s; ++s)
            Word(static_cast<unsigned char>(*s));
        Word(0);
    }
    void Item(DWORD style, WORD x, WORD y, WORD cx, WORD cy, WORD id, WORD atom, const char* text) {
        if (bytes_.size() % 2) Word(0); // items start on a DWORD boundary
        Dword(style);
        Dword(0);
        Words({x, y, cx, cy, id, 0xFFFF, atom});
        Text(text);
        Word(0); // no creation data
    }
    std::vector<WORD> bytes_;
    HGLOBAL block_ = nullptr;
};

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

void MoveToBottomRight(HWND panel) {
    RECT client{};
    GetClientRect(panel, &client);
    const int w = client.right, h = client.bottom;
    const HWND browser = GetDlgItem(panel, TIOpenDialog::kBrowserButton);
    const HWND directory = GetDlgItem(panel, TIOpenDialog::kDirectoryButton);
    RECT b{}, d{};
    GetWindowRect(browser, &b);
    GetWindowRect(directory, &d);
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    SetWindowPos(browser, nullptr, w - (bw + dw + 34), h - bh - 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(directory, nullptr, w - (dw + 17), h - dh - 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace

TIOpenDialog::TIOpenDialog(HWND owner) : owner_(owner) {}

void TIOpenDialog::SetTemplateId(int id) {
    TemplateId = id;
    UpdateTemplateFlags();
}

void TIOpenDialog::SetTemplateName(const char* name) {
    TemplateName = name;
    UpdateTemplateFlags();
}

void TIOpenDialog::UpdateTemplateFlags() {
    if (TemplateId != 0 || !TemplateName.IsEmpty())
        Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    else
        Flags &= ~static_cast<DWORD>(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
}

UINT_PTR CALLBACK TIOpenDialog::HookProc(HWND panel, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TIOpenDialog*>(GetWindowLongPtrA(panel, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        self = reinterpret_cast<TIOpenDialog*>(reinterpret_cast<const OPENFILENAMEA*>(lParam)->lCustData);
        SetWindowLongPtrA(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        MoveToBottomRight(panel);
        // Test seam: with the modal answer set, the file dialog closes itself.
        const char* modalAnswer = std::getenv("ZUL_MODAL_ANSWER");
        if (modalAnswer && *modalAnswer) PostMessageA(GetParent(panel), WM_CLOSE, 0, 0);
        return 1;
    }
    case WM_COMMAND:
        if (self && HIWORD(wParam) == BN_CLICKED &&
            (LOWORD(wParam) == kBrowserButton || LOWORD(wParam) == kDirectoryButton)) {
            self->ResultCode = LOWORD(wParam) == kBrowserButton ? kToBrowser : kToDirectory;
            PostMessageA(GetParent(panel), WM_CLOSE, 0, 0);
        }
        return 1;
    case WM_NOTIFY:
        if (self && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_FILEOK)
            self->ResultCode = kFilesChosen;
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(panel, &ps);
        EndPaint(panel, &ps);
        return 1;
    }
    case WM_SIZE:
        // The system may widen the panel to its dialog after WM_INITDIALOG;
        // the buttons stay at its bottom right.
        MoveToBottomRight(panel);
        return 1;
    case WM_NCPAINT:
    case kShellPanelNotice:
    case WM_SHOWWINDOW:
        return 1;
    default:
        return 0;
    }
}

bool TIOpenDialog::Execute() {
    ResultCode = kCancelled;
    std::string buffer(kFileNameChars, '\0');
    const std::string filter = zul::browser::DialogFilter(Filter.c_str());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.hInstance = ThisModule();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kFileNameChars;
    ofn.lpstrInitialDir = InitialDir.IsEmpty() ? nullptr : InitialDir.c_str();
    ofn.lpstrTitle = Title.c_str();
    ofn.Flags = Flags;
    ofn.lpstrDefExt = DefaultExt.IsEmpty() ? nullptr : DefaultExt.c_str();
    ofn.lCustData = reinterpret_cast<LPARAM>(this);
    ofn.lpfnHook = &HookProc;
    PanelTemplate panel;
    if (!TemplateName.IsEmpty()) {
        ofn.lpTemplateName = TemplateName.c_str();
    } else if (TemplateId != 0) {
        ofn.lpTemplateName = MAKEINTRESOURCEA(TemplateId);
        // The panel of our own when the module does not carry it.
        if (TemplateId == kPanelTemplate && !FindResourceA(ofn.hInstance, ofn.lpTemplateName, RT_DIALOG) &&
            panel.Handle()) {
            ofn.Flags = (ofn.Flags & ~static_cast<DWORD>(OFN_ENABLETEMPLATE)) | OFN_ENABLETEMPLATEHANDLE;
            ofn.hInstance = static_cast<HINSTANCE>(panel.Handle());
        }
    }
    if (!GetOpenFileNameA(&ofn)) {
        (void)CommDlgExtendedError();
        if (ResultCode == kFilesChosen) ResultCode = kCancelled;
        return false;
    }
    ResultCode = kFilesChosen;
    Files.Clear();
    FileName = "";
    const std::vector<std::string> chosen = (Flags & OFN_ALLOWMULTISELECT)
                                                ? zul::browser::ChosenFiles(buffer)
                                                : std::vector<std::string>{buffer.c_str()};
    for (const std::string& f : chosen)
        Files.AddText(f.c_str());
    if (!chosen.empty()) FileName = chosen.front().c_str();
    return true;
}

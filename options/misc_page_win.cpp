// The Miscellaneous page of the Options dialog (P13): program-wide switches,
// the player's taskbar and tray presence with its tray icon, the process
// priority and when file titles are read. Several take effect on Apply
// through the player, the playlist pane, the application shell and the
// desktop hook.
#include "options/preferences_win.h"

#include "audio/audio_player_win.h"
#include "core/options.h"
#include "library/plist_pane_win.h"
#include "library/plist_view_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <stdexcept>

namespace {

PreferencesShell* Shell() {
    return GetPreferencesHooks().appShell ? GetPreferencesHooks().appShell() : nullptr;
}

// A whole-file icon extraction: null for none (ExtractIcon answers 1 for a
// file that is no program, library or icon).
HICON FileIcon(const std::string& path, int index) {
    HICON icon = ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), static_cast<UINT>(index));
    return reinterpret_cast<UINT_PTR>(icon) > 1 ? icon : nullptr;
}

int FileIconCount(const std::string& path) {
    const auto count = reinterpret_cast<UINT_PTR>(
        ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), static_cast<UINT>(-1)));
    return static_cast<int>(count & 0xFFFF);
}

} // namespace

void TMiscPagePanel::CreateWnd() {
    vcl::TPanel::CreateWnd();
    trackBar = CreateWindowExA(0, TRACKBAR_CLASSA, "",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS | TBS_BOTH, 246,
                               162, 28, 62, handle_, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!trackBar) return;
    SendMessageA(trackBar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 2));
    SendMessageA(trackBar, TBM_SETPAGESIZE, 0, 1);
    SendMessageA(trackBar, TBM_SETPOS, TRUE, position_);
}

int TMiscPagePanel::Position() const {
    return trackBar ? static_cast<int>(SendMessageA(trackBar, TBM_GETPOS, 0, 0)) : position_;
}

void TMiscPagePanel::SetPosition(int position) {
    position_ = position;
    if (trackBar) SendMessageA(trackBar, TBM_SETPOS, TRUE, position);
}

LRESULT TMiscPagePanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_VSCROLL && trackBar && reinterpret_cast<HWND>(lParam) == trackBar) {
        if (onTrack) onTrack();
        return 0;
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

TIconView::~TIconView() {
    if (icon_) DestroyIcon(icon_);
}

void TIconView::SetIcon(HICON icon) {
    if (icon_) DestroyIcon(icon_);
    icon_ = icon;
    Invalidate();
}

void TIconView::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    if (icon_) DrawIconEx(dc, (r.right - 32) / 2, (r.bottom - 32) / 2, icon_, 32, 32, 0, nullptr, DI_NORMAL);
}

void TIPrefRes::MakeMiscellaneousPage() {
    auto* page = static_cast<TMiscPagePanel*>(Panel(13));
    struct Box {
        TClickCheckBox* box;
        const char* caption;
        const char* name;
    };
    const Box boxes[] = {
        {&ShowSplashCheckBox, "&Show splash screen at startup", "ShowSplashCheckBox"},
        {&PlayButtonsAtWindowCaptionCheckBox, "Playback buttons at &window's caption",
         "PlayButtonsAtWindowCaptionCheckBox"},
        {&DisplayTooltipsCheckBox, "&Display tooltips ", "DisplayTooltipsCheckBox"},
        {&UnderscoreToSpaceCheckBox, "Convert &underscores to spaces in titles", "UnderscoreToSpaceCheckBox"},
        {&SpaceFrom20CheckBox, "Convert %&20 to spaces in titles", "SpaceFrom20CheckBox"},
        {&ShowPlayTimeatTaskbarCheck, "Show play ti&me in the Windows taskbar", "ShowPlayTimeatTaskbarCheck"},
        {&ScrollTitleatTaskbarCheckBox, "Scr&oll song title in the Windows taskbar",
         "ScrollTitleatTaskbarCheckBox"},
        {&ShowPlayLengthPlaylistCheckBox, "Show play length of &files in playlist",
         "ShowPlayLengthPlaylistCheckBox"},
        {&ShowPLwithDescr, "Show pl&aylist name in song title", "ShowPLwithDescr"},
        {&MultipleInstanceCheckBox, "&Allow multiple instances", "MultipleInstanceCheckBox"},
        {&SortOnLoadCheckBox, "Sor&t files on load", "SortOnLoadCheckBox"},
        {&AlwaysOnTopCheckBox, "Alwa&ys on top", "AlwaysOnTopCheckBox"},
    };
    int y = 2;
    for (const Box& b : boxes) {
        Place(*b.box, page, 8, y, 228, 17);
        b.box->SetText(b.caption);
        named_.emplace_back(b.name, b.box);
        miscMarks.emplace_back(b.box, 0);
        y += 18;
    }
    for (std::size_t i = 0; i < miscMarks.size(); ++i)
        miscMarks[i].first->onClick = Guard([this, i] { Mark(miscMarks[i].second); });

    PageLabel(page, "Show in:", 240, 4);
    Place(ShowInTaskbar, page, 240, 20, 118, 17);
    ShowInTaskbar.SetText("Tas&kbar");
    Place(ShowInSystray, page, 240, 38, 118, 17);
    ShowInSystray.SetText("Syst&em tray");
    miscMarks.emplace_back(&ShowInTaskbar, 0);
    miscMarks.emplace_back(&ShowInSystray, 0);
    for (std::size_t i = miscMarks.size() - 2; i < miscMarks.size(); ++i)
        miscMarks[i].first->onClick = Guard([this, i] { Mark(miscMarks[i].second); });

    PageLabel(page, "System tray &icon", 240, 60);
    Place(SystemTrayIconLibPathEdit, page, 240, 76, 90, 21);
    Place(SystemTrayLibBrowseButton, page, 334, 76, 24, 21);
    SystemTrayLibBrowseButton.SetText("...");
    Place(SystrayIconImage, page, 240, 100, 40, 40);
    Place(SystrayIconLeft, page, 286, 110, 28, 22);
    SystrayIconLeft.SetText("<");
    Place(SystrayIconRight, page, 318, 110, 28, 22);
    SystrayIconRight.SetText(">");
    SystemTrayIconLibPathEdit.onChange = Guard([this] { Mark(SystemTrayIconLibPathEditTag); });
    SystemTrayLibBrowseButton.onClick = Guard([this] {
        std::string file;
        if (!ChooseIconFile(file)) return;
        SetIconLibrary(file, 0);
        Mark(SystemTrayIconLibPathEditTag);
    });
    SystrayIconLeft.onClick = Guard([this] {
        StepIcon(-1, SystemTrayIconLibPathEdit, SystrayIconImage, SystrayIconLeft, SystrayIconRight);
        Mark(SystemTrayIconLibPathEditTag);
    });
    SystrayIconRight.onClick = Guard([this] {
        StepIcon(+1, SystemTrayIconLibPathEdit, SystrayIconImage, SystrayIconLeft, SystrayIconRight);
        Mark(SystemTrayIconLibPathEditTag);
    });

    PageGroup(page, " Process priority  ", 240, 146, 118, 82);
    page->onTrack = Guard([this] { ProcessTrackBarChange(); });
    LOGFONTA font{};
    font.lfHeight = -11;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    plainFont_ = CreateFontIndirectA(&font);
    font.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirectA(&font);
    const std::pair<vcl::TButton*, const char*> priorities[] = {{&ProcessRealTimeButton, "&Realtime"},
                                                                {&ProcessHighButton, "&High"},
                                                                {&ProcessNormalButton, "&Normal"}};
    for (int i = 0; i < 3; ++i) {
        vcl::TButton& button = *priorities[i].first;
        Place(button, page, 276, 162 + i * 21, 76, 20);
        button.SetText(priorities[i].second);
        button.onClick = Guard([this, i] { SetProcessTrackBarPosition(i); });
    }

    // A label over the choices: a group box around them would paint over them.
    PageLabel(page, "Read file &titles on:", 8, 224);
    Place(ReadFileTitlesGroup, page, 8, 240, 200, 30);
    ReadFileTitlesGroup.Show();
    ReadFileTitlesGroup.onClick = Guard([this] { Mark(ReadFileTitlesGroupTag); });
    named_.insert(named_.end(), {{"ShowInTaskbar", &ShowInTaskbar},
                                 {"ShowInSystray", &ShowInSystray},
                                 {"SystemTrayIconLibPathEdit", &SystemTrayIconLibPathEdit},
                                 {"SystemTrayLibBrowseButton", &SystemTrayLibBrowseButton},
                                 {"ProcessRealTimeButton", &ProcessRealTimeButton},
                                 {"ProcessHighButton", &ProcessHighButton},
                                 {"ProcessNormalButton", &ProcessNormalButton},
                                 {"ReadFileTitlesGroup", &ReadFileTitlesGroup}});
}

int TIPrefRes::ProcessTrackBarPosition() const {
    return static_cast<const TMiscPagePanel*>(panels_.at(12).get())->Position();
}

void TIPrefRes::SetProcessTrackBarPosition(int position) {
    static_cast<TMiscPagePanel*>(Panel(13))->SetPosition(position);
    // A position set by the program sends no notification of its own.
    ProcessTrackBarChange();
}

void TIPrefRes::ProcessTrackBarChange() {
    ShowPriorityButtons();
    Mark(ProcessTrackBarTag);
}

void TIPrefRes::ShowPriorityButtons() {
    const int position = ProcessTrackBarPosition();
    vcl::TButton* buttons[] = {&ProcessRealTimeButton, &ProcessHighButton, &ProcessNormalButton};
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i]->HandleAllocated()) continue;
        SendMessageA(buttons[i]->GetHandle(), WM_SETFONT,
                     reinterpret_cast<WPARAM>(i == position ? boldFont_ : plainFont_), TRUE);
    }
}

void TIPrefRes::SetIconLibrary(const std::string& path, int index) {
    SystemTrayIconLibPathEdit.SetText(path);
    ShowIconOf(path, index, SystrayIconImage, SystrayIconLeft, SystrayIconRight);
}

void TIPrefRes::ShowIconOf(const std::string& file, int index, TIconView& picture, vcl::TButton& left,
                           vcl::TButton& right) {
    picture.SetIcon(nullptr);
    picture.Tag = 0;
    EnableWindow(left.GetHandle(), FALSE);
    EnableWindow(right.GetHandle(), FALSE);
    if (file.empty()) return;
    const int count = FileIconCount(file);
    // A stored index the file no longer reaches shows nothing rather than
    // arrows that lead nowhere.
    if (count <= 0 || index < 0 || index >= count) return;
    picture.SetIcon(FileIcon(file, index));
    picture.Tag = index * 65536 + count;
    EnableWindow(left.GetHandle(), index != 0 ? TRUE : FALSE);
    EnableWindow(right.GetHandle(), count != index + 1 ? TRUE : FALSE);
}

bool TIPrefRes::ChooseIconFile(std::string& file) {
    char name[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFilter =
        "All Icon Files\0*.EXE;*.DLL;*.ICO;*.ICL\0Programs (*.exe)\0*.EXE\0Libraries (*.dll)\0*.DLL\0"
        "Icons (*.ico)\0*.ICO\0Icon Libraries (*.icl)\0*.ICL\0All Files\0*.*\0";
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn)) return false;
    file = name;
    return true;
}

void TIPrefRes::StepIcon(int step, vcl::TEdit& pathEdit, TIconView& picture, vcl::TButton& left,
                         vcl::TButton& right) {
    const int count = picture.Tag & 0xFFFF;
    const int index = (picture.Tag >> 16) + step;
    if (index < 0) return;
    HICON icon = FileIcon(pathEdit.GetText(), index);
    if (!icon) return;
    picture.SetIcon(icon);
    EnableWindow(left.GetHandle(), index != 0 ? TRUE : FALSE);
    EnableWindow(right.GetHandle(), count != index + 1 ? TRUE : FALSE);
    picture.Tag = index * 65536 + count;
}

bool TIPrefRes::LoadMiscellaneousPage() {
    if (Destroying || MiscellaneousPageLoaded) return true;
    // The windows exist once the page is shown or placed: their designed states.
    for (TClickCheckBox* off : {static_cast<TClickCheckBox*>(&MultipleInstanceCheckBox),
                                static_cast<TClickCheckBox*>(&SortOnLoadCheckBox),
                                static_cast<TClickCheckBox*>(&AlwaysOnTopCheckBox)})
        EnableWindow(off->GetHandle(), FALSE);
    SendMessageA(SystemTrayIconLibPathEdit.GetHandle(), EM_SETREADONLY, TRUE, 0);
    for (vcl::TButton* arrow : {&SystrayIconLeft, &SystrayIconRight})
        EnableWindow(arrow->GetHandle(), FALSE);
    ReadFileTitlesGroup.SetItemIndex(static_cast<int>(TIOption("OptionsSheet", "ReadFileTitles").GetReal()));
    const char* keys[] = {
        "ShowSplash",        "PlayButtonsAtWindowCaption", "DisplayTooltips", "UnderscoreToSpace",
        "SpaceFrom20",       "ShowPlayTimeAtTaskbar",      "ScrollAtTaskbar", "ShowPlayLengths",
        "ShowPLinSongTitle", "MultipleInstance",           "SortOnLoad",      "AlwaysOnTop"};
    for (std::size_t i = 0; i < std::size(keys); ++i)
        miscMarks[i].first->SetChecked(TIOption("OptionsSheet", keys[i]).GetBool());
    const std::string priority = TIOption("Program", "Priority").GetText();
    // Any other value leaves the track bar where it stands.
    if (priority == "0") SetProcessTrackBarPosition(2);
    if (priority == "1") SetProcessTrackBarPosition(1);
    if (priority == "2") SetProcessTrackBarPosition(0);
    ShowPriorityButtons();
    if (PreferencesShell* shell = Shell()) {
        const int style = shell->ShowStyle();
        ShowInTaskbar.SetChecked(style == 0 || style == 2);
        ShowInSystray.SetChecked(style == 1 || style == 2);
        SetIconLibrary(shell->IconsFile(), shell->IconNum());
    }
    MiscellaneousPageLoaded = true;
    return true;
}

bool TIPrefRes::ApplyMiscellaneousPages() {
    if (Destroying) return true;
    auto box = [this](TClickCheckBox& b) -> int& {
        for (auto& [control, tag] : miscMarks)
            if (control == &b) return tag;
        throw std::logic_error("a check box without a mark");
    };
    // Every mark goes whether or not anything could be written.
    auto step = [](int& tag, auto write) {
        if (!tag) return;
        tag = 0;
        try {
            write();
        } catch (const zul::OptionsWriteError&) {
        }
    };
    auto yesNo = [&](TClickCheckBox& b, const char* key) {
        step(box(b), [&] { TIOption("OptionsSheet", key).SetBool(b.Checked()); });
    };
    yesNo(ShowSplashCheckBox, "ShowSplash");
    step(box(PlayButtonsAtWindowCaptionCheckBox), [this] {
        const bool on = PlayButtonsAtWindowCaptionCheckBox.Checked();
        TIOption("OptionsSheet", "PlayButtonsAtWindowCaption").SetBool(on);
        if (GetPreferencesHooks().desktopHook) GetPreferencesHooks().desktopHook(on);
    });
    yesNo(DisplayTooltipsCheckBox, "DisplayTooltips");
    yesNo(UnderscoreToSpaceCheckBox, "UnderscoreToSpace");
    yesNo(SpaceFrom20CheckBox, "SpaceFrom20");
    step(box(ShowPlayTimeatTaskbarCheck), [this] {
        TIOption("OptionsSheet", "ShowPlayTimeAtTaskbar").SetBool(ShowPlayTimeatTaskbarCheck.Checked());
        if (AudioPlayer) AudioPlayer->SetShowPlayTimeAtTaskbar(ShowPlayTimeatTaskbarCheck.Checked());
    });
    step(box(ScrollTitleatTaskbarCheckBox), [this] {
        PreferencesShell* shell = Shell();
        if (!shell) return;
        TIOption("OptionsSheet", "ScrollAtTaskbar").SetBool(ScrollTitleatTaskbarCheckBox.Checked());
        shell->SetRunningCaption(ScrollTitleatTaskbarCheckBox.Checked());
    });
    step(box(ShowPlayLengthPlaylistCheckBox), [this] {
        TIOption("OptionsSheet", "ShowPlayLengths").SetBool(ShowPlayLengthPlaylistCheckBox.Checked());
        if (SharedPListPane && SharedPListPane->ListView()) SharedPListPane->ListView()->RefreshCurrent();
    });
    step(box(ShowPLwithDescr), [this] {
        TIOption("OptionsSheet", "ShowPLinSongTitle").SetBool(ShowPLwithDescr.Checked());
        if (AudioPlayer) AudioPlayer->SetShowListInSongTitle(ShowPLwithDescr.Checked());
    });
    yesNo(MultipleInstanceCheckBox, "MultipleInstance");
    yesNo(SortOnLoadCheckBox, "SortOnLoad");
    yesNo(AlwaysOnTopCheckBox, "AlwaysOnTop");
    int& taskbar = box(ShowInTaskbar);
    int& systray = box(ShowInSystray);
    if (taskbar || systray) {
        if (PreferencesShell* shell = Shell()) {
            const bool t = ShowInTaskbar.Checked(), s = ShowInSystray.Checked();
            shell->SetShowStyle(t && s ? 2 : s ? 1 : t ? 0 : 3);
        }
        taskbar = systray = 0;
    }
    step(ProcessTrackBarTag, [this] {
        const int position = ProcessTrackBarPosition();
        TIOption("Program", "Priority").SetReal(position == 0 ? 2 : position == 1 ? 1 : 0);
        ApplyProcessPriority();
    });
    step(ReadFileTitlesGroupTag,
         [this] { TIOption("OptionsSheet", "ReadFileTitles").SetReal(ReadFileTitlesGroup.ItemIndex()); });
    step(SystemTrayIconLibPathEditTag, [this] {
        PreferencesShell* shell = Shell();
        if (!shell) return;
        shell->SetIconsFile(SystemTrayIconLibPathEdit.GetText());
        shell->SetIconNum(SystrayIconImage.Tag >> 16);
    });
    ApplySoundEffectsPage();
    if (clbFileExtensionsTag || clbFileExtensionsExTag) ApplyFileTypes();
    return true;
}

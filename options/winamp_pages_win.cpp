// The Winamp plug-in pages of the Options dialog: the switch, the Winamp
// folder and the input order (P09), and one sub-panel per plug-in type on P10
// that lists the plug-ins the host has loaded, with the chosen one of the
// types that have one choice and the chosen module of visualisation and DSP
// plug-ins. The switch acts and is stored at once; the choices, the folder
// and the order wait for Apply; the plug-in buttons act at once.
#include "options/preferences_win.h"

#include "audio/audio_player_win.h"
#include "audio/player_thread_win.h"
#include "audio/plugins_window_win.h"
#include "core/folder_box_win.h"
#include "core/options.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char kSection[] = "Winamp Plugins";
constexpr int kInput = 0, kOutput = 1, kVisualization = 2, kDsp = 3, kGeneral = 4;
constexpr const char* kTypeNames[] = {"Input", "Output", "Visualization", "DSP", "General"};

void Write(const std::string& key, const std::string& text) {
    try {
        TIOption(kSection, key).SetText(text);
    } catch (const zul::OptionsWriteError&) {
        // The options file could not be saved: the value stays unwritten.
    }
}

int SelectedIndex(const vcl::TListBox& list) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Selected(i)) return i;
    return -1;
}

std::string SelectedText(const vcl::TListBox& list) {
    const int i = SelectedIndex(list);
    return i < 0 ? std::string() : list.Item(i);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void StopWinampPlayback() {
    if (!AudioPlayer || AudioPlayer->GetCurrentPlayerKind() != kKindWinamp) return;
    if (TAudioPlayerThread* thread = AudioPlayerThread) (void)thread->PostStop();
}

} // namespace

void TIPrefRes::MakeWinampPages() {
    WinPlugPanel.Hide();
    vcl::TWinControl* main = Panel(9);
    Place(UseWinampCheckBox, main, 8, 8, 220, 17);
    UseWinampCheckBox.SetText("Use &Winamp plugins");
    WinampDetectLabel1 = PageLabel(main, "Winamp", 8, 36);
    WinampDetectLabel2 = PageLabel(main, "not detected", 56, 36);
    if (HFONT bold =
            CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif")) {
        winampBoldFont_ = bold;
        SendMessageA(WinampDetectLabel2->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    }
    WinampLocationLabel = PageLabel(main, "Winamp loca&tion", 8, 60);
    Place(WinampLocationEdit, main, 8, 76, 300, 21);
    Place(WinampLocationBrowseButton, main, 312, 76, 24, 21);
    WinampLocationBrowseButton.SetText("...");
    PageLabel(main, " Use Winamp input plugins ", 8, 108);
    Place(UseInputPluginsRadioGroup, main, 8, 124, 250, 44);
    UseInputPluginsRadioGroup.Show();
    UseInputPluginsRadioGroup.SetItemIndex(1);
    UseWinampCheckBox.onClick = Guard([this] { UseWinampCheckBoxClick(); });
    WinampLocationEdit.onChange = Guard([this] { WinampLocationEditChange(); });
    WinampLocationBrowseButton.onClick = Guard([this] {
        if (const auto folder = PickFolder(GetHandle(), "Select Winamp Directory"))
            WinampLocationEdit.SetText(*folder);
    });
    UseInputPluginsRadioGroup.onClick = Guard([this] {
        Mark(UseInputPluginsRadioGroupTag);
        Mark(UseWinampCheckBoxTag);
    });

    vcl::TWinControl* sub = Panel(10);
    Shown<vcl::TPanel>* panels[] = {&_InPlugPanel, &_OutPlugPanel, &_VisPlugPanel, &_DSPPlugPanel,
                                    &_GENPlugPanel};
    vcl::TListBox* lists[] = {&InputListView, &OutputListView, &VisualizatonListView, &DSPListView,
                              &GeneralListView};
    const char* panelNames[] = {"_InPlugPanel", "_OutPlugPanel", "_VisPlugPanel", "_DSPPlugPanel",
                                "_GENPlugPanel"};
    const char* listNames[] = {"InputListView", "OutputListView", "VisualizatonListView", "DSPListView",
                               "GeneralListView"};
    for (int i = 0; i < 5; ++i) {
        WinampSubPage& page = winampPages[static_cast<std::size_t>(i)];
        page.panel = panels[i];
        page.list = lists[i];
        page.panel->bevelOuter = vcl::TBevelCut::None;
        Place(*page.panel, sub, 0, 0, 400, 300);
        Place(*page.list, page.panel, 8, 8, 236, i == kVisualization || i == kDsp ? 196 : 224);
        named_.emplace_back(panelNames[i], page.panel);
        named_.emplace_back(listNames[i], page.list);
        std::vector<const char*> captions = {"&Install", "&Uninstall", "&Configure..."};
        if (i == kInput || i == kOutput) captions.push_back("&About...");
        if (i == kVisualization) {
            captions.push_back("S&tart");
            captions.push_back("Sto&p");
        }
        int y = 8;
        for (const char* caption : captions) {
            auto button = std::make_unique<Shown<vcl::TButton>>(nullptr);
            Place(*button, page.panel, 252, y, 96, 25);
            button->SetText(caption);
            page.buttons.push_back(button.get());
            pageControls_.push_back(std::move(button));
            y += 30;
        }
        vcl::TButton& install = *page.buttons[0];
        vcl::TButton& uninstall = *page.buttons[1];
        page.configure = page.buttons[2];
        if (i == kInput || i == kOutput) page.about = page.buttons[3];
        install.onClick = Guard([this] {
            if (!PluginsManagerWindow) return;
            HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
            PluginsManagerWindow->BrowseAndInstall(this, GetHandle());
            SetCursor(cursor);
            Mark(UseWinampCheckBoxTag);
        });
        uninstall.onClick = Guard([this] {
            std::string type, description, module;
            GetSelectedWinampPlugin(type, description, module);
            if (!PluginsManagerWindow) return;
            PluginsManagerWindow->UnregisterPlugin(type, description);
            WinampPagesLoaded = false;
            LoadWinampPages();
        });
        page.configure->onClick = Guard([this] {
            std::string type, description, module;
            GetSelectedWinampPlugin(type, description, module);
            if (PluginsManagerWindow && !description.empty())
                PluginsManagerWindow->ConfigurePlugin(type, description, module, GetHandle());
        });
        if (page.about)
            page.about->onClick = Guard([this] {
                std::string type, description, module;
                GetSelectedWinampPlugin(type, description, module);
                if (PluginsManagerWindow && !description.empty())
                    PluginsManagerWindow->ShowPluginAbout(type, description, module, GetHandle());
            });
        if (i == kVisualization) {
            VisualizationStartButton = page.buttons[3];
            VisualizationStopButton = page.buttons[4];
            auto visCall = [this](bool start) {
                const std::string description = SelectedText(VisualizatonListView);
                const int module = VisualizationComboBox.ItemIndex();
                const std::string moduleText =
                    module >= 0 &&
                            static_cast<std::size_t>(module) < winampPages[kVisualization].moduleItems.size()
                        ? winampPages[kVisualization].moduleItems[static_cast<std::size_t>(module)]
                        : std::string();
                if (!PluginsManagerWindow || description.empty()) return;
                if (start)
                    PluginsManagerWindow->StartVisPlugin(description, moduleText, GetHandle());
                else
                    PluginsManagerWindow->StopVisPlugin(description, moduleText, GetHandle());
            };
            VisualizationStartButton->onClick = Guard([visCall] { visCall(true); });
            VisualizationStopButton->onClick = Guard([visCall] { visCall(false); });
        }
        if (i == kVisualization || i == kDsp) {
            page.modules = i == kVisualization ? &VisualizationComboBox : &DSPComboBox;
            Place(*page.modules, page.panel, 8, 208, 236, 200);
            named_.emplace_back(i == kVisualization ? "VisualizationComboBox" : "DSPComboBox", page.modules);
            page.modules->onChange = Guard([this, i] {
                winampPages[static_cast<std::size_t>(i)].rememberedModule =
                    winampPages[static_cast<std::size_t>(i)].modules->ItemIndex();
                Mark(UseWinampCheckBoxTag);
            });
        }
        page.list->onClick = Guard([this, i] {
            WinampSubPage& p = winampPages[static_cast<std::size_t>(i)];
            if (!WinampPagesLoaded) return;
            const int selected = SelectedIndex(*p.list);
            const bool on = selected >= 0 && UseWinampCheckBox.Checked();
            EnableWindow(p.configure->GetHandle(), on ? TRUE : FALSE);
            if (p.about) EnableWindow(p.about->GetHandle(), on ? TRUE : FALSE);
            if (selected < 0) return;
            p.remembered = selected;
            if (i == kOutput) Mark(UseWinampCheckBoxTag);
            if (i == kVisualization || i == kDsp) {
                Mark(UseWinampCheckBoxTag);
                FillWinampModules(i, p.list->Item(selected));
            }
        });
        if (i != kInput) page.panel->Hide();
    }
    Place(WinPlugPanel, sub, 8, 236, 236, 30);
    WinPlugPanel.bevelOuter = vcl::TBevelCut::Raised;
    Place(UseWinampCheckBox2, &WinPlugPanel, 8, 6, 200, 17);
    UseWinampCheckBox2.SetText("Use &Winamp plugins");
    UseWinampCheckBox2.onClick = Guard([this] {
        if (settingWinampMirror_) return;
        // The main box does the work, as if the user had clicked it.
        UseWinampCheckBox.SetChecked(UseWinampCheckBox2.Checked());
        UseWinampCheckBoxClick();
    });
    named_.insert(named_.end(), {{"UseWinampCheckBox", &UseWinampCheckBox},
                                 {"UseWinampCheckBox2", &UseWinampCheckBox2},
                                 {"WinampLocationEdit", &WinampLocationEdit},
                                 {"WinampLocationBrowseButton", &WinampLocationBrowseButton},
                                 {"UseInputPluginsRadioGroup", &UseInputPluginsRadioGroup},
                                 {"WinPlugPanel", &WinPlugPanel}});
}

void TIPrefRes::FillWinampModules(int page, const std::string& description) {
    WinampSubPage& p = winampPages[static_cast<std::size_t>(page)];
    p.moduleItems.clear();
    if (PluginsManagerWindow)
        PluginsManagerWindow->GetSubPluginList(kTypeNames[page], description, nullptr, &p.moduleItems);
    const std::string stored =
        TIOption(kSection, page == kVisualization ? "SubVisualization" : "SubDSP").GetText();
    const auto it = std::find(p.moduleItems.begin(), p.moduleItems.end(), stored);
    const int chosen = it != p.moduleItems.end() ? static_cast<int>(it - p.moduleItems.begin())
                                                 : (p.moduleItems.empty() ? -1 : 0);
    p.modules->SetItems(p.moduleItems);
    p.modules->SetItemIndex(chosen);
    p.rememberedModule = chosen;
}

bool TIPrefRes::LoadWinampPages() {
    if (Destroying) return true;
    const bool wasSwitching = Switching;
    Switching = true; // nothing filled here is the user's change
    // 1. The host's Winamp folder, stored at once.
    const std::string folder = PluginsManagerWindow ? PluginsManagerWindow->GetWinampDir() : std::string();
    WinampDetectLabel2->SetCaption(folder.empty() ? "not detected" : "detected");
    Write("WinampLocation", folder);
    // 2.
    winampPages[kInput].remembered = 0;
    winampPages[kGeneral].remembered = 0;
    winampPages[kVisualization].rememberedModule = -1;
    // 3. One list per type.
    const bool use = TIOption(kSection, "Use Winamp Plugins").GetText() == "Yes";
    std::vector<std::string> types;
    if (PluginsManagerWindow) PluginsManagerWindow->GetPluginTypes(types);
    for (std::size_t t = 0; t < types.size() && t < winampPages.size(); ++t) {
        WinampSubPage& page = winampPages[t];
        const int index = static_cast<int>(t);
        page.list->Clear();
        if (!use) continue;
        std::vector<std::string> names, descriptions;
        PluginsManagerWindow->GetPluginList(types[t], &names, &descriptions);
        std::string choice = TIOption(kSection, types[t]).GetText();
        const bool oneChoice = index == kOutput || index == kVisualization || index == kDsp;
        if (oneChoice && choice.empty()) {
            if (descriptions.empty()) continue;
            std::size_t pick = 0;
            if (index == kOutput)
                for (std::size_t k = 0; k < names.size() && k < descriptions.size(); ++k)
                    if (Upper(names[k]) == "OUT_WAVE.DLL") {
                        pick = k;
                        break;
                    }
            choice = descriptions[pick];
            Write(types[t], choice);
        }
        if (index == kDsp) page.list->AddItem("None");
        for (const std::string& d : descriptions)
            page.list->AddItem(d);
        if (!oneChoice) continue;
        for (int k = 0; k < page.list->Count(); ++k)
            if (page.list->Item(k) == choice) {
                page.list->SetSelected(k, true);
                page.remembered = k;
                break;
            }
        if ((index == kVisualization || index == kDsp) && SelectedIndex(*page.list) >= 0) {
            const char* moduleKey = index == kVisualization ? "SubVisualization" : "SubDSP";
            FillWinampModules(index, SelectedText(*page.list));
            if (TIOption(kSection, moduleKey).GetText().empty() && !page.moduleItems.empty())
                Write(moduleKey, page.moduleItems.front());
        }
    }
    if (!use)
        for (int index : {kVisualization, kDsp}) {
            winampPages[static_cast<std::size_t>(index)].moduleItems.clear();
            winampPages[static_cast<std::size_t>(index)].modules->SetItems({});
            winampPages[static_cast<std::size_t>(index)].modules->SetItemIndex(-1);
        }
    // 4.
    WinampPagesLoaded = true;
    WinampLocationEdit.SetText(TIOption(kSection, "WinampLocation").GetText());
    UseWinampCheckBox.SetChecked(use);
    UseWinampCheckBox2.SetChecked(use);
    if (use) WinPlugPanel.Hide();
    if (!use) UseWinampCheckBoxClick();
    UseInputPluginsRadioGroup.SetItemIndex(
        static_cast<int>(TIOption(kSection, "Input Plugins After/Before").GetReal()));
    for (WinampSubPage& page : winampPages) {
        EnableWindow(page.configure->GetHandle(), FALSE);
        if (page.about) EnableWindow(page.about->GetHandle(), FALSE);
    }
    Switching = wasSwitching;
    return true;
}

void TIPrefRes::UseWinampCheckBoxClick() {
    if (!WinampPagesLoaded || settingWinampMirror_) return;
    const bool on = UseWinampCheckBox.Checked();
    settingWinampMirror_ = true;
    UseWinampCheckBox2.SetChecked(on);
    settingWinampMirror_ = false;
    Mark(UseWinampCheckBoxTag);
    if (on)
        WinPlugPanel.Hide();
    else
        WinPlugPanel.Show();
    if (!on) SetWindowPos(WinPlugPanel.GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (WinampSubPage& page : winampPages) {
        EnableControl(*page.list, on);
        if (page.modules) EnableControl(*page.modules, on);
        for (vcl::TButton* button : page.buttons)
            EnableWindow(button->GetHandle(), on ? TRUE : FALSE);
    }
    EnableControl(WinampLocationEdit, on);
    // Under Wine the edit's first disable from inside the check box's click
    // does not always hold (the cause is not known); asked again it does.
    if ((IsWindowEnabled(WinampLocationEdit.GetHandle()) != FALSE) != on)
        EnableWindow(WinampLocationEdit.GetHandle(), on ? TRUE : FALSE);
    EnableWindow(WinampLocationBrowseButton.GetHandle(), on ? TRUE : FALSE);
    UseInputPluginsRadioGroup.SetEnabled(on);
    for (vcl::TLabel* label : {WinampDetectLabel1, WinampDetectLabel2, WinampLocationLabel})
        EnableWindow(label->GetHandle(), on ? TRUE : FALSE);
    // The player follows at once.
    if (AudioPlayer) AudioPlayer->SetUseWinampPlugins(on);
    if (PluginsManagerWindow) PluginsManagerWindow->SetUseWinamp(on);
    const bool stored = TIOption(kSection, "Use Winamp Plugins").GetText() == "Yes";
    if (on == stored) return;
    Write("Use Winamp Plugins", on ? "Yes" : "No");
    StopWinampPlayback();
    if (on) {
        WinampPagesLoaded = false;
        LoadWinampPages();
    }
    // The playable extensions change with the switch.
    if (FileTypesPageLoaded) FillFileTypeLists();
}

void TIPrefRes::WinampLocationEditChange() {
    const bool valid = TPluginsManagerWindow::CheckWinampPath(WinampLocationEdit.GetText());
    WinampDetectLabel2->SetCaption(valid ? "detected." : "not detected.");
    for (vcl::TButton* button : {VisualizationStartButton, VisualizationStopButton})
        EnableWindow(button->GetHandle(), valid ? TRUE : FALSE);
    Mark(UseWinampCheckBoxTag);
}

void TIPrefRes::ShowWinampSubPage(int index) {
    vcl::TWinControl* sub = Panel(10);
    for (int i = 0; i < static_cast<int>(winampPages.size()); ++i) {
        WinampSubPage& page = winampPages[static_cast<std::size_t>(i)];
        if (i != index) {
            page.panel->Hide();
            continue;
        }
        page.panel->SetBounds(0, 0, sub->Width(), sub->Height());
        page.panel->Show();
        if (page.remembered >= 0 && page.list->Count() > page.remembered) {
            page.list->SetSelected(page.remembered, true);
            page.list->SetFocus();
        }
        if (page.modules) page.modules->SetItemIndex(page.rememberedModule);
    }
    if (WinPlugPanel.Visible())
        SetWindowPos(WinPlugPanel.GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TIPrefRes::GetSelectedWinampPlugin(std::string& type, std::string& description, std::string& module) {
    type.clear();
    description.clear();
    module.clear();
    for (std::size_t i = 0; i < winampPages.size(); ++i) {
        WinampSubPage& page = winampPages[i];
        if (!page.panel->Visible()) continue;
        type = kTypeNames[i];
        description = SelectedText(*page.list);
        if (description.empty()) return;
        if (page.modules) {
            const int m = page.modules->ItemIndex();
            if (m >= 0 && static_cast<std::size_t>(m) < page.moduleItems.size())
                module = page.moduleItems[static_cast<std::size_t>(m)];
        }
        return;
    }
}

bool TIPrefRes::ApplyWinampPages() {
    if (Destroying || !UseWinampCheckBoxTag) return true;
    const bool storedUse = TIOption(kSection, "Use Winamp Plugins").GetText() == "Yes";
    const int storedOrder = static_cast<int>(TIOption(kSection, "Input Plugins After/Before").GetReal());
    auto moduleText = [this](int index) {
        const WinampSubPage& page = winampPages[static_cast<std::size_t>(index)];
        const int m = page.modules->ItemIndex();
        return m >= 0 && static_cast<std::size_t>(m) < page.moduleItems.size()
                   ? page.moduleItems[static_cast<std::size_t>(m)]
                   : std::string();
    };
    const bool use = UseWinampCheckBox.Checked();
    const int order = UseInputPluginsRadioGroup.ItemIndex();
    const std::string folder = WinampLocationEdit.GetText();
    // 1.
    Write("Input", SelectedText(InputListView));
    Write("Output", SelectedText(OutputListView));
    Write("Visualization", SelectedText(VisualizatonListView));
    Write("SubVisualization", moduleText(kVisualization));
    Write("DSP", SelectedText(DSPListView));
    Write("SubDSP", moduleText(kDsp));
    Write("General", SelectedText(GeneralListView));
    Write("WinampLocation", folder);
    Write("Use Winamp Plugins", use ? "Yes" : "No");
    try {
        TIOption(kSection, "Input Plugins After/Before").SetReal(order);
    } catch (const zul::OptionsWriteError&) {
    }
    // 2.
    if (AudioPlayer) {
        AudioPlayer->SetUseWinampPlugins(use);
        AudioPlayer->SetPluginsAfter(order == 1);
    }
    if (PluginsManagerWindow) PluginsManagerWindow->SetUseWinamp(use);
    // 3.
    const std::string hostFolder =
        PluginsManagerWindow ? PluginsManagerWindow->GetWinampDir() : std::string();
    const bool folderChanged = lstrcmpiA(folder.c_str(), hostFolder.c_str()) != 0;
    bool stop =
        (folderChanged || use != storedUse) && (TPluginsManagerWindow::CheckWinampPath(folder) || !use);
    if (order == 1 && storedOrder != 1) stop = true;
    if (stop) StopWinampPlayback();
    // 4.
    UseInputPluginsRadioGroupTag = 0;
    if (PluginsManagerWindow) PluginsManagerWindow->ApplyDspOptions();
    UseWinampCheckBoxTag = 0;
    return true;
}

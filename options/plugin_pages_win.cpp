// The plug-in pages of the Options dialog: the Plugins overview (P08), whose
// buttons lead to its sub-categories, and the Downloadable Plugins page (P11),
// which switches the player plug-ins the program fetches on demand on and off
// and deletes their files.
#include "options/preferences_win.h"

#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/comma_text.h"
#include "playlist/plist.h"

namespace {

constexpr char kDownloadableSection[] = "PlayerDownloadablePlugins";
constexpr int kMessageBoxYesNo = 4;
constexpr int kMessageBoxOk = 0;

void WriteOption(const char* section, const std::string& key, auto write) {
    try {
        TIOption option(section, key);
        write(option);
    } catch (const zul::OptionsWriteError&) {
        // The options file could not be saved: the value stays unwritten.
    }
}

} // namespace

void TIPrefRes::MakePluginPages() {
    vcl::TWinControl* overview = Panel(8);
    const struct {
        vcl::TButton& button;
        const char* caption;
        const char* name;
        const char* path;
    } switches[] = {
        {SwitchDownloadButton, "Switch to &Downloadable plugins sheet", "SwitchDownloadButton",
         "Plugins\\Downloadable Plugins"},
        {SwitchZULManButton, "Switch to &ZUL Man options sheet", "SwitchZULManButton", "Plugins\\ZUL Man"},
        {SwitchWinampButton, "Switch to &Winamp Plugins sheet", "SwitchWinampButton", "Plugins\\Winamp"},
    };
    int y = 24;
    for (const auto& s : switches) {
        Place(s.button, overview, 40, y, 280, 50);
        s.button.SetText(s.caption);
        s.button.onClick = Guard([path = s.path] { GotoCategory(path); });
        named_.emplace_back(s.name, &s.button);
        y += 66;
    }

    vcl::TWinControl* page = Panel(11);
    PageLabel(page, "&Plugins", 8, 4);
    Place(DownloadablePlugsCheckListBox, page, 8, 20, 200, 200);
    Place(DelSelDownlPlugBtn, page, 216, 20, 140, 25);
    DelSelDownlPlugBtn.SetText("&Delete selected Plugin");
    Place(BitBtn1, page, 216, 52, 140, 25);
    BitBtn1.SetText("Do&wnload new Plugin");
    DownloadablePlugsCheckListBox.onClickCheck = Guard([this] { Mark(DownloadablePlugsCheckListBoxTag); });
    DelSelDownlPlugBtn.onClick = Guard([this] { DelSelDownlPlugBtnClick(); });
    named_.insert(named_.end(), {{"DownloadablePlugsCheckListBox", &DownloadablePlugsCheckListBox},
                                 {"DelSelDownlPlugBtn", &DelSelDownlPlugBtn},
                                 {"BitBtn1", &BitBtn1}});
}

void TIPrefRes::ReadDownloadablePlugins() {
    DownloadablePlugins.Clear(true);
    for (const std::string& code : zul::ReadCommaText(TIOption(kDownloadableSection, "Names").GetText())) {
        std::string name = TIOption(kDownloadableSection, code + "_Name").GetText();
        if (name.empty()) continue;
        const bool enabled = TIOption(kDownloadableSection, code + "_Enabled").GetBool();
        DownloadablePlugins.Add(new TDownloadablePluginStatus{code, std::move(name), enabled});
    }
}

void TIPrefRes::WriteDownloadablePluginSwitches() {
    // Only the first two plug-ins' switches are stored: the program fetches
    // no more than those two kinds.
    for (std::int32_t i = 0; i < std::min<std::int32_t>(2, DownloadablePlugins.GetCount()); ++i) {
        const TDownloadablePluginStatus& plugin = *DownloadablePlugins[i];
        WriteOption(kDownloadableSection, plugin.code + "_Enabled",
                    [&](TIOption& o) { o.SetBool(plugin.enabled); });
    }
}

bool TIPrefRes::LoadDownloadablePluginsPage() {
    if (Destroying || DownloadablePluginsPageLoaded) return true;
    EnableWindow(BitBtn1.GetHandle(), FALSE);
    ReadDownloadablePlugins();
    DownloadablePlugsCheckListBox.Clear();
    for (const TDownloadablePluginStatus* plugin : DownloadablePlugins) {
        DownloadablePlugsCheckListBox.AddItem(plugin->name);
        DownloadablePlugsCheckListBox.SetChecked(DownloadablePlugsCheckListBox.Count() - 1, plugin->enabled);
    }
    DownloadablePluginsPageLoaded = true;
    return true;
}

bool TIPrefRes::ApplyDownloadablePluginsPage() {
    if (Destroying || !DownloadablePlugsCheckListBoxTag) return true;
    for (std::int32_t i = 0; i < DownloadablePlugins.GetCount(); ++i)
        DownloadablePlugins[i]->enabled = DownloadablePlugsCheckListBox.Checked(i);
    WriteDownloadablePluginSwitches();
    DownloadablePlugsCheckListBoxTag = 0;
    return true;
}

void TIPrefRes::DelSelDownlPlugBtnClick() {
    if (Destroying) return;
    int selected = -1;
    for (int i = 0; i < DownloadablePlugsCheckListBox.Count(); ++i)
        if (DownloadablePlugsCheckListBox.Selected(i)) selected = i;
    if (selected < 0 || selected >= DownloadablePlugins.GetCount()) return;
    const std::string code = DownloadablePlugins[selected]->code;
    const std::string path = TPList::GetProgramDir() + "\\Plugins\\" + code + "PLUG.DLL";
    if (MainMessageBox(0, "Are you sure you want to delete " + path + "?", "Warning!", kMessageBoxYesNo, 0) !=
        IDYES)
        return;
    if (!DeleteFileA(path.c_str())) {
        MainMessageBox(0, "Cannot delete " + path, "Error.", kMessageBoxOk, 0);
        return;
    }
    DownloadablePlugins.DeleteAt(selected);
    RemoveCheckListItem(DownloadablePlugsCheckListBox, selected);
    std::vector<std::string> names = zul::ReadCommaText(TIOption(kDownloadableSection, "Names").GetText());
    std::erase(names, code);
    WriteOption(kDownloadableSection, "Names", [&](TIOption& o) { o.SetText(zul::WriteCommaText(names)); });
}

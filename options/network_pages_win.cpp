// The network pages of the Options dialog: Network (P03), Personal (P04),
// Proxies (P05), ZUL Server (P06) and Download (P12). They share one applier,
// and the proxy group's mark stands for the Proxies page, the server page's
// two values, the download folder and the cache settings, written together.
#include "options/preferences_win.h"

#include "core/folder_box_win.h"
#include "core/options.h"
#include "core/util/comma_text.h"
#include "core/util/ipath.h"
#include "download/browser_integration_win.h"
#include "library/password_list.h"
#include "net/protected_text.h"
#include "net/proxy_settings.h"
#include "options/network_values.h"
#include "playlist/net_inf.h"
#include "playlist/reg_ids.h"

#include <commctrl.h>

#include <algorithm>

using namespace zul::options;

// ------------------------------------------------------------ controls

void TUpDownPagePanel::CreateWnd() {
    vcl::TPanel::CreateWnd();
    if (!upDownBuddy || !upDownBuddy->HandleAllocated()) return;
    upDown = CreateWindowExA(0, UPDOWN_CLASSA, "",
                             WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                                 UDS_NOTHOUSANDS,
                             0, 0, 0, 0, handle_, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!upDown) return;
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(upDownBuddy->GetHandle()), 0);
    SendMessageA(upDown, UDM_SETRANGE32, 1, static_cast<LPARAM>(upDownMax));
}

void TComboList::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    if (!handle_) return;
    const std::string text = editable_ ? GetText() : std::string();
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items_)
        SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (editable_)
        SetText(text);
    else
        SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index_), 0);
}

void TComboList::InsertItem(int index, const std::string& text) {
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, text);
    if (handle_)
        SendMessageA(handle_, CB_INSERTSTRING, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.c_str()));
}

int TComboList::ItemIndex() const {
    if (handle_) return static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
    return index_;
}

void TComboList::SetItemIndex(int index) {
    index_ = index >= 0 && static_cast<std::size_t>(index) < items_.size() ? index : -1;
    if (handle_) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index_), 0);
}

void TComboList::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "COMBOBOX";
    p.systemClass = true;
    p.style =
        WS_CHILD | WS_TABSTOP | WS_VSCROLL | (editable_ ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
    p.height = dropDownHeight;
}

void TComboList::CreateWnd() {
    SetItems(items_);
}

void TComboList::Notify(WORD code) {
    switch (code) {
    case CBN_DROPDOWN:
        if (onDropDown) onDropDown();
        break;
    case CBN_SELCHANGE:
        index_ = ItemIndex();
        // An editable list's text shows the chosen item only after this notification.
        if (editable_ && index_ >= 0 && static_cast<std::size_t>(index_) < items_.size())
            SetText(items_[static_cast<std::size_t>(index_)]);
        if (onChange) onChange();
        break;
    case CBN_EDITCHANGE:
        if (editable_ && onChange) onChange();
        break;
    default:
        break;
    }
}

void TMemo::CreateParams(vcl::TCreateParams& p) {
    TChangeEdit::CreateParams(p);
    p.style = (p.style & ~static_cast<DWORD>(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL |
              ES_WANTRETURN | WS_VSCROLL | (readOnly_ ? ES_READONLY : 0);
}

// ------------------------------------------------------------ page helpers

vcl::TLabel* TIPrefRes::PageLabel(vcl::TWinControl* panel, const char* caption, int x, int y) {
    auto label = std::make_unique<TMnemonicLabel>(panel);
    label->SetBounds(x, y, 0, 0);
    label->SetCaption(caption);
    vcl::TLabel* raw = label.get();
    pageControls_.push_back(std::move(label));
    return raw;
}

TGroupBox* TIPrefRes::PageGroup(vcl::TWinControl* panel, const char* caption, int x, int y, int w, int h) {
    auto group = std::make_unique<TGroupBox>(panel);
    group->SetText(caption);
    group->SetBounds(x, y, w, h);
    TGroupBox* raw = group.get();
    pageControls_.push_back(std::move(group));
    return raw;
}

void TIPrefRes::Place(vcl::TWinControl& control, vcl::TWinControl* panel, int x, int y, int w, int h) {
    control.SetParent(panel);
    control.SetBounds(x, y, w, h);
}

std::function<void()> TIPrefRes::Guard(std::function<void()> f) {
    return [this, f = std::move(f)] {
        if (!Destroying) f();
    };
}

namespace {

void EnableLabel(vcl::TLabel& label, bool on) {
    label.HandleNeeded();
    EnableWindow(label.GetHandle(), on ? TRUE : FALSE);
}

// Runs a store step; a value that could not be saved keeps its mark, so the
// next Apply tries again.
template <class Step> void Write(int& tag, Step step) {
    if (!tag) return;
    try {
        step();
        tag = 0;
    } catch (const zul::OptionsWriteError&) {
    }
}

} // namespace

// ------------------------------------------------------------ Network page

void TIPrefRes::MakeNetworkPage() {
    auto* page = static_cast<TUpDownPagePanel*>(Panel(3));
    PageGroup(page, " Internet connection type ", 8, 4, 350, 68);
    Place(InternetConnectionNone, page, 18, 22, 100, 17);
    InternetConnectionNone.SetText("Un&known");
    Place(InternetConnectionLAN, page, 18, 44, 100, 17);
    InternetConnectionLAN.SetText("LA&N");
    Place(InternetConnectionDialup, page, 130, 22, 90, 17);
    InternetConnectionDialup.SetText("Dial-up &with");
    Place(InternetConnectionDialupCombo, page, 130, 42, 80, 200);
    InternetConnectionDialupCombo.SetItems({"14400", "28800", "33600", "56000"});
    Place(KbpsLabel, page, 216, 46, 0, 0);
    KbpsLabel.SetCaption("kbp&s");

    PageLabel(page, "Connection T&imeout", 8, 84);
    Place(ConnectionTimeoutEdit, page, 112, 80, 50, 21);
    ConnectionTimeoutEdit.SetText("100");
    PageLabel(page, "sec", 166, 84);
    PageLabel(page, "&Retry count", 204, 84);
    Place(RetryCountEdit, page, 274, 80, 60, 21);
    page->upDownBuddy = &RetryCountEdit;
    // Kept for the stores; the page does not show it.
    Place(DataPacketSizeEdit, page, 8, -1000, 50, 21);
    DataPacketSizeEdit.SetText("20");
    DataPacketSizeEdit.Hide();

    PageGroup(page, " Web connection ", 8, 108, 350, 190);
    Place(CheckForUpdates, page, 18, 126, 330, 17);
    CheckForUpdates.SetText("Check for &upgrades at startup");
    Place(IEMonitorCheckBox, page, 18, 146, 336, 17);
    IEMonitorCheckBox.SetText("&Launch ZULPlayer in MSIE4 (or higher) and Netscape4 (or higher) ");
    Place(AdvertisementsCheckBox, page, 18, 166, 330, 17);
    AdvertisementsCheckBox.SetText("Open ZUL &advertisements");
    PageLabel(page, "Pre&ferred categories", 18, 188);
    Place(AdvCategoriesCheckListBox, page, 18, 204, 200, 84);
    Place(ClearPasswordListButton, page, 228, 262, 120, 25);
    ClearPasswordListButton.SetText("Clear pass&word list");

    for (TRadio* radio : {&InternetConnectionNone, &InternetConnectionDialup, &InternetConnectionLAN})
        radio->onClick = Guard([this, radio] { ConnectionTypeClick(radio); });
    InternetConnectionDialupCombo.onChange = Guard([this] { Mark(ConnectionTypeTag); });
    ConnectionTimeoutEdit.onChange = Guard([this] { Mark(ConnectionTimeoutEditTag); });
    RetryCountEdit.onChange = Guard([this] { Mark(RetryCountEditTag); });
    DataPacketSizeEdit.onChange = Guard([this] { Mark(DataPacketSizeEditTag); });
    CheckForUpdates.onClick = Guard([this] { Mark(CheckForUpdatesTag); });
    IEMonitorCheckBox.onClick = Guard([this] { Mark(IEMonitorCheckBoxTag); });
    AdvertisementsCheckBox.onClick = Guard([this] {
        AdvertisementsCheckBoxClick();
        Mark(AdvertisementsCheckBoxTag);
    });
    AdvCategoriesCheckListBox.onClickCheck = Guard([this] { Mark(AdvCategoriesCheckListBoxTag); });
    // Acts at once; Cancel does not undo it.
    ClearPasswordListButton.onClick = Guard([] { (void)zul::library::ClearPasswordList(); });

    named_.insert(named_.end(), {{"InternetConnectionNone", &InternetConnectionNone},
                                 {"InternetConnectionDialup", &InternetConnectionDialup},
                                 {"InternetConnectionLAN", &InternetConnectionLAN},
                                 {"InternetConnectionDialupCombo", &InternetConnectionDialupCombo},
                                 {"ConnectionTimeoutEdit", &ConnectionTimeoutEdit},
                                 {"RetryCountEdit", &RetryCountEdit},
                                 {"CheckForUpdates", &CheckForUpdates},
                                 {"IEMonitorCheckBox", &IEMonitorCheckBox},
                                 {"AdvertisementsCheckBox", &AdvertisementsCheckBox},
                                 {"AdvCategoriesCheckListBox", &AdvCategoriesCheckListBox},
                                 {"ClearPasswordListButton", &ClearPasswordListButton}});
}

void TIPrefRes::ConnectionTypeClick(TRadio* radio) {
    for (TRadio* r : {&InternetConnectionNone, &InternetConnectionDialup, &InternetConnectionLAN})
        r->SetChecked(r == radio);
    const bool dialup = radio == &InternetConnectionDialup;
    EnableControl(InternetConnectionDialupCombo, dialup);
    EnableLabel(KbpsLabel, dialup);
    Mark(ConnectionTypeTag);
}

void TIPrefRes::AdvertisementsCheckBoxClick() {
    EnableControl(AdvCategoriesCheckListBox, AdvertisementsCheckBox.Checked());
}

bool TIPrefRes::LoadNetworkPage() {
    if (Destroying || NetworkPageLoaded) return true;
    TRadio* radios[] = {&InternetConnectionNone, &InternetConnectionDialup, &InternetConnectionLAN};
    for (TRadio* r : radios)
        r->SetChecked(false);
    EnableControl(InternetConnectionDialupCombo, false);
    EnableLabel(KbpsLabel, false);
    const int type = ConnectionTypeRadio(TIOption("NetworkSheet", "ConnectionType").GetText());
    if (type >= 0) radios[type]->SetChecked(true);
    if (type == 1) {
        EnableControl(InternetConnectionDialupCombo, true);
        EnableLabel(KbpsLabel, true);
        InternetConnectionDialupCombo.SetItemIndex(
            static_cast<int>(TIOption("NetworkSheet", "DialupBandwidth").GetReal()));
    }
    ConnectionTimeoutEdit.SetText(
        ShownConnectionTimeout(TIOption("NetworkSheet", "ConnectionTimeout").GetText()));
    DataPacketSizeEdit.SetText(TIOption("NetworkSheet", "DataPacketSize").GetText());
    RetryCountEdit.SetText(std::to_string(ShownRetryCount(TIOption("NetworkSheet", "RetryCount").GetText())));
    CheckForUpdates.SetChecked(TIOption("OptionsSheet", "CkeckForUpgrades").GetBool());
    IEMonitorCheckBox.SetChecked(IsBrowserIntegrationEnabled());
    AdvertisementsCheckBox.SetChecked(TIOption("OptionsSheet", "AdvertisementMode").GetBool());
    AdvCategoriesCheckListBox.Clear();
    const std::vector<std::string> items =
        zul::ReadCommaText(TIOption("Main Server", "AllAdvCategories").GetText());
    for (const std::string& item : items)
        AdvCategoriesCheckListBox.AddItem(item);
    const std::vector<bool> checked =
        CheckedItems(items, zul::ReadCommaText(TIOption("OptionsSheet", "SelAdvCategories").GetText()));
    for (std::size_t i = 0; i < checked.size(); ++i)
        AdvCategoriesCheckListBox.SetChecked(static_cast<int>(i), checked[i]);
    AdvertisementsCheckBoxClick();
    NetworkPageLoaded = true;
    return true;
}

bool TIPrefRes::IsBrowserIntegrationEnabled() {
    return zul::download::BrowserIntegrationKeyExists();
}

void TIPrefRes::SetBrowserIntegration(bool on) {
    zul::download::SetBrowserIntegrationKey(on);
    if (GetPreferencesHooks().browserIntegrationChanged) GetPreferencesHooks().browserIntegrationChanged(on);
}

// ------------------------------------------------------------ Personal page

void TIPrefRes::MakePersonalPage() {
    vcl::TPanel* page = Panel(4);
    PageLabel(page, "Nic&kname:", 8, 16);
    Place(NickEdit, page, 90, 12, 260, 21);
    PageLabel(page, "&Name:", 8, 44);
    Place(NameEdit, page, 90, 40, 260, 21);
    PageLabel(page, "E&Mail:", 8, 72);
    Place(EMailEdit, page, 90, 68, 260, 21);
    PageLabel(page, "Commen&t:", 8, 100);
    Place(CommentMemo, page, 90, 96, 260, 150);
    NickEdit.onChange = Guard([this] { Mark(NickEditTag); });
    NameEdit.onChange = Guard([this] { Mark(NameEditTag); });
    EMailEdit.onChange = Guard([this] { Mark(EMailEditTag); });
    CommentMemo.onChange = Guard([this] { Mark(CommentMemoTag); });
    named_.insert(named_.end(), {{"NickEdit", &NickEdit},
                                 {"NameEdit", &NameEdit},
                                 {"EMailEdit", &EMailEdit},
                                 {"CommentMemo", &CommentMemo}});
}

bool TIPrefRes::LoadPersonalPage() {
    if (Destroying || PersonalPageLoaded) return true;
    NickEdit.SetText(TIOption("Personal", "Nick").GetText());
    NameEdit.SetText(TIOption("Personal", "Name").GetText());
    EMailEdit.SetText(TIOption("Personal", "EMail").GetText());
    CommentMemo.SetText(CommentFromOption(TIOption("Personal", "Comment").GetText()));
    PersonalPageLoaded = true;
    return true;
}

// ------------------------------------------------------------ Proxies page

void TIPrefRes::MakeProxiesPage() {
    vcl::TPanel* page = Panel(5);
    Place(UseProxyCheckBox, page, 8, 6, 340, 17);
    UseProxyCheckBox.SetText("C&onnect through a proxy server ");
    Place(AutomatProxyCheckBox, page, 8, 26, 350, 17);
    AutomatProxyCheckBox.SetText("&Automatic proxy configuration  (Use system default proxy settings)");
    Place(ProxyGroupBox, page, 8, 48, 350, 248);
    ProxyGroupBox.bevelOuter = vcl::TBevelCut::Lowered;
    vcl::TPanel* group = &ProxyGroupBox;
    proxyLabels_ = {PageLabel(group, "Address of proxy to use", 60, 6),
                    PageLabel(group, "Port", 270, 6),
                    PageLabel(group, "&HTTP:", 8, 26),
                    PageLabel(group, "&Socks:", 8, 52),
                    PageLabel(group, "&FTP:", 8, 78),
                    PageLabel(group, "FTP Proxy t&ype:", 8, 108),
                    PageLabel(group, "Lo&gin:", 8, 136),
                    PageLabel(group, "Pass&word:", 8, 164)};
    Place(ProxyHTTPAddressEdit, group, 60, 22, 200, 21);
    Place(ProxyHTTPPortEdit, group, 270, 22, 60, 21);
    Place(ProxySocksAddressEdit, group, 60, 48, 200, 21);
    Place(ProxySocksPortEdit, group, 270, 48, 60, 21);
    Place(ProxyFTPAddressEdit, group, 60, 74, 200, 21);
    Place(ProxyFTPPortEdit, group, 270, 74, 60, 21);
    Place(ProxyTypeComboBox, group, 110, 104, 220, 200);
    ProxyTypeComboBox.SetItems({std::begin(kFtpProxyTypes), std::end(kFtpProxyTypes)});
    Place(ProxyLoginEdit, group, 110, 132, 220, 21);
    Place(ProxyPasswordEdit, group, 110, 160, 220, 21);
    ProxyPasswordEdit.SetPassword(true);
    Place(SynchProxyButton, group, 8, 194, 220, 25);
    SynchProxyButton.SetText("Set &system default proxy settings");

    UseProxyCheckBox.onClick = Guard([this] {
        UseProxyCheckBoxClick();
        Mark(ProxyGroupTag);
    });
    AutomatProxyCheckBox.onClick = Guard([this] {
        AutomatProxyCheckBoxClick();
        Mark(ProxyGroupTag);
    });
    for (TChangeEdit* e :
         {&ProxyHTTPAddressEdit, &ProxyHTTPPortEdit, &ProxySocksAddressEdit, &ProxySocksPortEdit,
          &ProxyFTPAddressEdit, &ProxyFTPPortEdit, &ProxyLoginEdit, &ProxyPasswordEdit})
        e->onChange = Guard([this] { ProxyChange(); });
    ProxyTypeComboBox.onChange = Guard([this] { ProxyChange(); });
    SynchProxyButton.onClick = Guard([this] { SynchProxyButtonClick(); });
    named_.insert(named_.end(), {{"UseProxyCheckBox", &UseProxyCheckBox},
                                 {"AutomatProxyCheckBox", &AutomatProxyCheckBox},
                                 {"ProxyHTTPAddressEdit", &ProxyHTTPAddressEdit},
                                 {"ProxyHTTPPortEdit", &ProxyHTTPPortEdit},
                                 {"ProxySocksAddressEdit", &ProxySocksAddressEdit},
                                 {"ProxySocksPortEdit", &ProxySocksPortEdit},
                                 {"ProxyFTPAddressEdit", &ProxyFTPAddressEdit},
                                 {"ProxyFTPPortEdit", &ProxyFTPPortEdit},
                                 {"ProxyTypeComboBox", &ProxyTypeComboBox},
                                 {"ProxyLoginEdit", &ProxyLoginEdit},
                                 {"ProxyPasswordEdit", &ProxyPasswordEdit},
                                 {"SynchProxyButton", &SynchProxyButton}});
}

void TIPrefRes::UseProxyCheckBoxClick() {
    AutomatProxyCheckBox.HandleNeeded();
    EnableWindow(AutomatProxyCheckBox.GetHandle(), UseProxyCheckBox.Checked() ? TRUE : FALSE);
    AutomatProxyCheckBoxClick();
}

void TIPrefRes::AutomatProxyCheckBoxClick() {
    ProxyGroupBox.SetVisible(!AutomatProxyCheckBox.Checked());
    const bool use = UseProxyCheckBox.Checked();
    ProxyGroupBox.HandleNeeded();
    EnableWindow(ProxyGroupBox.GetHandle(), use ? TRUE : FALSE);
    for (vcl::TWinControl* c : {static_cast<vcl::TWinControl*>(&ProxyHTTPAddressEdit),
                                static_cast<vcl::TWinControl*>(&ProxyHTTPPortEdit),
                                static_cast<vcl::TWinControl*>(&ProxySocksAddressEdit),
                                static_cast<vcl::TWinControl*>(&ProxySocksPortEdit),
                                static_cast<vcl::TWinControl*>(&ProxyFTPAddressEdit),
                                static_cast<vcl::TWinControl*>(&ProxyFTPPortEdit),
                                static_cast<vcl::TWinControl*>(&ProxyTypeComboBox)}) {
        c->HandleNeeded();
        EnableControl(*c, use);
    }
    SynchProxyButton.HandleNeeded();
    EnableWindow(SynchProxyButton.GetHandle(), use ? TRUE : FALSE);
    for (vcl::TLabel* label : proxyLabels_)
        EnableLabel(*label, use);
    // The login applies only to the FTP types that log in, from the start.
    const bool login = ProxyLoginApplies(use, ProxyTypeComboBox.ItemIndex());
    for (TChangeEdit* e : {&ProxyLoginEdit, &ProxyPasswordEdit}) {
        e->HandleNeeded();
        EnableControl(*e, login);
    }
}

void TIPrefRes::ProxyChange() {
    const bool login = ProxyLoginApplies(UseProxyCheckBox.Checked(), ProxyTypeComboBox.ItemIndex());
    for (TChangeEdit* e : {&ProxyLoginEdit, &ProxyPasswordEdit}) {
        e->HandleNeeded();
        EnableControl(*e, login);
    }
    Mark(ProxyGroupTag);
}

void TIPrefRes::SynchProxyButtonClick() {
    QuorArrays::TIPArray<TBrowserProxySettings> list;
    (void)ReadBrowserProxySettings(list);
    if (list.GetCount() < 3) return;
    ProxyFTPAddressEdit.SetText(list[1]->address);
    ProxyFTPPortEdit.SetText(list[1]->port);
    ProxyHTTPAddressEdit.SetText(list[0]->address);
    ProxyHTTPPortEdit.SetText(list[0]->port);
    ProxySocksAddressEdit.SetText(list[2]->address);
    ProxySocksPortEdit.SetText(list[2]->port);
    ProxyTypeComboBox.SetItemIndex(0);
    ProxyLoginEdit.SetText("");
    ProxyPasswordEdit.SetText("");
    // The edits marked the group; an edit already showing the same text did not.
    ProxyChange();
}

bool TIPrefRes::LoadProxiesPage() {
    if (Destroying || ProxiesPageLoaded) return true;
    ProxyHTTPAddressEdit.SetText(TIOption("Proxy", "HTTPAddress").GetText());
    ProxyHTTPPortEdit.SetText(TIOption("Proxy", "HTTPPort").GetText());
    ProxySocksAddressEdit.SetText(TIOption("Proxy", "SocksAddress").GetText());
    ProxySocksPortEdit.SetText(TIOption("Proxy", "SocksPort").GetText());
    ProxyFTPAddressEdit.SetText(TIOption("Proxy", "FTPAddress").GetText());
    ProxyFTPPortEdit.SetText(TIOption("Proxy", "FTPPort").GetText());
    ProxyTypeComboBox.SetItemIndex(static_cast<int>(TIOption("Proxy", "FTPType").GetReal()));
    ProxyLoginEdit.SetText(TIOption("Proxy", "Login").GetText());
    // A protected value this user cannot turn back shows as no password.
    std::string password;
    (void)zul::net::RevealPassword(TIOption("Proxy", "Password").GetText(), password);
    ProxyPasswordEdit.SetText(password);
    std::string automatic = TIOption("Proxy", "UseBrowserSettings").GetText();
    for (char& c : automatic)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    AutomatProxyCheckBox.SetChecked(automatic.empty() || automatic == "YES");
    UseProxyCheckBox.SetChecked(TIOption("Proxy", "Use").GetBool());
    UseProxyCheckBoxClick();
    AutomatProxyCheckBoxClick();
    ProxiesPageLoaded = true;
    return true;
}

// ------------------------------------------------------------ ZUL Server page

void TIPrefRes::MakeServerPage() {
    vcl::TPanel* page = Panel(6);
    PageGroup(page, " ZUL Server ", 8, 4, 350, 112);
    PageLabel(page, "&Address", 18, 28);
    Place(ZULServerAddressEdit, page, 130, 24, 218, 21);
    PageLabel(page, "Ma&x threads count", 18, 56);
    Place(MaxThreadsCountEdit, page, 130, 52, 60, 21);
    MaxThreadsCountEdit.SetText("200");
    PageLabel(page, "&Timeout", 18, 84);
    Place(TimeoutEdit, page, 130, 80, 60, 21);
    TimeoutEdit.SetText("100");
    PageLabel(page, "sec", 196, 84);
    ZULServerAddressEdit.SetColor(COLOR_BTNFACE);
    MaxThreadsCountEdit.onChange = Guard([this] { ProxyChange(); });
    TimeoutEdit.onChange = Guard([this] { ProxyChange(); });
    named_.insert(named_.end(), {{"ZULServerAddressEdit", &ZULServerAddressEdit},
                                 {"MaxThreadsCountEdit", &MaxThreadsCountEdit},
                                 {"TimeoutEdit", &TimeoutEdit}});
}

bool TIPrefRes::LoadServerPage() {
    if (Destroying || ServerPageLoaded) return true;
    ZULServerAddressEdit.HandleNeeded();
    SendMessageA(ZULServerAddressEdit.GetHandle(), EM_SETREADONLY, TRUE, 0);
    std::string servers;
    const plist::ProfileFile netInf = plist::ReadNetInf();
    bool first = true;
    for (const auto& [key, value] : netInf.SectionPairs(regids::kSection)) {
        if (!first) servers += ';';
        servers += value;
        first = false;
    }
    ZULServerAddressEdit.SetText(servers);
    MaxThreadsCountEdit.SetText(TIOption("NetworkSheet", "MaxThreads").GetText());
    TimeoutEdit.SetText(TIOption("NetworkSheet", "ServerTimeout").GetText());
    ServerPageLoaded = true;
    return true;
}

// ------------------------------------------------------------ Download page

void TIPrefRes::MakeDownloadPage() {
    auto* page = static_cast<TUpDownPagePanel*>(Panel(12));
    PageGroup(page, " &Download directory ", 8, 4, 340, 52);
    Place(DownloadDirEdit, page, 18, 24, 282, 21);
    Place(DownloadDirBrowseButton, page, 306, 23, 32, 23);
    DownloadDirBrowseButton.SetText("...");

    PageLabel(page, "Connection T&imeout", 8, 70);
    Place(DownloadTimeoutEdit, page, 150, 66, 60, 21);
    DownloadTimeoutEdit.SetText("100");
    PageLabel(page, "sec", 216, 70);
    PageLabel(page, "Download Limits. Up to", 8, 98);
    Place(DownloadLimitEdit, page, 150, 94, 60, 21);
    DownloadLimitEdit.SetText("10");
    PageLabel(page, "At the same time", 216, 98);
    PageLabel(page, "&Retry count", 8, 126);
    Place(RetryCountEditDownload, page, 150, 122, 60, 21);
    page->upDownBuddy = &RetryCountEditDownload;

    PageGroup(page, " Cache ", 8, 152, 340, 140);
    PageLabel(page, "&Size", 18, 174);
    Place(CacheSettingsEdit, page, 104, 170, 70, 21);
    CacheSettingsEdit.SetText("5000");
    PageLabel(page, "(K)", 180, 174);
    PageLabel(page, "E&xpires after", 18, 202);
    Place(EditCacheExpireDays, page, 104, 198, 70, 21);
    EditCacheExpireDays.SetText("1");
    PageLabel(page, "days", 180, 202);
    Place(CacheSettingsPictureCheckBox, page, 18, 226, 260, 18);
    CacheSettingsPictureCheckBox.SetText("Cache pic&tures and information files");
    Place(CacheSettingsMusicCheckBox, page, 18, 246, 260, 18);
    CacheSettingsMusicCheckBox.SetText("Cache &music files");
    Place(CacheSettingsHTMLCheckBox, page, 18, 266, 260, 18);
    CacheSettingsHTMLCheckBox.SetText("Cache &HTML documents");
    Place(ClearCacheButton, page, 250, 168, 88, 25);
    ClearCacheButton.SetText("Clea&r cache");
    named_.insert(named_.end(), {{"DownloadDirEdit", &DownloadDirEdit},
                                 {"DownloadDirBrowseButton", &DownloadDirBrowseButton},
                                 {"DownloadTimeoutEdit", &DownloadTimeoutEdit},
                                 {"DownloadLimitEdit", &DownloadLimitEdit},
                                 {"RetryCountEditDownload", &RetryCountEditDownload},
                                 {"CacheSettingsEdit", &CacheSettingsEdit},
                                 {"EditCacheExpireDays", &EditCacheExpireDays},
                                 {"CacheSettingsPictureCheckBox", &CacheSettingsPictureCheckBox},
                                 {"CacheSettingsMusicCheckBox", &CacheSettingsMusicCheckBox},
                                 {"CacheSettingsHTMLCheckBox", &CacheSettingsHTMLCheckBox},
                                 {"ClearCacheButton", &ClearCacheButton}});

    DownloadTimeoutEdit.onChange = Guard([this] { Mark(DownloadTimeoutEditTag); });
    DownloadLimitEdit.onChange = Guard([this] { Mark(DownloadLimitEditTag); });
    RetryCountEditDownload.onChange = Guard([this] { Mark(RetryCountEditDownloadTag); });
    for (TChangeEdit* e : {&DownloadDirEdit, &CacheSettingsEdit, &EditCacheExpireDays})
        e->onChange = Guard([this] { Mark(ProxyGroupTag); });
    for (TClickCheckBox* c : {static_cast<TClickCheckBox*>(&CacheSettingsPictureCheckBox),
                              static_cast<TClickCheckBox*>(&CacheSettingsMusicCheckBox),
                              static_cast<TClickCheckBox*>(&CacheSettingsHTMLCheckBox)})
        c->onClick = Guard([this] { Mark(ProxyGroupTag); });
    DownloadDirBrowseButton.onClick = Guard([this] { DownloadDirBrowseButtonClick(); });
    // Acts at once; Cancel does not undo it.
    ClearCacheButton.onClick = Guard([] {
        if (GetPreferencesHooks().clearCache) GetPreferencesHooks().clearCache();
    });
}

void TIPrefRes::DownloadDirBrowseButtonClick() {
    const auto path = PickFolder(GetHandle(), "Select Download Directory");
    if (!path) return;
    DownloadDirEdit.SetText(*path);
    Mark(ProxyGroupTag);
}

bool TIPrefRes::LoadDownloadPage() {
    if (Destroying || DownloadPageLoaded) return true;
    DownloadTimeoutEdit.SetText(ShownDownloadTimeout(TIOption("Downloader", "Connection Timeout").GetText()));
    DownloadLimitEdit.SetText(
        std::to_string(ShownDownloadLimit(TIOption("Downloader", "Download Limit").GetText())));
    RetryCountEditDownload.SetText(
        std::to_string(ShownRetryCount(TIOption("Downloader", "RetryCount").GetText())));
    DownloadDirEdit.SetText(TIOption("Directories", "Data Files Directory").GetText());
    CacheSettingsEdit.SetText(TIOption("Cache", "Size").GetText());
    EditCacheExpireDays.SetText(TIOption("Cache", "Expires after(days)").GetText());
    CacheSettingsPictureCheckBox.SetChecked(TIOption("Cache", "Pics and Info").GetBool());
    CacheSettingsMusicCheckBox.SetChecked(TIOption("Cache", "Music files").GetBool());
    CacheSettingsHTMLCheckBox.SetChecked(TIOption("Cache", "HTML Documents").GetBool());
    DownloadPageLoaded = true;
    return true;
}

// ------------------------------------------------------------ the applier

bool TIPrefRes::ApplyNetworkPages() {
    if (Destroying) return true;
    // Only marked values are written; a page never shown has no marks, so
    // nothing it shows the designer's text of is written, except through the
    // proxy group, which loads its pages first.
    Write(ConnectionTypeTag, [this] {
        const int type = InternetConnectionNone.Checked()     ? 0
                         : InternetConnectionDialup.Checked() ? 1
                         : InternetConnectionLAN.Checked()    ? 2
                                                              : -1;
        if (type < 0) return;
        TIOption("NetworkSheet", "ConnectionType").SetReal(type);
        if (type == 1)
            TIOption("NetworkSheet", "DialupBandwidth").SetReal(InternetConnectionDialupCombo.ItemIndex());
    });
    Write(ConnectionTimeoutEditTag,
          [this] { TIOption("NetworkSheet", "ConnectionTimeout").SetText(ConnectionTimeoutEdit.GetText()); });
    Write(DataPacketSizeEditTag,
          [this] { TIOption("NetworkSheet", "DataPacketSize").SetText(DataPacketSizeEdit.GetText()); });
    Write(RetryCountEditTag, [this] {
        TIOption("NetworkSheet", "RetryCount").SetReal(ShownRetryCount(RetryCountEdit.GetText()));
    });
    Write(CheckForUpdatesTag,
          [this] { TIOption("OptionsSheet", "CkeckForUpgrades").SetBool(CheckForUpdates.Checked()); });
    Write(IEMonitorCheckBoxTag, [this] { SetBrowserIntegration(IEMonitorCheckBox.Checked()); });
    Write(AdvertisementsCheckBoxTag, [this] {
        TIOption("OptionsSheet", "AdvertisementMode").SetBool(AdvertisementsCheckBox.Checked());
    });
    Write(AdvCategoriesCheckListBoxTag, [this] {
        std::vector<std::string> selected;
        for (int i = 0; i < AdvCategoriesCheckListBox.Count(); ++i)
            if (AdvCategoriesCheckListBox.Checked(i)) selected.push_back(AdvCategoriesCheckListBox.Item(i));
        TIOption("OptionsSheet", "SelAdvCategories").SetText(zul::WriteCommaText(selected));
    });
    Write(ProxyGroupTag, [this] {
        // Unloaded pages are read first, so no stored value is written over by
        // a control that never showed it.
        LoadProxiesPage();
        LoadServerPage();
        LoadDownloadPage();
        TIOption("Proxy", "SocksAddress").SetText(ProxySocksAddressEdit.GetText());
        TIOption("Proxy", "SocksPort").SetText(ProxySocksPortEdit.GetText());
        TIOption("Proxy", "FTPAddress").SetText(ProxyFTPAddressEdit.GetText());
        TIOption("Proxy", "FTPPort").SetText(ProxyFTPPortEdit.GetText());
        TIOption("Proxy", "FTPType").SetReal(ProxyTypeComboBox.ItemIndex());
        TIOption("Proxy", "HTTPAddress").SetText(ProxyHTTPAddressEdit.GetText());
        TIOption("Proxy", "HTTPPort").SetText(ProxyHTTPPortEdit.GetText());
        TIOption("Proxy", "Login").SetText(ProxyLoginEdit.GetText());
        // The password only ever goes to the file protected for this user;
        // without the protection it is not written at all.
        if (std::string stored; zul::net::ProtectPassword(ProxyPasswordEdit.GetText(), stored))
            TIOption("Proxy", "Password").SetText(stored);
        TIOption("Proxy", "Use").SetBool(UseProxyCheckBox.Checked());
        TIOption("Proxy", "UseBrowserSettings").SetBool(AutomatProxyCheckBox.Checked());
        TIOption("NetworkSheet", "MaxThreads").SetText(MaxThreadsCountEdit.GetText());
        TIOption("NetworkSheet", "ServerTimeout").SetText(TimeoutEdit.GetText());
        TIOption("Directories", "Data Files Directory").SetText(DownloadDirEdit.GetText());
        TIOption("Cache", "Size").SetText(CacheSettingsEdit.GetText());
        TIOption("Cache", "Pics and Info").SetBool(CacheSettingsPictureCheckBox.Checked());
        TIOption("Cache", "Music files").SetBool(CacheSettingsMusicCheckBox.Checked());
        TIOption("Cache", "HTML Documents").SetBool(CacheSettingsHTMLCheckBox.Checked());
        TIOption("Cache", "Expires after(days)").SetText(EditCacheExpireDays.GetText());
    });
    Write(DownloadTimeoutEditTag,
          [this] { TIOption("Downloader", "Connection Timeout").SetText(DownloadTimeoutEdit.GetText()); });
    Write(DownloadLimitEditTag,
          [this] { TIOption("Downloader", "Download Limit").SetText(DownloadLimitEdit.GetText()); });
    Write(RetryCountEditDownloadTag, [this] {
        TIOption("Downloader", "RetryCount").SetReal(ShownRetryCount(RetryCountEditDownload.GetText()));
    });
    Write(NickEditTag, [this] { TIOption("Personal", "Nick").SetText(NickEdit.GetText()); });
    Write(NameEditTag, [this] { TIOption("Personal", "Name").SetText(NameEdit.GetText()); });
    Write(EMailEditTag, [this] { TIOption("Personal", "EMail").SetText(EMailEdit.GetText()); });
    Write(CommentMemoTag,
          [this] { TIOption("Personal", "Comment").SetText(CommentToOption(CommentMemo.GetText())); });
    return true;
}

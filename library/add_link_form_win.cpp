#include "library/add_link_form_win.h"

#include "core/app_frame_win.h"
#include "core/help_win.h"
#include "library/net_link_rules.h"
#include "library/plist_tree_win.h"
#include "playlist/net_inf.h"

#include <memory>

namespace {

using zul::library::LinkType;

} // namespace

TAddNetLinkForm::TAddNetLinkForm(vcl::TForm* owner)
    : vcl::TForm(owner), lLinkName(this), eLinkName(this), lAddress(this), eAddress(this), lLinkType(this),
      rgLinkType(this, {"HTTP location", "FTP location", "ZUL member"}, 3), Label1(this), Example1(this),
      Example2(this), Example3(this), OkButton(this), CancelButton(this), HelpButton(this) {
    windowClassName = "TAddNetLinkForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Add link");
    SetClientSize(400, 262);
    lLinkName.SetBounds(12, 12, 0, 13);
    lLinkName.SetCaption("Link name");
    eLinkName.SetBounds(12, 28, 376, 21);
    lAddress.SetBounds(12, 58, 0, 13);
    lAddress.SetCaption("Address");
    eAddress.SetBounds(12, 74, 376, 21);
    eAddress.SetText("http://");
    lLinkType.SetBounds(12, 106, 0, 13);
    lLinkType.SetCaption(" Link type ");
    rgLinkType.SetBounds(12, 120, 376, 26);
    rgLinkType.SetItemIndex(0);
    rgLinkType.Show();
    Label1.SetBounds(12, 156, 0, 13);
    Label1.SetCaption("Here are some examples of links:");
    Example1.SetBounds(24, 174, 0, 13);
    Example1.SetCaption("http://www.example.com/music/");
    Example2.SetBounds(24, 190, 0, 13);
    Example2.SetCaption("ftp://ftp.example.com/pub/music/");
    Example3.SetBounds(24, 206, 0, 13);
    Example3.SetCaption("192.168.0.7   or   zul.example.com   or   192.168.0.7:2332");
    OkButton.SetBounds(140, 230, 75, 25);
    OkButton.SetText("OK");
    OkButton.isDefault = true;
    OkButton.modalResult = 1;
    OkButton.onClick = [this] { OkButtonClick(); };
    OkButton.Show();
    CancelButton.SetBounds(225, 230, 75, 25);
    CancelButton.SetText("Cancel");
    CancelButton.isCancel = true;
    CancelButton.modalResult = 2;
    CancelButton.Show();
    HelpButton.SetBounds(310, 230, 75, 25);
    HelpButton.SetText("Help");
    HelpButton.onClick = [this] { HelpButtonClick(); };
    HelpButton.Show();
    int order = 0;
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&eLinkName), static_cast<vcl::TWinControl*>(&eAddress),
          static_cast<vcl::TWinControl*>(&rgLinkType), static_cast<vcl::TWinControl*>(&OkButton),
          static_cast<vcl::TWinControl*>(&CancelButton), static_cast<vcl::TWinControl*>(&HelpButton)})
        c->SetTabOrder(order++);

    eLinkName.SetText(FirstFreeLinkName());
    EnableWindow(OkButton.GetHandle(), FALSE);
    eLinkName.onChange = [this] { eLinkNameChange(); };
    eAddress.onChange = [this] { eAddressChange(); };
    rgLinkType.onClick = [this] { rgLinkTypeClick(); };
    rgLinkTypeClick();
}

TAddNetLinkForm::~TAddNetLinkForm() {
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
}

std::string TAddNetLinkForm::FirstFreeLinkName() {
    return zul::library::FirstFreeLinkName(plist::ReadNetInf().SectionKeys("Network Links"));
}

void TAddNetLinkForm::DoShow() {
    DialogActive = true;
    registered_ = GetHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(registered_);
    SetActiveControl(&eAddress);
}

void TAddNetLinkForm::DoClose() {
    DialogActive = false;
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
    registered_ = nullptr;
}

void TAddNetLinkForm::rgLinkTypeClick() {
    if (inAddressChange_) return;
    const int index = rgLinkType.ItemIndex();
    if (index < 0) return;
    inTypeClick_ = true;
    eAddress.SetText(zul::library::AddressForLinkType(eAddress.GetText(), static_cast<LinkType>(index)));
    inTypeClick_ = false;
    UpdateOk();
}

void TAddNetLinkForm::eAddressChange() {
    if (inTypeClick_) return;
    inAddressChange_ = true;
    rgLinkType.SetItemIndex(static_cast<int>(zul::library::LinkTypeOfAddress(eAddress.GetText())));
    inAddressChange_ = false;
    UpdateOk();
}

void TAddNetLinkForm::eLinkNameChange() {
    UpdateOk();
}

void TAddNetLinkForm::UpdateOk() {
    const bool ok = zul::library::CanAddLink(eLinkName.GetText(), eAddress.GetText());
    EnableWindow(OkButton.GetHandle(), ok ? TRUE : FALSE);
}

void TAddNetLinkForm::OkButtonClick() {
    const std::string name = eLinkName.GetText(), address = eAddress.GetText();
    // The button is only enabled for a link the rules accept; a click that
    // reaches it otherwise (a default-button Enter) adds nothing.
    if (!tree || !zul::library::CanAddLink(name, address)) return;
    // A link the user chose not to replace (or that could not be saved) gets
    // no node: the tree shows what Net.inf holds.
    if (tree->WriteNetworkLink(name, address)) (void)tree->AddNetworkLinkNode(name, address);
}

void TAddNetLinkForm::HelpButtonClick() {
    (void)RunHelp("::/playlist_properties.htm");
}

void TPListTree::AddNetworkLink() {
    auto form = std::make_unique<TAddNetLinkForm>(vcl::Application ? vcl::Application->MainForm() : nullptr);
    form->tree = this;
    (void)form->ShowModal();
}

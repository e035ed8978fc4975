// TAddNetLinkForm, the "Add link" dialog: a name and an address of a web
// folder, an FTP folder or another member become a link under the library
// tree's "Network" root and in Net.inf [Network Links].
#pragma once

#include "platform/vcl/vcl_win.h"

#include <windows.h>

class TPListTree;

class TAddNetLinkForm : public vcl::TForm {
  public:
    explicit TAddNetLinkForm(vcl::TForm* owner);
    ~TAddNetLinkForm() override;

    vcl::TLabel lLinkName;
    vcl::TEdit eLinkName;
    vcl::TLabel lAddress;
    vcl::TEdit eAddress;
    vcl::TLabel lLinkType;
    vcl::TRadioGroup rgLinkType;
    vcl::TLabel Label1, Example1, Example2, Example3;
    vcl::TButton OkButton, CancelButton, HelpButton;

    // The tree that gets the link (set before the dialog is shown).
    TPListTree* tree = nullptr;

    // The name proposed for a new link: the first "List<N>" not in Net.inf.
    [[nodiscard]] static std::string FirstFreeLinkName();

    void rgLinkTypeClick();
    void eAddressChange();
    void eLinkNameChange();
    void OkButtonClick();
    void HelpButtonClick();

  protected:
    void DoShow() override;
    void DoClose() override;

  private:
    void UpdateOk();
    bool inTypeClick_ = false, inAddressChange_ = false;
    HWND registered_ = nullptr;
};

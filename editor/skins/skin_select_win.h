// Installing Winamp 2 skins: the user picks a folder, and the dialog
// "Winamp Skin Installer" (form WASkinSelect) lists the skins found in it,
// previews the clicked one for the four interface types, tests skins and
// copies the selected ones into Winamp's skin folder, or into the program's
// skin store when no Winamp is installed. Everything runs on the main thread.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/skins/skins_manager.h"
#include "platform/vcl/vcl_win.h"

namespace zul::skins {

// A box that shows a preview picture from its top-left corner (clipped).
class TPreviewBox : public vcl::TCustomControl {
  public:
    TPreviewBox(vcl::TWinControl* parent, const Bitmap& picture);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void Paint(HDC dc) override;

  private:
    const Bitmap& picture_;
};

class TWASkinSelect : public vcl::TForm {
  public:
    TWASkinSelect(vcl::TForm* owner, TSkinsManager* manager);

    vcl::TListBox SkinsListBox;
    vcl::TLabel Label1, Label2;
    vcl::TButton SelectAll, Unselect, CheckAll, CheckSelected, Install, CloseButton;
    vcl::TClickButton PreviewCheck;
    vcl::TPageControl PageControl1;
    vcl::TPanel TabSheet1, TabSheet2, TabSheet3;
    vcl::TPanel Bevel1, Bevel2, Bevel3, Bevel4;

    // The previews, by interface type: full mode, shade mode, playlist, effects.
    std::array<Bitmap, 4> Previews;
    TPreviewBox FullBox, ShadBox, PlPaintBox, EqPaintBox;

    // The list's current item (-1 none) and its name.
    [[nodiscard]] int ItemIndex();
    void SetItemIndex(int index);

    void SkinsListBoxClick();
    void FormPaint();
    void PreviewCheckClick();
    void PageControl1Change();
    void SelectAllClick();
    void UnselectClick();
    void CheckAllClick();
    void CheckSelectedClick();
    void InstallClick();
    void CloseButtonClick();

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    void Busy(const std::function<void()>& work);
    void BlankPreviews();

    TSkinsManager* manager_;
    std::vector<std::string> types_;
    HWND registered_ = nullptr;
    int itemIndex_ = -1; // while the list has no window
};

// Asks for a folder: true and its path when one was chosen. The shell's folder
// browser unless a test put its own.
using SkinFolderPicker = std::function<bool(HWND owner, const std::string& title, std::string& folder)>;
void SetSkinFolderPicker(SkinFolderPicker picker);

// Lets the user pick a folder ("Select Skin(s) Directory", owned by
// ownerWindow) and install skins from it through the dialog (owned by owner).
// The manager's selections are cleared, and it lists its usual folder again
// afterwards, so the installed skins are in its list.
void InstallSkins(TSkinsManager& manager, vcl::TForm* owner, HWND ownerWindow);

} // namespace zul::skins

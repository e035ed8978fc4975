// TForm4, the "Properties" dialog of a folder, list or element of the user's
// own library: name, music file, background picture, display mode and
// colour, info file, icon, sharing with password and comment, and the list's
// local and global short cuts. Made once and kept; each showing reads the
// node afresh (library/list_props.h does the reading and storing).
#pragma once

#include "library/list_props.h"
#include "platform/vcl/vcl_win.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

class TPListTree;

namespace zul::library {

// A hot-key field that refuses keys without a modifier and Shift alone.
class THotKeyEdit : public vcl::TWinControl {
  public:
    explicit THotKeyEdit(vcl::TWinControl* parent);
    void SetShortCut(ShortCut cut);
    [[nodiscard]] ShortCut GetShortCut() const;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;

  private:
    ShortCut pending_;
};

// A flat button showing a large bullet in its colour.
class TColorSpeedButton : public vcl::TButton {
  public:
    explicit TColorSpeedButton(vcl::TWinControl* parent) : vcl::TButton(parent) {}
    void SetColor(COLORREF c);
    [[nodiscard]] COLORREF Color() const { return color_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;

  private:
    COLORREF color_ = 0;
};

} // namespace zul::library

class TForm4 : public vcl::TForm {
  public:
    explicit TForm4(vcl::TForm* owner);
    ~TForm4() override;

    vcl::TPageControl PageControl1;
    vcl::TPanel TabSheet1, TabSheet2, TabSheet3, TabSheet4;
    // General
    vcl::TLabel LabelName, LabelOwner, LabelMusic;
    vcl::TEdit Edit2, Edit1, Edit3;
    vcl::TButton Button1;
    // Sharing
    vcl::TClickButton RadioButton1, RadioButton2;
    vcl::TLabel SharingText;
    vcl::TClickButton GroupBox1;
    vcl::TLabel Label9, Label7;
    vcl::TEdit Edit8, Edit7;
    // Background
    vcl::TLabel LabelImage;
    vcl::TEdit Edit4;
    vcl::TButton Button5;
    vcl::TLabel LabelDisplay;
    vcl::TRadioGroup rgDisplay;
    vcl::TCheckBox UseColorCheckBox;
    zul::library::TColorSpeedButton ColorButton;
    // Other
    vcl::TLabel LabelInfo, LabelIcon;
    vcl::TEdit Edit5, Edit6;
    vcl::TButton Button6, Button7;
    vcl::TClickButton GroupBox3;
    vcl::TLabel LabelLocal, LabelGlobal;
    zul::library::THotKeyEdit hotkeyLocal, hotkeyGlobal;
    vcl::TButton Button2, Button3, Button4;

    // The node the dialog edits: its library path and its tree node.
    void SetNode(const std::string& nodePath, HTREEITEM node);
    void SetTree(TPListTree* tree) { tree_ = tree; }
    // The property row the dialog opens at (its page and field); an empty or
    // unknown caption keeps the last choice.
    void SetFocusField(const std::string& row);
    // The front player's filter of playable files for the music-file choice.
    std::function<std::string()> musicFilesFilter;
    // What the last OK stored (valid after a showing that ended with OK).
    [[nodiscard]] const zul::library::ApplyOutcome& Outcome() const { return outcome_; }
    [[nodiscard]] const std::string& NodePath() const { return nodePath_; }
    [[nodiscard]] HTREEITEM Node() const { return node_; }
    [[nodiscard]] int PageToShow() const { return page_; }

    void RadioButton1Click();
    void UseColorCheckBoxClick();
    void ColorButtonClick();
    void Button1Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button2Click();
    void Button4Click();

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    [[nodiscard]] zul::library::ListProps Edited();
    [[nodiscard]] vcl::TWinControl* FieldControl(zul::library::PropField f);
    // Runs an open dialog; the chosen file, or empty when none was chosen.
    std::string ChooseFile(const std::string& filter, const std::string& folder);

    std::string nodePath_;
    HTREEITEM node_ = nullptr;
    TPListTree* tree_ = nullptr;
    std::string focusRow_;
    int page_ = -1;
    vcl::TWinControl* focusControl_ = nullptr;
    zul::library::ListProps shown_;
    zul::library::ApplyOutcome outcome_;
    std::string chosenPicture_;
    HWND registered_ = nullptr;
};

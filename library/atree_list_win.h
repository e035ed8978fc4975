// TSATreeList: the site control (kind 11, "_ATreeList") that puts the
// process's playlist pane on a site page. While it is shown the pane lives in
// its window and fills it; when it goes away the pane returns, hidden, to the
// back window for the next playlist control. It turns the site message
// SM_ATREELIST_COMMAND into the views' commands and grows with its page.
//
// Custom record: a placeholder ("brask"), the pane's look file, the message
// list sent when the user changes the selection.
#pragma once

#include "platform/picture/bitmap.h"
#include "platform/picture/picture.h"
#include "site/site_control_win.h"
#include "site/site_messages.h"

#include <string>

class TSATreeList : public TIControl {
  public:
    TSATreeList(TISitePage* page, TIStringParams& params);
    ~TSATreeList() override;

    void ShowImage() override;
    void ProcessSiteMessage() override;
    void EditCustomParams() override;

    [[nodiscard]] const std::string& LookFile() const { return lookFile_; }
    [[nodiscard]] const zul::site::TIArraySiteMsgs& Messages() const { return messages_; }
    [[nodiscard]] const std::string& BackPicturePath() const { return backPicturePath_; }

    // Lays a scroll bar's part picture over the backdrop of the pane's view
    // whose window is `view`, at `inView` (the view's client coordinates),
    // into `out`: 3/4 the part and 1/4 the backdrop, pixels of the key colour
    // showing the backdrop alone. Works on the one pane, whichever control
    // asks; leaves `out` empty while the pane lies on the back window or for
    // a window that is none of its views. The covers' scroll bars call it.
    static void TransferEffPicToTreeList(TIControl* control, const zul::pic::TPicture& part,
                                         zul::pic::TPicture& out, std::uint32_t key, HWND view,
                                         const zul::pic::Rect& inView);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // WM_BK_PLAYLIST_PICTURE: a downloaded background picture for the play
    // list (a handed-out copy of its path, or none): drawn page-sized into
    // "#\tmpPlayListBk.bmp" and announced through the message list.
    void OnBackPicture(LPARAM pathBlock);
    void OnSized(LPARAM previous);
    void OnCommand(LPARAM command);
    void ReadParamsFromString();
    // Gives the pane's views the piece of the page background that lies
    // under each of them, so that the pane looks drawn on the skin.
    void CopyPageBackground(bool repaint);
    [[nodiscard]] bool Hosting() const;

    zul::site::TIArraySiteMsgs messages_;
    std::string lookFile_;
    std::string backPicturePath_;
    bool firstShow_ = true;
    // The page background the views draw on (they keep a pointer to it).
    zul::pic::Bitmap background_;
};

extern "C" {
__declspec(dllexport) TIControl* _Create_ATreeList(TISitePage* page, TIStringParams& params);
}

namespace zul::library {
// The factory, referred to so that the linker keeps it in the program.
[[nodiscard]] int KeepTreeListFactory();
} // namespace zul::library

// The "ID3 Tag Editor" dialog: shows the ID3 version 1 tag of a music file and
// writes, overwrites or removes it (library/id3v1_tag.h does the file work).
#pragma once

#include "platform/vcl/vcl_win.h"

#include <string>

// The genre drop-down: items in the order of their names, each carrying its number.
class TGenreCombo : public vcl::TWinControl {
  public:
    explicit TGenreCombo(vcl::TWinControl* parent);
    // The item that carries the number (none: no selection).
    void SelectGenre(int number);
    // The selected item's number; 255 when none is selected.
    [[nodiscard]] int SelectedGenre();
    [[nodiscard]] int ItemCount();

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;

  private:
    int pending_ = -1;
};

class TID3TagForm : public vcl::TForm {
  public:
    TID3TagForm(vcl::TForm* owner, const std::string& file);
    ~TID3TagForm() override;

    vcl::TLabel Label7, Label1, Label2, Label3, Label4, Label5, Label6;
    vcl::TEdit FilePathEdit, TitleEdit, ArtistEdit, AlbumEdit, YearEdit, CommentEdit;
    TGenreCombo GenreCombo;
    vcl::TButton SaveBtn, RemoveBtn, CloseBtn;

    // 1 when the file holds a tag (read, or written by Save).
    int hasTag = 0;
    std::string file;

    void ReadTag();
    void WriteTag();
    void SaveBtnClick();
    void RemoveBtnClick();
    void CloseBtnClick();

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    HWND registered_ = nullptr;
};

// The tag editor for the music file of an element of the library (its
// library path); nothing for an element of another user or the web, or one
// without a local file location. True when the dialog was shown.
bool EditID3TagOfElement(const std::string& elementLibraryPath);

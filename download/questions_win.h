// The two questions the download commands ask before they queue files.
//
// TDownOverwrite: the target exists already; overwrite it, resume after its
// bytes, save under another name, or skip it. Closing it any other way
// answers skip (Cancel).
//
// TDownloadQuestionForm: the folder to download into (Options.ini
// [Directories] "Data Files Directory"), proved writable before the answer is
// Yes; in start-now mode it asks only for the folder.
//
// The system pickers and the numbered messages go through replaceable calls,
// so that tests answer them.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The system's folder chooser ("Select Directory"); nothing when cancelled.
// The download dialogs' folder buttons use it unless a test replaces it.
[[nodiscard]] std::optional<std::string> BrowseForFolder(const std::string& start);

class TDownOverwrite : public vcl::TForm {
  public:
    enum Answer : int { kOverwrite = 0, kResume = 1, kRename = 2, kCancel = 3 };

    explicit TDownOverwrite(vcl::TForm* owner = nullptr);
    ~TDownOverwrite() override;

    void SetFileName(const std::string& path);
    void SetFolder(const std::string& folder) { folder_ = folder; }
    [[nodiscard]] int Answer() const { return answer_; }
    [[nodiscard]] const std::string& NewName() const { return newName_; }
    // The animation: how many pictures the installation gave it, and the
    // frame shown now (-1 before the first).
    [[nodiscard]] int FrameCount() const { return static_cast<int>(icons_.size()); }
    [[nodiscard]] int Frame() const { return frame_; }

    vcl::TLabel Label1, Label2;
    vcl::TButton Button1, Button2, Button4, Button3;
    // The save dialog of Rename: the chosen full path, none when cancelled.
    std::function<std::optional<std::string>(const std::string& folder)> pickName;

  protected:
    void DoShow() override;
    void DoClose() override;
    void Paint(HDC dc) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Rename();
    void Animate();

    int answer_ = kCancel;
    std::string newName_, folder_;
    std::vector<HICON> icons_;
    int frame_ = -1;
    HICON current_ = nullptr;
    vcl::TTimer timer_;
};

class TDownloadQuestionForm : public vcl::TForm {
  public:
    static constexpr int kYes = 6, kNo = 7, kCancel = 2;

    explicit TDownloadQuestionForm(vcl::TForm* owner = nullptr);

    // Set before showing: ask only for the folder, and "Start download now?".
    bool startNow = false;

    vcl::TLabel Label1, Label2, Label3, Label4;
    vcl::TEdit DirEdit;
    vcl::TButton DirBtn, YesBtn, NoBtn, CancelBtn;
    vcl::TCheckBox CheckBox1;

    // The folder picker (none when cancelled) and the numbered messages.
    std::function<std::optional<std::string>(const std::string& start)> pickFolder;
    std::function<int(int number, int flags)> numbered;

    // The Yes button's checks; true when the question closed with Yes.
    bool YesBtnClick();
    void DirBtnClick();
    // The folder typed or picked is kept in the options at once.
    void DirEditChange();

  protected:
    void DoShow() override;
    void DoClose() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

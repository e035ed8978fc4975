// TForm3, the "Network Operations" panel: buttons that open the internet
// browser and the downloader, with a help text that follows the pointer over
// the buttons. It is made once, shown without being modal, and hidden again
// when it closes.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm3 : public vcl::TForm {
  public:
    class Memo;
    explicit TForm3(vcl::TForm* owner);
    ~TForm3() override;

    vcl::TButton BrowserButton, DownloadsButton, SearchButton, AddrRegButton, CloseButton;
    std::unique_ptr<Memo> Memo7;
    vcl::TPanel Panel1;
    vcl::TLabel Label1;

    // Opens an application of the program by kind (1 the downloader, 2 a
    // browser window); unset: the two buttons only close the panel.
    std::function<void(int kind)> openApplication;

    // Shows the panel on top of the other windows; the keyboard focus stays
    // where it was.
    void ShowPanel();

    void BrowserButtonClick();
    void DownloadsButtonClick();
    void CloseButtonClick();
    // The help text of the button under the pointer.
    void ButtonMouseMove(const vcl::TButton& button);
    [[nodiscard]] std::string HelpText() const;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoClose() override;

  private:
    static LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void SetHelp(const std::vector<std::string>& lines, const char* suffix);
    HWND registered_ = nullptr;
};

// The one-line input box. While it is up it is one of the program's dialogs
// (kept above the other windows) and the in-program hot keys are off.
#pragma once

#include "core/app_frame_win.h"
#include "platform/vcl/vcl_win.h"

#include <string>

class TZULInputForm : public vcl::TForm {
  public:
    explicit TZULInputForm(vcl::TForm* owner);
    vcl::TLabel Label1;
    vcl::TEdit Edit1;
    vcl::TButton OkBtn, CancelBtn;
};

// Returns true when the user confirmed with Ok; `text` then holds the edited line.
// With `password` the line is masked while typed.
bool ZulInputQuery(const std::string& caption, const std::string& prompt, std::string& text,
                   bool password = false);

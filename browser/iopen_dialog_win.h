// TIOpenDialog: the system's open-file dialog with a hook panel of ours below
// its controls, "ZUL &Internet Browser..." (101) and "&Directory..." (102),
// which end the dialog and say where the user wants to go instead.
//
// The panel is dialog template 200 (287 x 69 dialog units). When the module
// carries no dialog resource of that number, the same template is built in
// memory and handed to the system as a template handle.
#pragma once

#include "core/util/istring.h"

#include <windows.h>

#include <cstdint>

class TIOpenDialog {
  public:
    enum : std::uint8_t { kFilesChosen = 0, kCancelled = 1, kToDirectory = 3, kToBrowser = 4 };
    enum : int { kPanelTemplate = 200, kBrowserButton = 101, kDirectoryButton = 102, kPlaceholder = 1119 };

    explicit TIOpenDialog(HWND owner);

    // Runs the system dialog; true when files were chosen (ResultCode 0).
    bool Execute();

    // A template number (0: none) or a template name; setting one adds the
    // hook and the template to Flags, clearing both removes them.
    void SetTemplateId(int id);
    void SetTemplateName(const char* name);
    [[nodiscard]] int GetTemplateId() const { return TemplateId; }

    QuorString::istring DefaultExt, Filter, InitialDir;
    QuorString::istring Title{"Open a File"};
    int FilterIndex = 1;
    DWORD Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY;
    QuorString::istring FileName;
    QuorStrings::istrings Files;
    std::uint8_t ResultCode = kCancelled;

  private:
    static UINT_PTR CALLBACK HookProc(HWND panel, UINT msg, WPARAM wParam, LPARAM lParam);
    void UpdateTemplateFlags();

    HWND owner_;
    int TemplateId = 0;
    QuorString::istring TemplateName;
};

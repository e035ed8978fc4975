// The plug-in install dialog (form "Plugins Manager"): lists the Winamp
// plug-ins of a folder the user chose, by type, and copies the selected ones
// into the Winamp plug-in folder, or into the program's own plug-in folder
// when no Winamp is installed. They are loaded at the next start.
// TPluginsManagerWindow::BrowseAndInstall asks for the folder and runs it.
//
// The dialog lists a temporary manager over the chosen folder that it does
// not own; everything runs on the main thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/vcl/vcl_win.h"

class TPluginsManager;

class TPlugInst : public vcl::TForm {
  public:
    TPlugInst(vcl::TForm* owner, TPluginsManager* manager);

    vcl::TListBox ListBox1;
    vcl::TButton SelectAll, Deselect;
    vcl::TCheckListBox TypesList;
    vcl::TButton Info, Install, CloseButton;

    // 0 until a plug-in was copied, then 1.
    int Installed = 0;

    void CloseButtonClick();
    void SelectAllClick();
    void DeselectClick();
    void InstallClick();
    void TypesListClickCheck();
    void InfoClick();

  protected:
    void DoShow() override;
    void DoClose() override;

  private:
    // Refills ListBox1 with the file names of the checked types.
    void FillList();
    // Runs work with the hourglass on the button and the form, the form disabled.
    void Busy(vcl::TButton& button, const std::function<void()>& work);

    TPluginsManager* manager_;
};

// Asks for a folder: true and its path when one was chosen. The shell's folder
// picker unless a test put its own.
using PluginFolderPicker = std::function<bool(HWND owner, const std::string& title, std::string& folder)>;
void SetPluginFolderPicker(PluginFolderPicker picker);

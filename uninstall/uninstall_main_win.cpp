// uninstall.exe: with no arguments the confirmation form, whose "Ok" runs the
// first stage with full removal; with "/SILENT" the first stage at once,
// without the waits and the restores; with anything else the second stage,
// which takes the text as the program folder.
#include "core/util/ipath.h"
#include "platform/vcl/vcl_win.h"
#include "uninstall/uninstall_rules.h"
#include "uninstall/uninstall_win.h"

#include <windows.h>

#include <string>

namespace {

std::string OwnFolder() {
    char path[MAX_PATH + 1] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    folder.erase(folder.rfind('\\') + 1);
    return folder;
}

// The text after the program's name on the command line.
std::string Arguments() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

class TForm1 : public vcl::TForm {
  public:
    TForm1() : TForm(nullptr), Label(this), OkBtn(this), AbortBtn(this), UserFilesCheck(this) {
        windowClassName = "TForm1";
        borderStyle = vcl::TBorderStyle::Dialog;
        SetCaption("ZUL Player Uninstall");
        SetBounds(293, 298, 320, 142);
        Label.SetBounds(56, 12, 250, 32);
        Label.SetText("Do you want to completely remove the program?");
        UserFilesCheck.SetBounds(56, 44, 250, 20);
        UserFilesCheck.SetText("Also remove my play lists and downloads");
        OkBtn.SetBounds(64, 72, 75, 25);
        OkBtn.SetText("Ok");
        OkBtn.isDefault = true;
        OkBtn.onClick = [this] { OkBtnClick(); };
        AbortBtn.SetBounds(176, 72, 75, 25);
        AbortBtn.SetText("Abort");
        AbortBtn.isCancel = true;
        AbortBtn.modalResult = IDCANCEL;
        AbortBtn.onClick = [this] { Close(); };
        Label.Show();
        UserFilesCheck.Show();
        OkBtn.SetTabOrder(0);
        OkBtn.Show();
        AbortBtn.Show();
    }

    void OkBtnClick() {
        uninstall::FirstStageOptions options;
        options.full = full;
        options.removeUserFiles = full && UserFilesCheck.Checked();
        (void)uninstall::RunFirstStage(OwnFolder(), options, HandleAllocated() ? GetHandle() : nullptr);
        Close();
    }

    bool full = true;
    vcl::TLabel Label;
    vcl::TButton OkBtn, AbortBtn;
    vcl::TCheckBox UserFilesCheck;

  protected:
    void DoClose() override {
        if (vcl::Application) vcl::Application->Terminate();
    }
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string arguments = Arguments();
    const uninstall::Mode mode = uninstall::ModeOf(arguments);
    if (mode == uninstall::Mode::SecondStage) return uninstall::RunSecondStage(arguments);
    SetProgramFolder(OwnFolder().substr(0, OwnFolder().size() - 1));
    try {
        vcl::TApplication application;
        application.Initialize();
        application.SetTitle("");
        auto* form = application.CreateForm<TForm1>();
        if (mode == uninstall::Mode::Silent) {
            form->full = false;
            form->OkBtnClick();
            return 0;
        }
        form->Show();
        application.Run();
    } catch (int) {
        return 1;
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, e.what(), "ZUL Player Uninstall", MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}

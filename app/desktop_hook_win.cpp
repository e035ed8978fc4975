#include "app/desktop_hook_win.h"

#include "app/back_window_win.h"
#include "browser/url_catcher.h"
#include "audio/audio_player_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/ipath.h"

#include <windows.h>

namespace {

bool hooksInstalled = false;

using SetHHookFn = void(WINAPI*)(int, HHOOK);
using GetHHookFn = HHOOK(WINAPI*)(int);

// The library stays loaded for the rest of the run: the hooks point into it.
HMODULE LoadWallhook() {
    const std::string path = ProgramFolder() + "\\wallhook.dll";
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) PostMainMessageBox(0, "Can not load wallhook.dll", "ZUL Player", 0, 0);
    return module;
}

template <typename Fn> Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

void LoadDesktopHook() {
    if (hooksInstalled || !TIOption("OptionsSheet", "PlayButtonsAtWindowCaption").GetBool()) return;
    HMODULE module = LoadWallhook();
    if (!module) return;
    auto setHook = Export<SetHHookFn>(module, "SetHHook");
    const struct {
        int idHook;
        const char* proc;
    } hooks[3] = {{WH_CALLWNDPROCRET, "CallRetHookProc"},
                  {WH_MOUSE, "MouseHookProc"},
                  {WH_GETMESSAGE, "GetMsgHookProc"}};
    int installed = 0;
    for (int kind = 1; kind <= 3; ++kind) {
        auto proc = Export<HOOKPROC>(module, hooks[kind - 1].proc);
        HHOOK h = proc ? SetWindowsHookExA(hooks[kind - 1].idHook, proc, module, 0) : nullptr;
        // Handed over at once: the procedures pass every call on with it.
        if (setHook) setHook(kind, h);
        if (h) ++installed;
    }
    hooksInstalled = true;
    RecordEvent("desktop-hook on " + std::to_string(installed));
}

void UnloadDesktopHook() {
    if (!hooksInstalled) return;
    HMODULE module = LoadWallhook();
    if (!module) return;
    auto getHook = Export<GetHHookFn>(module, "GetHHook");
    int removed = 0;
    for (int kind = 3; kind >= 1; --kind)
        if (getHook && UnhookWindowsHookEx(getHook(kind))) ++removed;
    hooksInstalled = false;
    RecordEvent("desktop-hook off " + std::to_string(removed));
}

bool DesktopHookInstalled() {
    return hooksInstalled;
}

void FillPlayerContentTypes(std::vector<std::string>& list) {
    list.clear();
    if (AudioPlayer) AudioPlayer->GetSupportedContentTypes(list);
}

void FillPlayerStreamExtensions(std::vector<std::string>& list) {
    if (AudioPlayer) AudioPlayer->GetSupportedStreamExtensions(list);
}

void FillCatcherSkippedContentTypes(std::vector<std::string>& list) {
    list = zul::browser::ExtraMimeTypes();
}

void FillCatcherSkippedExtensions(std::vector<std::string>& list) {
    list = zul::browser::ExtraExtensions();
}

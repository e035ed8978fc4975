#include "site/site_hooks.h"

namespace zul::site {

namespace {
WinampSkinCheckFn& SkinCheck() {
    static WinampSkinCheckFn fn;
    return fn;
}
PictureFolderSettleFn& Settle() {
    static PictureFolderSettleFn fn;
    return fn;
}
PlayerMenuFn& Menu() {
    static PlayerMenuFn fn;
    return fn;
}
DroppedFilesFn& Dropped() {
    static DroppedFilesFn fn;
    return fn;
}
OptionsDialogFn& Options() {
    static OptionsDialogFn fn;
    return fn;
}
SiteEditorHooks& Editor() {
    static SiteEditorHooks hooks;
    return hooks;
}
} // namespace

void SetWinampSkinCheck(WinampSkinCheckFn fn) {
    SkinCheck() = std::move(fn);
}
const WinampSkinCheckFn& WinampSkinCheck() {
    return SkinCheck();
}

void SetPictureFolderSettle(PictureFolderSettleFn fn) {
    Settle() = std::move(fn);
}
const PictureFolderSettleFn& PictureFolderSettle() {
    return Settle();
}

void SetPlayerMenu(PlayerMenuFn fn) {
    Menu() = std::move(fn);
}
const PlayerMenuFn& PlayerMenu() {
    return Menu();
}

void SetDroppedFiles(DroppedFilesFn fn) {
    Dropped() = std::move(fn);
}
const DroppedFilesFn& DroppedFiles() {
    return Dropped();
}

void SetSiteEditorHooks(SiteEditorHooks hooks) {
    Editor() = std::move(hooks);
}
const SiteEditorHooks& SiteEditor() {
    return Editor();
}

void SetOptionsDialog(OptionsDialogFn fn) {
    Options() = std::move(fn);
}
const OptionsDialogFn& OptionsDialog() {
    return Options();
}

} // namespace zul::site

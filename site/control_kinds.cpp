#include "site/control_kinds.h"

#include <cctype>

namespace zul::site {

namespace {

const char kKinds[kControlKindsCount][kControlKindNameSize] = {
    "_EmptyWindow",    "_SimpleButton", "_ImagesList",   "_Animation", "_SysMenuSiteApp",
    "_MigrationFlows", "_Label",        "_CheckBox",     "_Slider",    "_TrackBar",
    "_APlayer",        "_ATreeList",    "_SitePage",     "_PageSizer", "_MoveSaver",
    "_DesktopPicture", "_SUniScroll",   "_SFButton",     "_SOscillo",  "_SSfxLabelControl",
    "_SSFXControl",    "_SBorderCtrl",  "_SCaptionCtrl", "_SBmpLabel", "_SManCtrl",
};

} // namespace

const char* ControlKindName(std::int32_t n) {
    return kKinds[IsControlKind(n) ? n : kEmptyWindowKind];
}

int ControlKindOf(std::string_view name) {
    for (int i = 0; i < kControlKindsCount; ++i)
        if (name == kKinds[i]) return i;
    return -1;
}

bool IsSysCommandPictureName(std::string_view path) {
    auto slash = path.find_last_of("\\/");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = file.rfind('.');
    if (dot != std::string_view::npos) file = file.substr(0, dot);
    std::string lower;
    for (char c : file)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "minimizeoff" || lower == "interfaceoff" || lower == "winshadeoff";
}

} // namespace zul::site

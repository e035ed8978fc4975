#include "site/site_hooks.h"

namespace zul::site {

namespace {
WinampSkinCheckFn& SkinCheck() {
    static WinampSkinCheckFn fn;
    return fn;
}
} // namespace

void SetWinampSkinCheck(WinampSkinCheckFn fn) {
    SkinCheck() = std::move(fn);
}

const WinampSkinCheckFn& WinampSkinCheck() {
    return SkinCheck();
}

} // namespace zul::site

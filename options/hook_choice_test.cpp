#include <gtest/gtest.h>

#include <string>

#include "options/hook_choice.h"

namespace {

// An engine that records the calls and answers as told.
struct FakeEngine {
    bool installed = false;
    int installCode = 0;
    bool removeResult = true;
    std::string calls;
    bool IsHookInstalled() const { return installed; }
    int InstallHook() {
        calls += "install ";
        return installCode;
    }
    bool RemoveHook() {
        calls += "remove ";
        return removeResult;
    }
};

} // namespace

TEST(HookCheckBox, InstallsOrRemovesOnlyWhenTheStateDiffers) {
    using zul::options::HookChange;
    struct Case {
        bool installed;
        bool checked;
        int installCode;
        bool removeResult;
        HookChange want;
        const char* calls;
    };
    const Case cases[] = {
        {false, false, 0, true, HookChange::None, ""},
        {true, true, 0, true, HookChange::None, ""},
        {false, true, 0, true, HookChange::Installed, "install "},
        {false, true, 2, true, HookChange::Installed, "install "}, // already installed counts as success
        {false, true, 4, true, HookChange::InstallFailed, "install "},
        {false, true, 5, true, HookChange::InstallFailed, "install "},
        {true, false, 0, true, HookChange::Removed, "remove "},
        {true, false, 0, false, HookChange::RemoveFailed, "remove "},
    };
    for (const Case& c : cases) {
        FakeEngine e{c.installed, c.installCode, c.removeResult, ""};
        EXPECT_EQ(zul::options::ApplyHookCheckBox(e, c.checked), c.want) << c.installed << c.checked;
        EXPECT_EQ(e.calls, c.calls);
    }
}

// The hints of a form's components from a hints file: the section is the
// owner's Name, the key the component's; empty values and missing keys,
// sections or files find nothing.
#include "options/option_hints.h"

#include "core/ini_file.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

using zul::options::HintComponent;
using zul::options::HintFound;
using zul::options::ReadHints;

namespace {

std::string Found(const std::vector<HintFound>& found) {
    std::string s;
    for (const HintFound& f : found)
        s += f.owner + "." + f.component + "=" + f.text + ";";
    return s;
}

// A form owning two panels and an edit, the second panel owning a button of its own.
HintComponent Form() {
    return {"IPrefRes", {{"P01", {}}, {"P02", {{"InnerButton", {}}}}, {"DownloadLimitEdit", {}}, {"", {}}}};
}

TEST(OptionHints, ValuesAreFoundUnderTheOwnersNameAndOnlyWhenNotEmpty) {
    zul::testkit::ScratchDir dir("option-hints");
    const struct {
        const char* name;
        const char* file;
        const char* expected;
    } cases[] = {
        {"owned components of the form",
         "[IPrefRes]\r\nP01=First page\r\nDownloadLimitEdit=How many at once\r\n",
         "IPrefRes.P01=First page;IPrefRes.DownloadLimitEdit=How many at once;"},
        {"an empty value or an unknown key gives nothing", "[IPrefRes]\r\nP01=\r\nNoSuchControl=x\r\n", ""},
        {"a component owned one level down is read under its own owner",
         "[IPrefRes]\r\nInnerButton=wrong section\r\n[P02]\r\nInnerButton=Press it\r\n",
         "P02.InnerButton=Press it;"},
        {"the root has no owner: a key of its Name is never read",
         "[IPrefRes]\r\nIPrefRes=the form itself\r\n[]\r\nIPrefRes=none\r\n", ""},
        {"sections are the owners' Names, not any section", "[P01]\r\nDownloadLimitEdit=elsewhere\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "Hints.ini";
        zul::testkit::WriteFile(file, c.file);
        EXPECT_EQ(Found(ReadHints(TIniFile(file.string()), Form())), c.expected);
    }
    EXPECT_TRUE(ReadHints(TIniFile((dir / "missing.ini").string()), Form()).empty());
}

} // namespace

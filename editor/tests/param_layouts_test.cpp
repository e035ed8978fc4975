// The kinds' Custom records as the parameter dialogs read and write them.
#include "editor/param_layouts.h"

#include "core/util/ipath.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

using namespace zul::editor;

std::filesystem::path Source() {
    const char* src = std::getenv("ZUL_SOURCE_DIR");
    return src ? std::filesystem::path(src) : std::filesystem::path(".");
}

// The Custom{...} part of a Control record line.
std::string CustomOf(const std::string& line) {
    const auto at = line.find("Custom{");
    if (at == std::string::npos) return {};
    int depth = 0;
    for (std::size_t i = at + 6; i < line.size(); ++i) {
        if (line[i] == '{') ++depth;
        if (line[i] == '}' && --depth == 0) return line.substr(at, i - at + 1);
    }
    return {};
}

// Every record of ZULPlayer's own site whose kind has a dialog reads and comes
// back byte for byte: Ok without a change rewrites the same record.
TEST(ParamLayouts, DefaultSiteRecordsReadAndWriteBackUnchanged) {
    SetProgramFolder("C:\\PROG");
    std::istringstream in(zul::testkit::ReadAll(Source() / "site" / "defaults" / "SiteDesc.ini"));
    int seen = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto kind = line.find("Control{_");
        if (kind == std::string::npos) continue;
        const std::string name = line.substr(kind + 8, line.find(',', kind) - kind - 8);
        const KindLayout* layout = LayoutOfKind(name);
        if (!layout) continue;
        const std::string custom = CustomOf(line);
        const ReadResult r = ReadRecord(*layout, custom);
        ASSERT_TRUE(r.ok()) << name << ": " << r.error << "\n" << custom;
        EXPECT_EQ(WriteRecord(*layout, r.values), custom) << name;
        ++seen;
    }
    EXPECT_GE(seen, 50);
}

TEST(ParamLayouts, PathsComeBackInTheProgramFolderForm) {
    SetProgramFolder("C:\\PROG");
    const KindLayout& l = *LayoutOfKind("_SBmpLabel");
    std::vector<FieldValue> v(4);
    v[0].text = "Hello";
    v[1].text = "c:\\prog\\Pictures\\font.pcl";
    v[2].text = "2";
    v[3].text = "-1";
    EXPECT_EQ(WriteRecord(l, v), "Custom{Hello,#\\Pictures\\font.pcl,2,-1}");
    v[1].text = "D:\\Other\\font.pcl";
    EXPECT_EQ(WriteRecord(l, v), "Custom{Hello,D:\\Other\\font.pcl,2,-1}");
}

// Records the dialogs cannot read are refused with a reason, never half read.
TEST(ParamLayouts, RecordsThatDoNotFitTheKindAreRefused) {
    const struct {
        const char* kind;
        const char* record;
        const char* reason;
    } cases[] = {
        {"_TrackBar", "Custom{100,100,0,0,0,a,b,c,2,43,0,t}", "message 2 of 2"},
        {"_TrackBar", "Custom{100,100,0,0,0,a,b,c,x}", "message count"},
        {"_TrackBar", "Custom{1,2,3}", "parameter 4 is missing"},
        {"_TrackBar", "Custom{abc,100,0,0,0,a,b,c,0}", "not a number"},
        {"_SBmpLabel", "Custom{t,f,2,0,extra}", "more parameters"},
    };
    for (const auto& c : cases) {
        const ReadResult r = ReadRecord(*LayoutOfKind(c.kind), c.record);
        EXPECT_FALSE(r.ok()) << c.record;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.record << ": " << r.error;
    }
    // An empty record gives the defaults and is written out whole.
    const KindLayout& l = *LayoutOfKind("_CheckBox");
    const ReadResult r = ReadRecord(l, "Custom{}");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(WriteRecord(l, r.values), "Custom{,,0,0}");
}

TEST(ParamLayouts, TypedValuesAreCheckedBeforeTheyReachARecord) {
    const KindLayout& track = *LayoutOfKind("_TrackBar");
    EXPECT_EQ(CheckValue(track.fields[0], "50"), "");
    EXPECT_NE(CheckValue(track.fields[0], "5x"), "");
    EXPECT_NE(CheckValue(track.fields[0], "-1"), "");
    EXPECT_NE(CheckValue(track.fields[1], "0"), "") << "a maximum of 0";
    const KindLayout& button = *LayoutOfKind("_SFButton");
    EXPECT_EQ(CheckValue(button.fields[10], "Play the song"), "");
    EXPECT_NE(CheckValue(button.fields[10], "Play, then stop"), "");
    EXPECT_NE(CheckValue(button.fields[4], "c:\\a{b}.bmp"), "");
    const KindLayout& border = *LayoutOfKind("_SBorderCtrl");
    EXPECT_NE(CheckValue(border.fields[4], "ten"), "") << "a shift holds a number";
    EXPECT_EQ(CheckTemplate("#Volume#"), "");
    EXPECT_NE(CheckTemplate("1,2"), "");
}

TEST(ParamLayouts, LParamWordsSplitAndJoin) {
    EXPECT_EQ(JoinLParam("1", "2"), 65538);
    EXPECT_EQ(SplitLParam("-1"), std::make_pair(65535u, 65535u));
    EXPECT_EQ(SplitLParam("65538"), std::make_pair(1u, 2u));
    EXPECT_EQ(SplitLParam("abc"), std::make_pair(0u, 0u));
    EXPECT_EQ(JoinLParam("65535", "65535"), -1);
}

} // namespace
namespace {
TEST(ParamLayouts, EmptyRecordsAndEmptyFieldsTakeTheKindsDefaults) {
    SetProgramFolder("C:\\PROG");
    const KindLayout& label = *LayoutOfKind("_Label");
    for (const char* record : {"Custom{}", "Custom{,,0,0,0,0,,0}"}) {
        const ReadResult r = ReadRecord(label, record);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.values[1].text, "MS Sans Serif") << record;
        EXPECT_EQ(r.values[6].text, "None") << record;
    }
}
} // namespace

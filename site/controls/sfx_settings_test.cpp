#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sfx_chain.h"
#include "core/util/ini_image.h"
#include "site/controls/sfx_presets.h"
#include "site/controls/sfx_settings.h"

namespace fs = std::filesystem;
using namespace zul::sfx;

namespace {

// A folder of its own per test, removed afterwards.
class SfxFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zul-sfx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void Write(const char* name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    std::string Read(const char* name) const {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

// Records every setter call in order, as the engine would receive them.
struct RecordingEngine {
    std::vector<std::string> calls;
    void Put(const char* what, long v) { calls.push_back(std::string(what) + "=" + std::to_string(v)); }
    void SetOnOff(bool v) { Put("OnOff", v); }
    void SetEchoEnable(bool v) { Put("EchoEnable", v); }
    void SetEchoDelay(int v) { Put("EchoDelay", v); }
    void SetEchoVolume(int v) { Put("EchoVolume", v); }
    void SetSurroundEnable(bool v) { Put("SurroundEnable", v); }
    void SetSurroundDelay(int v) { Put("SurroundDelay", v); }
    void SetEchoMode(int v) { Put("EchoMode", v); }
    void SetEqualizeEnable(bool v) { Put("EqualizeEnable", v); }
    void SetEqualizeBand(int b, int v) { Put(("Band" + std::to_string(b)).c_str(), v); }
    void SetBoostEnable(bool v) { Put("BoostEnable", v); }
    void SetBoostVolume(int v) { Put("BoostVolume", v); }
    void SetFidelityEnable(bool v) { Put("FidelityEnable", v); }
    void SetFidelityVolume(int v) { Put("FidelityVolume", v); }
};

} // namespace

TEST_F(SfxFiles, ReadingKeysTakesDefaultsForMissingBadAndOutOfRangeValues) {
    struct Case {
        const char* ini;
        SfxSettings want;
    };
    SfxSettings boost;
    boost.BoostVolume = 75;
    SfxSettings fidelity;
    fidelity.FidelityEnable = true;
    fidelity.FidelityVolume = 40;
    SfxSettings ranges;
    ranges.EchoMode = 7; // EchoMode is not range-checked; band 3 and echo delay fall back
    SfxSettings texts;
    texts.Name = "Rock";
    texts.EchoEnable = false;
    texts.Preamp = 30;
    texts.OnOff = true;
    const Case cases[] = {
        {"", SfxSettings{}},
        {"[isfx]\nBoostVolume=75\n", boost},
        {"[isfx]\nFidelityEnable=1\nFidelityVolume=40\n", fidelity},
        {"[isfx]\nEqualizeBand3=150\nEchoDelay=-5\nEchoMode=7\nEchoVolume=12x\n", ranges},
        {"[isfx]\nName=Rock\nEchoEnable=0\nPreamp=30\nOnOff=-3\nSurroundEnable=??\n", texts},
    };
    for (const Case& c : cases) {
        Write("SiteApp.ini", c.ini);
        const TMemIniFile ini(Path("SiteApp.ini"));
        EXPECT_EQ(ReadSettings(ini), c.want) << c.ini;
    }
    // Without any key: name "none", echo on, master switch off.
    const SfxSettings d;
    EXPECT_EQ(d.Name, "none");
    EXPECT_TRUE(d.EchoEnable);
    EXPECT_FALSE(d.OnOff);
}

TEST_F(SfxFiles, GroupsSaveTheirKeysAndReadBackEqual) {
    Write("SiteApp.ini", "[SiteApp]\nOpenMode=2\n[isfx]\nName=old\n");
    SfxSettings s;
    s.Name = "Live";
    s.EchoEnable = false;
    s.EchoDelay = 33;
    s.EchoVolume = 44;
    s.EchoMode = 7;
    s.SurroundEnable = true;
    s.SurroundDelay = 55;
    s.EqualizeEnable = true;
    s.EqualizeBand = {0, 10, 20, 30, 40, 60, 70, 80, 90, 100};
    s.Preamp = 66;
    s.BoostEnable = true;
    s.BoostVolume = 75;
    s.FidelityEnable = true;
    s.FidelityVolume = 40;
    s.OnOff = true;
    TMemIniFile ini(Path("SiteApp.ini"));
    // One group only: the others stay as they were in the file.
    ASSERT_TRUE(SaveGroup(ini, s, SfxGroup::Boost));
    SfxSettings onlyBoost;
    onlyBoost.Name = "old";
    onlyBoost.BoostEnable = true;
    onlyBoost.BoostVolume = 75;
    EXPECT_EQ(ReadSettings(TMemIniFile(Path("SiteApp.ini"))), onlyBoost);

    for (SfxGroup g : {SfxGroup::Echo, SfxGroup::Surround, SfxGroup::Equalize, SfxGroup::Fidelity,
                       SfxGroup::OnOff, SfxGroup::Name})
        ASSERT_TRUE(SaveGroup(ini, s, g));
    EXPECT_EQ(ReadSettings(TMemIniFile(Path("SiteApp.ini"))), s);
    EXPECT_NE(Read("SiteApp.ini").find("OpenMode=2"), std::string::npos);
    EXPECT_NE(Read("SiteApp.ini").find("Preamp=66"), std::string::npos);
}

TEST(SfxSettingsEngine, AppliedInOrderWithoutPreamp) {
    SfxSettings s;
    s.OnOff = true;
    s.FidelityEnable = true;
    s.FidelityVolume = 40;
    s.BoostVolume = 75;
    s.Preamp = 99;
    s.EqualizeBand[2] = 80;
    RecordingEngine e;
    ApplyToEngine(s, e);
    const std::vector<std::string> want = {
        "OnOff=1",          "EchoEnable=1",     "EchoDelay=0",      "EchoVolume=0",  "SurroundEnable=0",
        "SurroundDelay=0",  "EchoMode=0",       "EqualizeEnable=0", "Band0=50",      "Band1=50",
        "Band2=80",         "Band3=50",         "Band4=50",         "Band5=50",      "Band6=50",
        "Band7=50",         "Band8=50",         "Band9=50",         "BoostEnable=0", "BoostVolume=75",
        "FidelityEnable=1", "FidelityVolume=40"};
    EXPECT_EQ(e.calls, want);

    // And on the real chain: the values arrive as engine quantities.
    zul::audio::SfxChain chain;
    ApplyToEngine(s, chain);
    EXPECT_TRUE(chain.OnOff());
    EXPECT_FLOAT_EQ(chain.BoostGain(), 2.5f);
    EXPECT_FLOAT_EQ(chain.Fidelity().BandGain(9), 40 / 100.0f * 7 + 1);
    EXPECT_FLOAT_EQ(chain.Dsp().BandGain(2), 1.6f);
}

TEST(SfxRecord, RoundTripsAndReadsTheStoredForm) {
    SfxSettings s;
    s.Name = "Mine";
    s.EchoDelay = 20;
    s.EqualizeBand = {1, 2, 3, 4, 5, 95, 96, 97, 98, 99};
    s.OnOff = true;
    s.Preamp = 12;
    const std::string text = BuildRecord(s);
    EXPECT_EQ(text, "SFXPar{Mine,1,20,0,0,0,0,0,1,2,3,4,5,95,96,97,98,99,0,0,0,0,12,1}");
    SfxSettings back;
    ASSERT_TRUE(ReadRecord(text, back));
    EXPECT_EQ(back, s);

    SfxSettings rock;
    ASSERT_TRUE(ReadRecord("SFXPar{Rock,1,20,30,0,0,0,1,60,55,50,50,50,50,55,60,65,70,1,40,0,0,0,1}", rock));
    EXPECT_EQ(rock.Name, "Rock");
    EXPECT_EQ(rock.EchoVolume, 30);
    EXPECT_EQ(rock.EqualizeBand[0], 60);
    EXPECT_EQ(rock.EqualizeBand[9], 70);
    EXPECT_TRUE(rock.BoostEnable);
    EXPECT_EQ(rock.BoostVolume, 40);
    EXPECT_TRUE(rock.OnOff);

    EXPECT_EQ(RenameRecord(text, "Other").substr(0, 13), "SFXPar{Other,");
}

TEST(SfxRecord, BadValuesReadAsZeroOrTheLevelDefault) {
    // Levels from a preset file pass the same range rule as SiteApp.ini.
    SfxSettings s;
    ASSERT_TRUE(ReadRecord("SFXPar{X,1,150,-4,1,x,9,1,200,55,50,50,50,50,55,60,65,70,1,40,0,101,0,1}", s));
    EXPECT_EQ(s.EchoDelay, 0);
    EXPECT_EQ(s.EchoVolume, 0);
    EXPECT_EQ(s.SurroundDelay, 0);
    EXPECT_EQ(s.EchoMode, 9);
    EXPECT_EQ(s.EqualizeBand[0], 50);
    EXPECT_EQ(s.FidelityVolume, 0);

    // A short record is an error; what it had is kept, the rest reads as 0.
    SfxSettings shortRec;
    EXPECT_FALSE(ReadRecord("SFXPar{Y,1,30}", shortRec));
    EXPECT_EQ(shortRec.Name, "Y");
    EXPECT_EQ(shortRec.EchoDelay, 30);
    EXPECT_EQ(shortRec.EqualizeBand[0], 0);
    EXPECT_FALSE(shortRec.OnOff);
    SfxSettings none;
    EXPECT_FALSE(ReadRecord("not a record", none));
}

TEST(SfxRecord, NamesCurveAndNoPreset) {
    for (const char* bad : {"", "<none>", "a,b", "x{", "y}"})
        EXPECT_FALSE(IsStorableName(bad)) << bad;
    EXPECT_TRUE(IsStorableName("Rock & Roll"));

    const auto curve = EqualizerCurve({0, 100, 50, 56, 44, 57, 43, 75, 25, 51});
    const std::array<std::int8_t, kBands> want = {-8, 8, 0, 0, 0, 1, -1, 4, -4, 0};
    EXPECT_EQ(curve, want);

    const SfxSettings none = NoPresetSettings();
    EXPECT_FALSE(none.OnOff || none.EchoEnable || none.SurroundEnable || none.EqualizeEnable ||
                 none.BoostEnable || none.FidelityEnable);
    EXPECT_EQ(none.Preamp, 50);
    EXPECT_EQ(none.EqualizeBand[4], 50);
    EXPECT_EQ(none.Name, "none");
}

TEST_F(SfxFiles, PresetsListSaveOverwriteAndActivate) {
    Write("siteapp.ini",
          "[isfx]\nOnOff=1\n[Presets]\nRock=SFXPar{Rock,1,20,30,0,0,0,1,60,55,50,50,50,50,55,60,65,"
          "70,1,40,0,0,0,1}\n<none>=SFXPar{x}\nEmpty=\nJazz=SFXPar{Jazz,0,0,0,1,40,0,0,50,50,50,50,"
          "50,50,50,50,50,50,0,0,0,0,0,1}\n");
    SfxPresetList list(Path("siteapp.ini"));
    SfxSettings cur;
    cur.Name = "none";
    cur.BoostVolume = 9;
    list.SetCurrentParams(BuildRecord(cur));
    ASSERT_EQ(list.Items().size(), 3u);
    EXPECT_EQ(list.Items()[0].caption, "<none>");
    EXPECT_FALSE(list.Items()[0].record);
    EXPECT_EQ(list.Items()[1].caption, "Rock");
    EXPECT_EQ(list.Items()[2].caption, "Jazz");

    // Overwriting asks; a refusal leaves list and file alone.
    const std::string before = Read("siteapp.ini");
    bool asked = false;
    EXPECT_EQ(list.Store("Rock", [&] { return asked = true, false; }),
              SfxPresetList::StoreResult::NotOverwritten);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Read("siteapp.ini"), before);
    EXPECT_EQ(list.Store("a,b", nullptr), SfxPresetList::StoreResult::Refused);
    EXPECT_EQ(list.Store("<none>", nullptr), SfxPresetList::StoreResult::Refused);

    // Activating Jazz and saving it as "Calm" stores Jazz's values under the new name.
    std::optional<std::string> sent;
    ASSERT_TRUE(list.Activate(2, sent));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->substr(0, 12), "SFXPar{Jazz,");
    EXPECT_EQ(list.Store("Calm", nullptr), SfxPresetList::StoreResult::Stored);
    const std::string calm = TMemIniFile(Path("siteapp.ini")).ReadString("Presets", "Calm", "");
    EXPECT_EQ(calm, "SFXPar{Calm,0,0,0,1,40,0,0,50,50,50,50,50,50,50,50,50,50,0,0,0,0,0,1}");
    ASSERT_EQ(list.Items().size(), 4u);
    EXPECT_EQ(list.Items()[3].caption, "Calm");

    // Overwrite on OK replaces the record of the existing item.
    EXPECT_EQ(list.Store("Rock", [] { return true; }), SfxPresetList::StoreResult::Stored);
    EXPECT_EQ(list.Items().size(), 4u);
    EXPECT_EQ(TMemIniFile(Path("siteapp.ini")).ReadString("Presets", "Rock", "").substr(0, 14),
              "SFXPar{Rock,0,");

    // "<none>" activated: nothing to send, and "Save" does nothing afterwards.
    ASSERT_TRUE(list.Activate(0, sent));
    EXPECT_FALSE(sent);
    EXPECT_FALSE(list.CanStore());
    EXPECT_EQ(list.Store("New", nullptr), SfxPresetList::StoreResult::NothingToStore);
    EXPECT_FALSE(list.Activate(9, sent));

    // A refill from the file sees what was stored.
    list.SetCurrentParams(BuildRecord(cur));
    ASSERT_EQ(list.Items().size(), 4u);
    EXPECT_EQ(list.Items()[3].caption, "Calm");
}

TEST_F(SfxFiles, PresetsDeleteImportExport) {
    Write("siteapp.ini", "[Presets]\nA=SFXPar{A,1}\nB=SFXPar{B,1}\nC=SFXPar{C,1}\n");
    SfxPresetList list(Path("siteapp.ini"));
    list.SetCurrentParams(BuildRecord(SfxSettings{}));
    ASSERT_EQ(list.Items().size(), 4u);

    // Export of "<none>" and two presets writes two keys and keeps the file's others.
    Write("out.prs", "[Presets]\nKeep=SFXPar{Keep}\n");
    ASSERT_TRUE(list.Export({0, 1, 3}, Path("out.prs")));
    const TMemIniFile out(Path("out.prs"));
    EXPECT_EQ(out.ReadSection("Presets"), (std::vector<std::string>{"Keep", "A", "C"}));

    // Deleting several at once removes them from the list and the file.
    list.Delete({3, 1});
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items()[1].caption, "B");
    EXPECT_EQ(TMemIniFile(Path("siteapp.ini")).ReadSection("Presets"), (std::vector<std::string>{"B"}));

    // Import skips "<none>", empty values and names that would split the record.
    const std::string prs =
        "[Presets]\n<none>=SFXPar{n}\nEmpty=\nB=SFXPar{B,0}\nBad,Name=SFXPar{z}\nD=SFXPar{D}\n";
    Write("in.prs", prs);
    EXPECT_EQ(list.Import(Path("in.prs")), 2);
    ASSERT_EQ(list.Items().size(), 3u);
    EXPECT_EQ(*list.Items()[1].record, "SFXPar{B,0}");
    EXPECT_EQ(list.Items()[2].caption, "D");
    EXPECT_EQ(Read("in.prs"), prs);
    const TMemIniFile site(Path("siteapp.ini"));
    EXPECT_EQ(site.ReadSection("Presets"), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(site.ReadString("Presets", "B", ""), "SFXPar{B,0}");

    // A file without [Presets] adds nothing.
    Write("empty.prs", "[Other]\nA=1\n");
    EXPECT_EQ(list.Import(Path("empty.prs")), 0);
    // Deleting "<none>" takes it from the list only.
    list.Delete({0});
    EXPECT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(TMemIniFile(Path("siteapp.ini")).ReadSection("Presets").size(), 2u);
}

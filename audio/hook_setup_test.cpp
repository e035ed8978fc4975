#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/hook_setup.h"

using namespace zul::audio;

namespace {

// A machine: registry keys with values, the files that exist, the files in
// use, and every copy made.
struct FakeMachine : HookSetupSystem {
    std::map<std::string, std::map<std::string, std::string>> keys;
    std::set<std::string> files, inUse;
    std::vector<std::string> copies;

    bool ReadDword(const std::string& k, const std::string& v, std::uint32_t& out) override {
        auto key = keys.find(k);
        if (key == keys.end() || !key->second.count(v)) return false;
        out = static_cast<std::uint32_t>(std::stoul(key->second[v]));
        return true;
    }
    bool ReadString(const std::string& k, const std::string& v, std::string& out) override {
        auto key = keys.find(k);
        if (key == keys.end() || !key->second.count(v)) return false;
        out = key->second[v];
        return true;
    }
    bool WriteString(const std::string& k, const std::string& v, const std::string& text) override {
        auto key = keys.find(k);
        if (key == keys.end()) return false; // opened, not created
        key->second[v] = text;
        return true;
    }
    bool WriteDword(const std::string& k, const std::string& v, std::uint32_t n) override {
        keys[k][v] = std::to_string(n);
        return true;
    }
    bool DeleteKey(const std::string& k) override {
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (strcasecmp(it->first.c_str(), k.c_str()) == 0) return keys.erase(it), true;
        return false;
    }
    Copy CopyOne(const std::string& from, const std::string& to) override {
        if (!files.count(from)) return Copy::Failed;
        if (inUse.count(to)) return Copy::InUse;
        copies.push_back(to);
        files.insert(to);
        return Copy::Done;
    }
};

FakeMachine NtMachine() {
    FakeMachine m;
    m.keys[kMapperNTKey]["wavemapper"] = "msacm32.drv";
    m.keys[kMapper9xKey]["Driver"] = "msacm.drv";
    for (const char* f : {"tapline16.dll", "tapline32.dll", "engine.dll"})
        m.files.insert(std::string("P:\\ZUL\\") + f);
    m.files.insert("S:\\SYS\\msacm.drv");
    return m;
}

} // namespace

TEST(HookSetup, InstallsOnNtAndRemovesAgain) {
    FakeMachine m = NtMachine();
    HookInstaller setup(m, {2, 5, 0}, "S:\\SYS", "P:\\ZUL");
    EXPECT_EQ(setup.GetInstalledVersion(), 0u);
    EXPECT_FALSE(setup.Remove()); // no record: nothing touched
    EXPECT_EQ(m.keys[kMapperNTKey]["wavemapper"], "msacm32.drv");

    EXPECT_EQ(setup.Install(), HookInstaller::kInstalled);
    EXPECT_EQ(m.copies, (std::vector<std::string>{"S:\\SYS\\wtap17d1.drv", "S:\\SYS\\wtap17d2.drv",
                                                  "S:\\SYS\\wtap17e.dll"}));
    EXPECT_EQ(m.keys[kMapperNTKey]["wavemapper"], "wtap17d2.drv");
    EXPECT_EQ(m.keys[kMapper9xKey]["Driver"], "msacm.drv");
    EXPECT_EQ(m.keys[kWavetapKey]["Version"], "17");
    EXPECT_EQ(m.keys[kWavetapKey]["Description"], "Tomas Wrenfield: dsp software");
    EXPECT_EQ(setup.GetInstalledVersion(), 17u);

    // Installed already: nothing is copied again.
    m.copies.clear();
    EXPECT_EQ(setup.Install(), HookInstaller::kAlreadyInstalled);
    EXPECT_TRUE(m.copies.empty());

    EXPECT_TRUE(setup.Remove());
    EXPECT_EQ(m.keys[kMapperNTKey]["wavemapper"], "msacm32.drv");
    EXPECT_FALSE(m.keys.count(kWavetapKey));
    EXPECT_TRUE(m.files.count("S:\\SYS\\wtap17d2.drv")); // driver files stay
}

TEST(HookSetup, RefusalsAndFileCases) {
    struct Case {
        const char* what;
        OsVersion os;
        const char* mapper; // NT wave mapper before
        bool missingSource, sourceInUse;
        int result;
        const char* mapperAfter;
        bool copied;
    };
    const Case cases[] = {
        {"9x minor 90",
         {1, 4, 90},
         "msacm32.drv",
         false,
         false,
         HookInstaller::kNotPossible,
         "msacm32.drv",
         false},
        {"9x minor 10",
         {1, 4, 10},
         "msacm32.drv",
         false,
         false,
         HookInstaller::kInstalled,
         "msacm32.drv",
         true},
        {"another mapper",
         {2, 5, 0},
         "other.drv",
         false,
         false,
         HookInstaller::kNotPossible,
         "other.drv",
         true},
        {"mapper already ours",
         {2, 5, 0},
         "wtap17d2.drv",
         false,
         false,
         HookInstaller::kInstalled,
         "wtap17d2.drv",
         true},
        {"driver file in use",
         {2, 5, 0},
         "msacm32.drv",
         false,
         true,
         HookInstaller::kInstalled,
         "wtap17d2.drv",
         true},
        {"missing source file",
         {2, 5, 0},
         "msacm32.drv",
         true,
         false,
         HookInstaller::kCopyFailed,
         "msacm32.drv",
         false},
    };
    for (const Case& c : cases) {
        FakeMachine m = NtMachine();
        m.keys[kMapperNTKey]["wavemapper"] = c.mapper;
        if (c.missingSource) m.files.erase("P:\\ZUL\\tapline16.dll");
        if (c.sourceInUse) m.inUse.insert("S:\\SYS\\wtap17d2.drv");
        HookInstaller setup(m, c.os, "S:\\SYS", "P:\\ZUL");
        EXPECT_EQ(setup.Install(), c.result) << c.what;
        EXPECT_EQ(m.keys[kMapperNTKey]["wavemapper"], c.mapperAfter) << c.what;
        EXPECT_EQ(!m.copies.empty(), c.copied) << c.what;
        EXPECT_EQ(m.keys.count(kWavetapKey) != 0, c.result == HookInstaller::kInstalled) << c.what;
    }
}

TEST(HookSetup, Windows9xSwitchesItsMapperAndUndoesItWhenTheMapperCopyFails) {
    FakeMachine m = NtMachine();
    HookInstaller setup(m, {1, 4, 10}, "S:\\SYS", "P:\\ZUL");
    EXPECT_EQ(setup.Install(), HookInstaller::kInstalled);
    EXPECT_EQ(m.keys[kMapper9xKey]["Driver"], "wtap17d1.drv");
    EXPECT_TRUE(m.files.count("S:\\SYS\\msacmmap.dll"));
    EXPECT_TRUE(setup.Remove());
    EXPECT_EQ(m.keys[kMapper9xKey]["Driver"], "msacm.drv");

    // Without msacm.drv to copy the mapper goes back and no record is left.
    FakeMachine n = NtMachine();
    n.files.erase("S:\\SYS\\msacm.drv");
    HookInstaller broken(n, {1, 4, 10}, "S:\\SYS", "P:\\ZUL");
    EXPECT_EQ(broken.Install(), HookInstaller::kCopyFailed);
    EXPECT_EQ(n.keys[kMapper9xKey]["Driver"], "msacm.drv");
    EXPECT_FALSE(n.keys.count(kWavetapKey));
}

// A library folder whose containers were made the ways the library makes and
// changes them, beside damaged ones, for the checks that tell empty
// containers: whether each is empty, and whether its answer needs the list
// read (its list file's size cannot tell, or it is no plain list file).
#pragma once

#include "playlist/library_fs.h"
#include "playlist/plist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::library::testing {

struct MixedContainer {
    std::string name; // as named in the folder's dirinfo.di
    bool empty;
    bool read;
};

// Fills the library folder (made by the library, empty) and names every
// container in its dirinfo.di, in the order returned.
inline std::vector<MixedContainer> MakeMixedContainers(const std::string& folder) {
    std::vector<MixedContainer> rows;
    TPList parent(folder, 0, kKindUnclassified, 0);
    EXPECT_EQ(parent.GetKind(), kKindFolder) << folder;
    auto newList = [&](std::string name) {
        EXPECT_EQ(parent.CreateChild(name, false, false), 1) << name;
        return folder + "\\" + name;
    };
    auto addElements = [](const std::string& list, const std::vector<std::string>& names) {
        TPList l(list, 0, kKindUnclassified, 0);
        for (const std::string& n : names) {
            TPListElem e;
            e.Name = n;
            e.Path = "c:\\" + n + ".mp3";
            EXPECT_NE(l.AddElement(e, 0), -1) << list << " " << n;
        }
    };
    auto damaged = [&](const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(plist::fs::WriteFileAtomic(newList(name), bytes)) << name;
    };

    (void)newList("New");
    rows.push_back({"New", true, true}); // "[List]\r\n"
    addElements(newList("One"), {"song"});
    rows.push_back({"One", false, false});
    {
        const std::string emptied = newList("Emptied");
        addElements(emptied, {"a", "b"});
        TPList l(emptied, 0, kKindUnclassified, 0);
        l.DeleteElement(0);
        l.DeleteElement(0);
    }
    rows.push_back({"Emptied", true, true});
    {
        const std::string cleared = newList("Cleared");
        addElements(cleared, {"a"});
        TPList l(cleared, 0, kKindUnclassified, 0);
        l.DeleteAll();
    }
    rows.push_back({"Cleared", true, false}); // no bytes at all
    {
        std::string name = "SubListsOnly";
        EXPECT_EQ(parent.CreateSubFolder(name, false, false), 1);
        TPList sub(folder + "\\" + name, 0, kKindUnclassified, 0);
        std::string inner = "Inner";
        EXPECT_EQ(sub.CreateChild(inner, false, true), 1);
    }
    rows.push_back({"SubListsOnly", false, true});
    {
        std::string name = "EmptyFolder";
        EXPECT_EQ(parent.CreateSubFolder(name, false, false), 1);
    }
    rows.push_back({"EmptyFolder", true, true});
    damaged("Cut", "[Li");
    rows.push_back({"Cut", true, false});
    damaged("NoEquals", "[List]\r\n1");
    rows.push_back({"NoEquals", true, true});
    damaged("Shortest", "[List\n=");
    rows.push_back({"Shortest", false, true});
    damaged("LineFeeds", "[List]\n1=x\n");
    rows.push_back({"LineFeeds", false, true});
    EXPECT_TRUE(plist::fs::RemoveFile(newList("Missing")));
    rows.push_back({"Missing", true, true});
    // A name that climbs out of the folder is no library path: the model
    // answers empty although the list it would reach has an entry.
    rows.push_back({"..\\" + plist::LastComponent(folder) + "\\One", true, true});
#ifdef _WIN32
    // The system finds a file whatever the letter case of its name.
    rows.push_back({"oNE", false, false});
#else
    // A file system that tells letter cases apart has no such file.
    rows.push_back({"oNE", true, true});
#endif

    TStringList names;
    for (const MixedContainer& r : rows)
        names.push_back(r.name);
    EXPECT_EQ(WriteListSection(folder + "\\dirinfo.di", names, nullptr, nullptr), 1);
    return rows;
}

} // namespace zul::library::testing

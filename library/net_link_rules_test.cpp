#include "library/net_link_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zul::library::LinkType;

TEST(NetLinkRules, ProposesTheFirstFreeListNumber) {
    EXPECT_EQ(zul::library::FirstFreeLinkName({}), "List1");
    EXPECT_EQ(zul::library::FirstFreeLinkName({"List1", "List3", "Add Link"}), "List2");
    EXPECT_EQ(zul::library::FirstFreeLinkName({"list1"}), "List1") << "exact comparison";
    std::vector<std::string> all;
    for (int n = 1; n <= 6000; ++n)
        all.push_back("List" + std::to_string(n));
    EXPECT_EQ(zul::library::FirstFreeLinkName(all), "List4999") << "the search ends there, free or not";
    all.erase(all.begin() + 4997); // List4998
    EXPECT_EQ(zul::library::FirstFreeLinkName(all), "List4998");
}

TEST(NetLinkRules, PrefixesFollowTheTypeAndTheTypeFollowsThePrefix) {
    struct Case {
        const char* address;
        LinkType type;
        const char* result;
    };
    const Case cases[] = {
        {"FTP://host/music", LinkType::Http, "http://host/music"},
        {"http://host/a", LinkType::Ftp, "ftp://host/a"},
        {"HTTP://ftp://host", LinkType::Member, "host"},
        {"ftp://http://host", LinkType::Member, "http://host"},
        {"10.0.0.7:2332", LinkType::Ftp, "ftp://10.0.0.7:2332"},
        {"", LinkType::Http, "http://"},
        {"http://", LinkType::Member, ""},
        {"HTTPS://host/a", LinkType::Http, "https://host/a"},
        {"https://host/a", LinkType::Ftp, "ftp://host/a"},
        {"https://host/a", LinkType::Member, "host/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zul::library::AddressForLinkType(c.address, c.type), c.result) << c.address;

    EXPECT_EQ(zul::library::LinkTypeOfAddress("HtTp://x"), LinkType::Http);
    EXPECT_EQ(zul::library::LinkTypeOfAddress("https://x"), LinkType::Http);
    EXPECT_EQ(zul::library::LinkTypeOfAddress("Ftp://x"), LinkType::Ftp);
    EXPECT_EQ(zul::library::LinkTypeOfAddress("ftp:/x"), LinkType::Member);
    EXPECT_EQ(zul::library::LinkTypeOfAddress("server.example:2332"), LinkType::Member);
}

TEST(NetLinkRules, OkNeedsANameTheIniCanHoldAndMoreThanAPrefix) {
    struct Case {
        const char* name;
        const char* address;
        bool ok;
    };
    const Case cases[] = {
        {"Friend", "http://host/", true}, {"Friend", "10.0.0.7", true},
        {"", "http://host/", false},      {"Friend", "", false},
        {"Friend", "http://", false},     {"Friend", "FTP://", false},
        {"Friend", "http:/", true},       {"a=b", "10.0.0.7", false},
        {"[Section", "10.0.0.7", false},  {";note", "10.0.0.7", false},
        {" Friend", "10.0.0.7", false},   {"Friend ", "10.0.0.7", false},
        {"Fr\tiend", "10.0.0.7", false},  {"My friend$2", "10.0.0.7", true},
        {"Friend", "HTTPS://", false},    {"Friend", "https://host/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zul::library::CanAddLink(c.name, c.address), c.ok) << c.name << " / " << c.address;
}

} // namespace

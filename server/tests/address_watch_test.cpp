#include "server/address_watch.h"

#include <gtest/gtest.h>

namespace {

using V = std::vector<std::string>;

TEST(AddressWatch, ToolOutputs) {
    struct Case {
        const char* name;
        const char* output;
        V addresses, masks;
    };
    const Case cases[] = {
        {"old NT form",
         "Ethernet adapter :\r\n        IP Address. . . . . . . . . : 10.0.0.5\r\n"
         "        Subnet Mask . . . . . . . . : 255.255.255.0\r\n        Default Gateway . . . : "
         "10.0.0.1\r\n",
         {"10.0.0.5"},
         {"255.255.255.0"}},
        {"0.0.0.0 and its mask are left out",
         "IP Address. . : 0.0.0.0\r\nSubnet Mask . : 0.0.0.0\r\nIP Address. . : 10.1.1.1\r\nSubnet Mask . : "
         "255.0.0.0\r\n",
         {"10.1.1.1"},
         {"255.0.0.0"}},
        {"an address line before the mask is passed over",
         "IP Address: 1.1.1.1\nIP Address: 2.2.2.2\nSubnet Mask: 255.0.0.0\nIP Address: 3.3.3.3\nSubnet "
         "Mask: 255.255.0.0\n",
         {"1.1.1.1", "3.3.3.3"},
         {"255.0.0.0", "255.255.0.0"}},
        {"current form",
         "   IPv4 Address. . . . . . . . . . . : 192.168.1.5(Preferred)\r\n"
         "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\r\n",
         {"192.168.1.5"},
         {"255.255.255.0"}},
        {"a tool without masks gives every address",
         "    IPv6 address. . . : ::1\r\n    IPv4 address. . . : 127.0.0.1\r\n"
         "    IPv4 address. . . : 192.0.2.2\r\n    Default gateway . : 192.0.2.1\r\n",
         {"127.0.0.1", "192.0.2.2"},
         {}},
        {"nothing", "", {}, {}},
    };
    for (const auto& c : cases) {
        V a, m;
        zulserver::ParseAddressToolOutput(c.output, a, m);
        EXPECT_EQ(a, c.addresses) << c.name;
        EXPECT_EQ(m, c.masks) << c.name;
    }
}

TEST(AddressWatch, ChangesAreSetsOfAddresses) {
    std::string output;
    zulserver::TSubNetIPGenerator g([&] { return output; });
    output = "IP Address: 1.1.1.1\nSubnet Mask: 255.0.0.0\nIP Address: 2.2.2.2\nSubnet Mask: 255.0.0.0\n";
    EXPECT_TRUE(g.HasAddressChanged()); // the first reading after start
    EXPECT_FALSE(g.HasAddressChanged());
    // Same addresses in another order, or new masks: no change.
    output = "IP Address: 2.2.2.2\nSubnet Mask: 255.255.0.0\nIP Address: 1.1.1.1\nSubnet Mask: 255.0.0.0\n";
    EXPECT_FALSE(g.HasAddressChanged());
    EXPECT_EQ(g.Masks(), (V{"255.255.0.0", "255.0.0.0"}));
    output = "IP Address: 2.2.2.2\nSubnet Mask: 255.255.0.0\n";
    EXPECT_TRUE(g.HasAddressChanged());
    // A tool that cannot run leaves no addresses: a change, once.
    output.clear();
    EXPECT_TRUE(g.HasAddressChanged());
    EXPECT_FALSE(g.HasAddressChanged());
}

TEST(AddressWatch, SessionAndReportTimes) {
    using T = zulserver::ServerSessionTimes;
    EXPECT_DOUBLE_EQ(T::InitialNext(0, 45000.5), 45000.5);
    EXPECT_DOUBLE_EQ(T::InitialNext(45010.75, 45000.5), 45010);
    T t;
    t.nextSessionTime = 45010;
    EXPECT_FALSE(t.Due(45009.9));
    EXPECT_TRUE(t.Due(45010.1));

    // Add criteria 2 and a report on day d: the next on day d + 3.
    t.lastReportDay = 100;
    t.addCriteria = 2;
    EXPECT_FALSE(t.TakeReportTurn(101, false));
    EXPECT_FALSE(t.TakeReportTurn(102, false));
    EXPECT_TRUE(t.TakeReportTurn(103, false));
    EXPECT_EQ(t.lastReportDay, 103);
    // Criteria 0: once a day, never the day the thread started, never through a proxy.
    T z;
    z.lastReportDay = 200;
    EXPECT_FALSE(z.TakeReportTurn(200, false));
    EXPECT_FALSE(z.TakeReportTurn(201, true));
    EXPECT_TRUE(z.TakeReportTurn(201, false));
    EXPECT_FALSE(z.TakeReportTurn(201, false));
}

} // namespace

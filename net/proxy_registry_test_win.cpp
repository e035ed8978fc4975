// The browser's proxy values read from the real registry of the prefix.
#include "net/proxy_settings.h"

#include "core/util/handle_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

namespace {

constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Sets the two values for one test and puts the former ones back.
class BrowserValues {
  public:
    BrowserValues() {
        EXPECT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                    key_.put(), nullptr),
                  ERROR_SUCCESS);
        server_ = Read("ProxyServer");
        enable_ = Read("ProxyEnable");
    }
    ~BrowserValues() {
        Restore("ProxyServer", server_);
        Restore("ProxyEnable", enable_);
    }
    void Set(const char* server, std::optional<DWORD> enable) {
        if (server)
            ::RegSetValueExA(key_.get(), "ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server),
                             static_cast<DWORD>(strlen(server) + 1));
        else
            ::RegDeleteValueA(key_.get(), "ProxyServer");
        if (enable)
            ::RegSetValueExA(key_.get(), "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*enable),
                             4);
        else
            ::RegDeleteValueA(key_.get(), "ProxyEnable");
    }

  private:
    struct Saved {
        DWORD type = 0;
        std::string bytes;
    };
    std::optional<Saved> Read(const char* name) {
        Saved s;
        DWORD size = 0;
        if (::RegQueryValueExA(key_.get(), name, nullptr, &s.type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        s.bytes.resize(size);
        ::RegQueryValueExA(key_.get(), name, nullptr, &s.type, reinterpret_cast<BYTE*>(s.bytes.data()),
                           &size);
        return s;
    }
    void Restore(const char* name, const std::optional<Saved>& s) {
        if (s)
            ::RegSetValueExA(key_.get(), name, 0, s->type, reinterpret_cast<const BYTE*>(s->bytes.data()),
                             static_cast<DWORD>(s->bytes.size()));
        else
            ::RegDeleteValueA(key_.get(), name);
    }
    UniqueRegKey key_;
    std::optional<Saved> server_, enable_;
};

TEST(BrowserProxyRegistry, ReadsServerAndSwitch) {
    BrowserValues values;
    QuorArrays::TIPArray<TBrowserProxySettings> list;

    values.Set("http=h1:80;ftp=h2:21", 1);
    EXPECT_TRUE(ReadBrowserProxySettings(list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0]->address, "h1");
    EXPECT_EQ(list[0]->port, "80");
    EXPECT_EQ(list[1]->address, "h2");
    EXPECT_EQ(list[2]->address, "");

    values.Set("proxy:8080", 0);
    EXPECT_FALSE(ReadBrowserProxySettings(list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[2]->address, "proxy");
    EXPECT_EQ(list[2]->port, "8080");

    // No values at all: three empty entries, switched off.
    values.Set(nullptr, std::nullopt);
    EXPECT_FALSE(ReadBrowserProxySettings(list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0]->address, "");
    EXPECT_EQ(list[0]->port, "");
}

} // namespace

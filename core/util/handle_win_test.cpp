#include <winsock2.h>

#include "core/util/handle_win.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

static_assert(!std::is_copy_constructible_v<UniqueKernelHandle>);
static_assert(!std::is_copy_assignable_v<UniqueKernelHandle>);
static_assert(std::is_nothrow_move_constructible_v<UniqueKernelHandle>);

bool IsOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != 0;
}

TEST(UniqueHandle, ClosesOnceAndMovesOwnership) {
    HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        UniqueKernelHandle a(raw);
        EXPECT_TRUE(a.valid());
        UniqueKernelHandle b(std::move(a));
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(b.get(), raw);
        UniqueKernelHandle c;
        c = std::move(b);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw)) << "the last owner closed the event";

    HANDLE other = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    UniqueKernelHandle h(other);
    HANDLE kept = h.release();
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(IsOpen(kept)) << "release gives the handle up without closing it";
    h.reset(kept);
    h.reset();
    EXPECT_FALSE(IsOpen(kept));
}

TEST(UniqueHandle, InvalidValuesAreNeverClosed) {
    UniqueKernelHandle file(
        CreateFileA("Z:\\no\\such\\folder\\file.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(file.valid()) << "INVALID_HANDLE_VALUE counts as none";
    UniqueFind find;
    EXPECT_FALSE(find.valid());
    WIN32_FIND_DATAA fd;
    find.reset(FindFirstFileA("C:\\windows\\*", &fd));
    EXPECT_TRUE(find.valid());
}

TEST(UniqueHandle, GdiAndWindowKinds) {
    UniqueRegion rgn(CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(rgn.valid());
    HRGN raw = rgn.get();
    rgn.reset();
    EXPECT_EQ(GetObjectType(raw), 0u) << "the region was deleted";

    UniqueWindow wnd(
        CreateWindowExA(0, "STATIC", "t", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(wnd.valid());
    HWND w = wnd.get();
    wnd.reset();
    EXPECT_FALSE(IsWindow(w));

    UniqueCreatedDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc.valid());
    UniqueBitmap bmp(CreateCompatibleBitmap(dc.get(), 4, 4));
    {
        DcSelection sel(dc.get(), bmp.get());
        EXPECT_TRUE(sel.ok());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), bmp.get());
    }
    EXPECT_NE(GetCurrentObject(dc.get(), OBJ_BITMAP), bmp.get()) << "the old bitmap went back in";

    WindowDc screen(nullptr);
    EXPECT_TRUE(static_cast<bool>(screen));
}

TEST(UniqueHandle, RegistryKey) {
    UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
    EXPECT_TRUE(key.valid());
}

TEST(UniqueHandle, SocketClosedOnReset) {
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    ASSERT_TRUE(s.valid());
    SOCKET raw = s.get();
    s.reset();
    int type = 0, len = sizeof type;
    EXPECT_EQ(getsockopt(raw, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &len), SOCKET_ERROR);
    EXPECT_FALSE(UniqueSocket(INVALID_SOCKET).valid());
    WSACleanup();
}

} // namespace

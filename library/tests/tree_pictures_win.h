// Node pictures for the library tree's window tests: plain 16 x 16 pictures of
// one colour, as a look's picture collection or as .bmp icon files.
#pragma once

#include "core/util/pic_collection.h"
#include "library/plist_tree_win.h"
#include "platform/picture/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace zul::library::testing {

inline zul::pic::TPicture Plain(zul::pic::Rgb c) {
    zul::pic::Bitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            b.SetPixel(x, y, c);
    zul::pic::TPicture p;
    p.SetBitmap(std::move(b));
    return p;
}

// A 24-bit .bmp file of one colour, written byte by byte.
inline void WriteBmp(const std::filesystem::path& file, zul::pic::Rgb c) {
    std::string bytes(54 + 16 * 16 * 3, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 16);
    put32(22, 16);
    bytes[26] = 1;
    bytes[28] = 24;
    for (std::size_t i = 54; i < bytes.size(); i += 3) {
        bytes[i] = static_cast<char>(c.b);
        bytes[i + 1] = static_cast<char>(c.g);
        bytes[i + 2] = static_cast<char>(c.r);
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Gives the tree the node pictures of a look: folder red, open folder grey,
// empty folder green, element blue. False when the tree still shows none.
inline bool GiveNodePictures(TPListTree& tree, const std::filesystem::path& dir) {
    const std::string pcl = (dir / "icons.pcl").string();
    {
        TPicCollection c(pcl.c_str(), true);
        const struct {
            const char* name;
            zul::pic::Rgb colour;
        } pictures[] = {{"Folder.bmp", {0xE0, 0x20, 0x20}},
                        {"OpenFolder.bmp", {0x80, 0x80, 0x80}},
                        {"EmptyFolder.bmp", {0x20, 0xD0, 0x20}},
                        {"Element.bmp", {0x20, 0x20, 0xE0}}};
        for (const auto& p : pictures) {
            zul::pic::TPicture picture = Plain(p.colour);
            if (!c.AddPicture(p.name, &picture)) return false;
        }
    }
    TPTreeListViewProps look;
    look.TreeIcons = pcl;
    (void)tree.SetProps(look);
    return !tree.PicturesHidden();
}

} // namespace zul::library::testing

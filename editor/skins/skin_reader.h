// A Winamp 2 skin read into plain data: its bitmaps (through the bounded BMP
// reader), the analyser colours of viscolor.txt, the window outlines of
// region.txt and the playlist colours and font of pledit.txt. The converters
// of the four interface types work on this; nothing here draws or writes.
//
// Reading is all or nothing: a skin file that exists but cannot be decoded
// refuses the whole skin with the reason, so a damaged skin never replaces the
// interface the user wears. A file the skin lacks is no fault: its bitmap stays
// empty (the converters take the base collection's picture) and its texts take
// their defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/skins/skin_files.h"
#include "platform/picture/bitmap.h"
#include "platform/picture/pixel_budget.h"

namespace zul::skins {

// Slots of the skin bitmaps, in the order of their file names.
enum SkinBitmapSlot : int {
    kMainBmp = 0,
    kCButtonsBmp,
    kMonoSterBmp,
    kShufRepBmp,
    kTitleBarBmp,
    kEqMainBmp,
    kPlEditBmp,
    kVolumeBmp,
    kBalanceBmp,
    kPosBarBmp,
    kNumbersBmp,
    kSkinBitmapCount
};
[[nodiscard]] const std::array<const char*, kSkinBitmapCount>& SkinBitmapNames();

// Interface types, by the index every conversion takes.
enum InterfaceType : int { kFullMode = 0, kShadowMode = 1, kPlaylist = 2, kSfx = 3 };
[[nodiscard]] const char* InterfacePageName(int type); // "" for an unknown type

// A Windows colour value: red in the low byte, then green, then blue.
using ColorRef = std::uint32_t;

// "r,g,b" as viscolor.txt writes it: red the integer the text begins with,
// green the one after the first comma, blue the digits right after the second
// comma (anything after them, such as a comment, is left). Components are
// taken modulo 256; a missing one is 0.
[[nodiscard]] ColorRef ParseColorText(std::string_view text);

// The analyser colour lists a skin's viscolor.txt gives.
struct VisColors {
    std::vector<std::string> full;     // 17 lines: 16 bar colours, then the peak colour
    std::vector<std::string> shade;    // 38 lines, the shade strip's bar colours
    ColorRef background = 0, dots = 0; // the first two lines, black when absent
};
// lines: the file's lines (none when the file is missing).
[[nodiscard]] VisColors ReadVisColors(const std::vector<std::string>& lines);
[[nodiscard]] const std::array<const char*, 17>& DefaultVisColors();

// The two texts of one window's outline in region.txt.
struct RegionTexts {
    std::string numPoints, pointList;
    bool operator==(const RegionTexts&) const = default;
};
using Polygon = std::vector<zul::pic::Point>;
// region.txt's sections, by interface type: [Normal], [WindowShade], none, [Equalizer].
struct SkinRegions {
    RegionTexts normal, windowShade, equalizer;
    [[nodiscard]] const RegionTexts* ForType(int type) const;
};
[[nodiscard]] SkinRegions ReadRegionTexts(std::string_view iniText);
// The polygon counts of NumPoints (blanks ignored, each the integer its text begins with).
[[nodiscard]] std::vector<std::int32_t> ParseNumPoints(std::string_view text);
// The values of PointList: blanks and commas separate them, a run of blanks
// counts once, blanks beside a comma are dropped, an empty value between two
// commas is 0.
[[nodiscard]] std::vector<std::int32_t> ParsePointList(std::string_view text);
// The polygons the two texts describe, points taken in order across them;
// nothing unless both texts are non-empty. A polygon whose count the values do
// not cover, or that is negative, ends the list (nothing is read past the
// values); a polygon above the region's point limit is left out.
[[nodiscard]] std::vector<Polygon> RegionPolygons(const RegionTexts& texts);

// The playlist's look from pledit.txt [Text].
struct PlaylistLook {
    ColorRef normalBG = 0;          // "NormalBG"
    ColorRef normal = 0x00FF00;     // "Normal"
    ColorRef selectedBG = 0xFF0000; // "SelectedBG"
    ColorRef current = 0xFFFFFF;    // "Current"
    std::string font = "Arial";     // "Font"
    bool operator==(const PlaylistLook&) const = default;
};
// "#RRGGBB": the first character dropped, then pairs of hexadecimal digits red,
// green, blue; missing pairs 0, later pairs ignored; a pair stops at its first
// character that is not a hexadecimal digit.
[[nodiscard]] ColorRef ParsePlEditColor(std::string_view text);
[[nodiscard]] PlaylistLook ReadPlaylistLook(std::string_view iniText);

// A text file's lines as the class library's string list splits them (CR LF,
// LF or CR; a last line without an end counts, an end after it adds none).
[[nodiscard]] std::vector<std::string> SplitLines(std::string_view text);

// Pixels one skin may decode in all: eleven bitmaps of a few hundred by a few
// hundred pixels each need well under a megapixel; 16 Mpixel keeps a stranger's
// skin from costing more than about 50 MB.
inline constexpr std::int64_t kSkinPixelBudget = std::int64_t(1) << 24;

struct SkinData {
    std::array<zul::pic::Bitmap, kSkinBitmapCount> bitmaps; // empty: the skin lacks the file
    zul::pic::Bitmap text;                                  // text.bmp
    zul::pic::Bitmap numsEx;                                // nums_ex.bmp
    zul::pic::Bitmap playPaus;                              // playpaus.bmp
    bool hasVisColor = false, hasRegion = false, hasPlEdit = false;
    VisColors visColors;
    SkinRegions regions;
    PlaylistLook playlist;

    [[nodiscard]] const zul::pic::Bitmap& Bitmap(SkinBitmapSlot slot) const { return bitmaps[slot]; }
};

struct SkinReadResult {
    std::optional<SkinData> skin;
    std::string error; // why the skin was refused; empty on success
};

// Reads every skin file the files hold. Bitmaps are decoded to 24 bits.
[[nodiscard]] SkinReadResult ReadSkin(const SkinFiles& files, std::int64_t pixelBudget = kSkinPixelBudget);

} // namespace zul::skins

#include "editor/skins/skin.h"

#include <filesystem>
#include <system_error>

#include "core/util/combined_region.h"
#include "core/util/file_writer.h"
#include "core/util/pic_collection.h"
#include "editor/skins/skin_extras.h"
#include "platform/picture/bmp_codec.h"

namespace zul::skins {
namespace {

using zul::pic::Rgb;

Rgb ToRgb(ColorRef c) {
    return Rgb{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
               static_cast<std::uint8_t>(c)};
}

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Folder texts end with a separator; the system's own is added where one lacks it.
std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + static_cast<char>(std::filesystem::path::preferred_separator);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return zul::WriteFileWhole(path, text);
}

// Full-mode items: name, skin bitmap, source rectangle, placement (width 0: none).
struct ItemRow {
    const char* name;
    SkinBitmapSlot slot;
    Rect source;
    Placement placement;
};
constexpr Placement kNone{0, 0, 0, 0};
const ItemRow kFullItems[] = {
    {"MainBitmap", kMainBmp, {0, 0, 275, 116}, {0, 0, 275, 116}},
    {"OscilloBK", kMainBmp, {24, 43, 100, 59}, kNone},
    {"PrevButton", kCButtonsBmp, {0, 0, 23, 18}, {16, 88, 23, 18}},
    {"PPrevButton", kCButtonsBmp, {0, 18, 23, 36}, kNone},
    {"PlayButton", kCButtonsBmp, {23, 0, 46, 18}, {39, 88, 23, 18}},
    {"PPlayButton", kCButtonsBmp, {23, 18, 46, 36}, kNone},
    {"PauseButton", kCButtonsBmp, {46, 0, 69, 18}, {62, 88, 23, 18}},
    {"PPauseButton", kCButtonsBmp, {46, 18, 69, 36}, kNone},
    {"StopButton", kCButtonsBmp, {69, 0, 92, 18}, {85, 88, 23, 18}},
    {"PStopButton", kCButtonsBmp, {69, 18, 92, 36}, kNone},
    {"NextButton", kCButtonsBmp, {92, 0, 114, 18}, {108, 88, 23, 18}},
    {"PNextButton", kCButtonsBmp, {92, 18, 114, 36}, kNone},
    {"LoadButton", kCButtonsBmp, {114, 0, 136, 16}, {136, 89, 23, 18}},
    {"PLoadButton", kCButtonsBmp, {114, 16, 136, 32}, kNone},
    {"PSter", kMonoSterBmp, {0, 0, 58, 12}, kNone},
    {"Ster", kMonoSterBmp, {0, 12, 58, 24}, kNone},
    {"PSter", kMonoSterBmp, {0, 0, 58, 12}, kNone},
    {"Ster", kMonoSterBmp, {0, 12, 58, 24}, kNone},
    {"Repeat", kShufRepBmp, {0, 0, 28, 15}, {210, 89, 28, 15}},
    {"PRepeat", kShufRepBmp, {0, 15, 28, 30}, kNone},
    {"ARepeat", kShufRepBmp, {0, 30, 28, 45}, kNone},
    {"APRepeat", kShufRepBmp, {0, 45, 28, 60}, kNone},
    {"Shuffle", kShufRepBmp, {29, 0, 75, 15}, {164, 89, 46, 15}},
    {"PShuffle", kShufRepBmp, {29, 15, 75, 30}, kNone},
    {"AShuffle", kShufRepBmp, {29, 30, 75, 45}, kNone},
    {"APShuffle", kShufRepBmp, {29, 45, 75, 60}, kNone},
    {"Eq", kShufRepBmp, {0, 61, 23, 73}, {219, 58, 23, 12}},
    {"PEq", kShufRepBmp, {46, 61, 69, 73}, kNone},
    {"Pl", kShufRepBmp, {23, 61, 46, 73}, {242, 58, 23, 12}},
    {"PPl", kShufRepBmp, {69, 61, 92, 73}, kNone},
    {"ACaption", kTitleBarBmp, {27, 0, 302, 14}, {0, 0, 302, 14}},
    {"Opidv", kTitleBarBmp, {304, 0, 312, 43}, {10, 22, 8, 43}},
    {"Menu", kTitleBarBmp, {0, 0, 9, 9}, {6, 3, 9, 9}},
    {"Min", kTitleBarBmp, {9, 0, 18, 9}, {244, 3, 9, 9}},
    {"Shad", kTitleBarBmp, {0, 18, 9, 27}, {254, 3, 9, 9}},
    {"Exit", kTitleBarBmp, {18, 0, 27, 9}, {264, 3, 9, 9}},
    {"PMenu", kTitleBarBmp, {0, 9, 9, 18}, kNone},
    {"PMin", kTitleBarBmp, {9, 9, 18, 18}, kNone},
    {"PShad", kTitleBarBmp, {9, 18, 18, 27}, kNone},
    {"PExit", kTitleBarBmp, {18, 9, 27, 18}, kNone},
};

// Items of the other types, all cut from one skin bitmap each.
struct PlainRow {
    const char* name;
    Rect source;
    Placement placement;
};
const PlainRow kShadeItems[] = {
    {"SHACaption", {27, 29, 302, 43}, {0, 0, 275, 14}},
    {"SHPCaption", {27, 42, 302, 57}, kNone},
    {"SHMenu", {0, 0, 9, 9}, {6, 3, 9, 9}},
    {"SHPMenu", {0, 9, 9, 18}, kNone},
    {"SHMin", {9, 0, 18, 9}, {244, 3, 9, 9}},
    {"SHPMin", {9, 9, 18, 18}, kNone},
    {"SHRestore", {0, 27, 9, 36}, {254, 3, 9, 9}},
    {"SHPRestore", {9, 27, 18, 36}, kNone},
    {"SHExit", {18, 0, 27, 9}, {264, 3, 9, 9}},
    {"SHPExit", {18, 9, 27, 18}, kNone},
};
const PlainRow kPlaylistItems[] = {
    {"PlBack", {0, 0, 1, 1}, {0, 0, 350, 100}},
    {"APlLUCorn", {0, 0, 25, 20}, {0, 0, 25, 20}},
    {"APlRUCorn", {153, 0, 178, 20}, {325, 0, 25, 20}},
    {"PlExit", {167, 3, 176, 12}, kNone},
    {"APlCaption", {26, 0, 126, 20}, {125, 0, 100, 20}},
    {"APlUpFiller", {127, 0, 152, 20}, {26, 0, 25, 20}},
    {"PlLBFiller", {0, 42, 12, 71}, {0, 20, 12, 29}},
    {"PlRBFiller", {31, 42, 51, 71}, {330, 20, 20, 29}},
    {"PlButBord", {0, 72, 125, 110}, {0, 78, 125, 38}},
    {"PLFPlus", {11, 80, 35, 97}, kNone},
    {"PLFMinus", {40, 80, 64, 97}, kNone},
    {"PLFSelAll", {69, 80, 93, 97}, kNone},
    {"PLFSort", {98, 80, 122, 97}, kNone},
    {"PlTimeBord", {126, 72, 276, 110}, {200, 78, 150, 38}},
    {"PLPrev", {132, 94, 139, 102}, kNone},
    {"PLPlay", {141, 94, 148, 102}, kNone},
    {"PLPause", {150, 94, 157, 102}, kNone},
    {"PLStop", {159, 94, 166, 102}, kNone},
    {"PLNext", {168, 94, 175, 102}, kNone},
    {"PLLoad", {177, 94, 184, 102}, kNone},
    {"PLFLoad", {229, 80, 253, 97}, kNone},
    {"PLSizer", {256, 90, 276, 110}, kNone},
    {"PlBotBFiller", {179, 0, 204, 38}, kNone},
    {"PlOscilo", {205, 0, 280, 38}, {125, 78, 75, 38}},
    {"PPlExit", {150, 42, 159, 51}, kNone},
};
const PlainRow kSfxItems[] = {
    {"EqMain", {0, 0, 275, 116}, {0, 0, 275, 116}},
    {"AEqCaption", {0, 134, 275, 148}, {0, 0, 275, 14}},
    {"PEqCaption", {0, 149, 275, 163}, kNone},
    {"EqOscilo", {0, 294, 113, 313}, {86, 17, 113, 20}},
    {"EqOsciloLine", {0, 314, 113, 315}, {86, 26, 113, 1}},
    {"EqExit", {0, 116, 9, 124}, {264, 3, 9, 6}},
    {"PEqExit", {0, 126, 9, 134}, kNone},
    {"EqOn", {10, 119, 35, 131}, kNone},
    {"PEqOn", {128, 119, 153, 131}, kNone},
    {"AEqOn", {69, 119, 94, 131}, {14, 18, 25, 12}},
    {"APEqOn", {187, 119, 212, 131}, kNone},
    {"EqAuto", {35, 119, 68, 131}, kNone},
    {"AEqAuto", {94, 119, 127, 131}, {39, 18, 34, 12}},
    {"PEqAuto", {153, 119, 186, 131}, kNone},
    {"APEqAuto", {212, 119, 245, 131}, kNone},
    {"EqPresets", {224, 164, 268, 176}, {217, 18, 44, 12}},
    {"PEqPresets", {224, 176, 268, 188}, kNone},
    {"PEqOsciloColors", {115, 294, 116, 313}, kNone},
};

// Adds the rows' items (placed where a row has a placement); returns the first index.
template <std::size_t N> int AddRows(SkinItems& items, const PlainRow (&rows)[N], const Bitmap* source) {
    const int first = static_cast<int>(items.Items().size());
    for (const PlainRow& row : rows) {
        if (row.placement.width > 0)
            (void)items.AddPlacedItem(row.name, row.source, row.placement, source);
        else
            (void)items.AddItem(row.name, row.source, source);
    }
    return first;
}

// A slider thumb of an equaliser: a white column, then the 11 by 11 thumb.
Bitmap EqThumb(const Bitmap& source, int top) {
    Bitmap out(12, 11);
    for (int y = 0; y < 11; ++y)
        out.SetPixel(0, y, Rgb{255, 255, 255});
    zul::pic::CopyRect(Cut(source, {0, top, 11, top + 11}), 0, 0, 11, 11, out, 1, 0);
    return out;
}

// The 15-pixel band of balance.bmp (or of the volume frames) for balance position p.
constexpr int kBalanceFrames[21] = {27, 24, 22, 20, 17, 15, 13, 11, 8,  6, 0,
                                    6,  8,  11, 13, 15, 17, 20, 22, 24, 27};

// One track and one thumb place of a scroll bar, the thumb drawn from its frame 0.
void PlaceScroll(SkinItems& items, int scroll, const Placement& track, int trackFrame, const Placement& thumb,
                 const Rect& thumbOffset) {
    items.AddTrackPlacement(scroll, track);
    items.AddThumbPlacement(scroll, thumb);
    SkinScroll& s = items.Scroll(scroll);
    s.trackFrames.push_back(trackFrame);
    s.thumbFrames.push_back(0);
    s.thumbOffset = thumbOffset;
}

struct TextCell {
    char ch;
    Rect cell;
};
const TextCell kTextCells[] = {
    {'"', {130, 0, 135, 6}},  {'@', {136, 0, 143, 6}},  {' ', {144, 0, 149, 6}},  {':', {60, 6, 65, 12}},
    {'<', {65, 6, 70, 12}},   {'>', {70, 6, 75, 12}},   {'-', {75, 6, 80, 12}},   {'\'', {80, 6, 85, 12}},
    {'!', {85, 6, 90, 12}},   {'_', {90, 6, 95, 12}},   {'+', {95, 6, 100, 12}},  {'\\', {100, 6, 105, 12}},
    {'/', {105, 6, 110, 12}}, {'[', {110, 6, 115, 12}}, {']', {115, 6, 120, 12}}, {'^', {120, 6, 125, 12}},
    {'&', {125, 6, 130, 12}}, {'.', {135, 6, 140, 12}}, {'=', {140, 6, 145, 12}}, {'$', {145, 6, 150, 12}},
    {'#', {150, 6, 155, 12}}, {'?', {15, 12, 20, 18}},  {'*', {20, 12, 25, 18}},
};

// The 85 characters of a text collection, in order, with their text.bmp cells.
std::vector<TextCell> TextCharacters() {
    std::vector<TextCell> out(std::begin(kTextCells), std::end(kTextCells));
    for (int j = 0; j < 26; ++j) {
        const Rect cell{5 * j, 0, 5 * j + 5, 6};
        out.push_back({static_cast<char>('A' + j), cell});
        out.push_back({static_cast<char>('a' + j), cell});
    }
    for (int j = 0; j < 10; ++j)
        out.push_back({static_cast<char>('0' + j), {5 * j, 6, 5 * j + 5, 12}});
    return out;
}

} // namespace

Bitmap FramedGlyph(const Bitmap& glyph, const Bitmap& blank) {
    Bitmap out(13, 13);
    StretchCopy(glyph, {0, 0, 9, 13}, out, {2, 0, 11, 13});
    StretchCopy(blank, {0, 0, 2, 13}, out, {0, 0, 2, 13});
    StretchCopy(blank, {0, 0, 2, 13}, out, {11, 0, 13, 13});
    return out;
}

TSkin::TSkin(std::string name, std::string baseCollection)
    : name_(std::move(name)), base_(std::move(baseCollection)) {
    for (auto& items : items_)
        items = std::make_unique<SkinItems>(base_);
    data_.visColors = ReadVisColors({});
}

void TSkin::ResetType(int type) {
    for (auto& b : data_.bitmaps)
        b = Bitmap();
    if (type >= 0 && type < 4) items_[static_cast<std::size_t>(type)] = std::make_unique<SkinItems>(base_);
}

const std::vector<Polygon>& TSkin::Region(int type) const {
    return regions_.at(static_cast<std::size_t>(type));
}

bool TSkin::Load(const SkinFiles& files, int type, std::string* why) {
    if (type < kFullMode || type > kSfx)
        return Fail(why, "There is no interface type " + std::to_string(type) + ".");
    SkinReadResult read = ReadSkin(files);
    if (!read.skin) return Fail(why, read.error);
    data_ = std::move(*read.skin);
    switch (type) {
    case kFullMode:
        ConvertFullMode();
        break;
    case kShadowMode:
        ConvertShadowMode();
        break;
    case kPlaylist:
        ConvertPlaylist();
        break;
    default:
        ConvertSfx();
        break;
    }
    extras_[static_cast<std::size_t>(type)] = MakeSkinExtras(data_, type, base_);
    if (type == kPlaylist)
        extras_[kPlaylist].texts.push_back({"treeprop.ini", PagePlaylistProperties(playlistProperties_)});
    // The outline texts stay as a skin without region.txt found them.
    if (data_.hasRegion) regionTexts_ = data_.regions;
    if (const RegionTexts* texts = regionTexts_.ForType(type)) {
        auto polygons = RegionPolygons(*texts);
        auto& region = regions_[static_cast<std::size_t>(type)];
        region.insert(region.end(), polygons.begin(), polygons.end());
    }
    return true;
}

void TSkin::ConvertFullMode() {
    SkinItems& items = *items_[kFullMode];
    const int first = static_cast<int>(items.Items().size());
    for (const ItemRow& row : kFullItems) {
        const Bitmap* source = &data_.bitmaps[row.slot];
        if (row.placement.width > 0)
            (void)items.AddPlacedItem(row.name, row.source, row.placement, source);
        else
            (void)items.AddItem(row.name, row.source, source);
    }
    items.CutPictures();

    // Mono and stereo: the unlit indicator of one beside the lit one of the other.
    const int pSter = first + 14, ster = first + 15, pSter2 = first + 16, ster2 = first + 17;
    const Bitmap lit = *items.Item(pSter2).picture, unlit = *items.Item(ster2).picture;
    StretchCopy(unlit, {29, 0, 58, 12}, *items.Item(pSter).picture, {0, 0, 27, 12});
    StretchCopy(lit, {0, 0, 29, 12}, *items.Item(pSter).picture, {25, 0, 56, 12});
    StretchCopy(lit, {29, 0, 58, 12}, *items.Item(ster).picture, {0, 0, 27, 12});
    StretchCopy(unlit, {0, 0, 29, 12}, *items.Item(ster).picture, {25, 0, 56, 12});
    items.DeleteItem(pSter2);
    items.DeleteItem(pSter2);

    BaseCollection base(base_);
    // Volume.
    const int vol = items.AddScroll("was.pcl", "Vol", false);
    {
        SkinScroll& s = items.Scroll(vol);
        const Bitmap& v = data_.bitmaps[kVolumeBmp];
        if (!v.Empty()) {
            for (int k = 0; k < 28; ++k)
                s.tracks.push_back(Cut(v, {0, 15 * k, 68, 15 * k + 13}));
            s.thumbs.push_back(SliderThumb(v, 15));
            s.thumbs.push_back(SliderThumb(v, 0));
        } else {
            for (int k = 0; k < 28; ++k)
                s.tracks.push_back(base.Load("Vol~HTT" + std::to_string(k) + ".bmp"));
            s.thumbs.push_back(base.Load("Vol~HTH0.bmp"));
            s.thumbs.push_back(base.Load("Vol~HTH1.bmp"));
        }
    }
    PlaceScroll(items, vol, {107, 57, 68, 15}, 27, {159, 58, 14, 12}, {0, 1, 14, 12});

    // Balance.
    const int bal = items.AddScroll("was.pcl", "Bal", false);
    {
        SkinScroll& s = items.Scroll(bal);
        const SkinScroll& volume = items.Scroll(vol);
        const Bitmap& b = data_.bitmaps[kBalanceBmp];
        for (int p = 0; p < 21; ++p) {
            const int f = kBalanceFrames[p];
            s.tracks.push_back(!b.Empty()
                                   ? Cut(b, {9, 15 * f, 47, 15 * f + 13})
                                   : Cut(volume.tracks.at(static_cast<std::size_t>(f)), {9, 0, 47, 13}));
        }
        for (int t = 0; t < 2; ++t)
            s.thumbs.push_back(!b.Empty()
                                   ? SliderThumb(b, t == 0 ? 15 : 0)
                                   : Cut(volume.thumbs.at(static_cast<std::size_t>(t)), {0, 0, 14, 12}));
    }
    PlaceScroll(items, bal, {177, 57, 47, 15}, 10, {188, 58, 14, 12}, {0, 1, 14, 12});

    // Position.
    const int pos = items.AddScroll("was.pcl", "Pos", false);
    {
        SkinScroll& s = items.Scroll(pos);
        const Bitmap& p = data_.bitmaps[kPosBarBmp];
        if (!p.Empty()) {
            s.tracks.push_back(Cut(p, {0, 0, 248, 10}));
            s.thumbs.push_back(Cut(p, {248, 0, 277, 10}));
            s.thumbs.push_back(Cut(p, {278, 0, 307, 10}));
        } else {
            s.tracks.push_back(base.Load("Pos~HTT0.bmp"));
            s.thumbs.push_back(base.Load("Pos~HTH0.bmp"));
            s.thumbs.push_back(base.Load("Pos~HTH1.bmp"));
        }
    }
    PlaceScroll(items, pos, {16, 72, 248, 10}, 0, {50, 72, 29, 10}, {0, 0, 29, 10});

    // The character collection is the file Write prepares as "text.pcl": one
    // spelling, so that file systems that tell letter cases apart find it too.
    MakeTextPictures(items.Pcl(items.AddPCLItem("text.pcl", "")));
    MakeNumberPictures(items.Pcl(items.AddPCLItem("Numbers.pcl", "")));

    // The analyser's background: dots of the second colour on the first.
    Bitmap& osc = *items.Item(first + 1).picture;
    const Rgb back = ToRgb(data_.hasVisColor ? data_.visColors.background : 0);
    const Rgb dots = ToRgb(data_.hasVisColor ? data_.visColors.dots : 0);
    for (int y = 0; y < osc.Height(); ++y)
        for (int x = 0; x < osc.Width(); ++x)
            osc.SetPixel(x, y, back);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 38; ++x)
            if (osc.Contains(2 * x, 2 * y + 1)) osc.SetPixel(2 * x, 2 * y + 1, dots);
}

void TSkin::ConvertShadowMode() {
    SkinItems& items = *items_[kShadowMode];
    (void)AddRows(items, kShadeItems, &data_.bitmaps[kTitleBarBmp]);
    items.CutPictures();
    const int scroll = items.AddScroll("sh.pcl", "SHPos", false);
    SkinScroll& s = items.Scroll(scroll);
    const Bitmap& t = data_.bitmaps[kTitleBarBmp];
    if (!t.Empty()) {
        s.tracks.push_back(Cut(t, {0, 36, 17, 43}));
        for (int x : {17, 20, 23})
            s.thumbs.push_back(Cut(t, {x, 36, x + 3, 43}));
    } else {
        BaseCollection base(base_);
        s.tracks.push_back(base.Load("SHPos~HTT0.bmp"));
        for (const char* name : {"SHPos~HTH0.bmp", "SHPos~HTH1.bmp", "SHPos~HTH2.bmp"})
            s.thumbs.push_back(base.Load(name));
    }
    PlaceScroll(items, scroll, {226, 4, 17, 7}, 0, {226, 4, 3, 7}, {0, 0, 3, 7});
    MakeTextPictures(items.Pcl(items.AddPCLItem("SHText.pcl", "")));
}

void TSkin::ConvertPlaylist() {
    SkinItems& items = *items_[kPlaylist];
    const int first = AddRows(items, kPlaylistItems, &data_.bitmaps[kPlEditBmp]);
    // The top filler is drawn nine times, the side fillers twice.
    for (int x : {25, 50, 75, 100, 225, 250, 275, 300})
        items.AddPlacement(first + 5, {x, 0, 25, 20});
    items.AddPlacement(first + 6, {0, 49, 12, 29});
    items.AddPlacement(first + 7, {330, 49, 20, 29});
    items.CutPictures();

    const int scroll = items.AddScroll("PLScroll.pcl", "PLScroll", false);
    SkinScroll& s = items.Scroll(scroll);
    s.vertical = true;
    const Bitmap& pl = data_.bitmaps[kPlEditBmp];
    if (!pl.Empty()) {
        s.tracks.push_back(Cut(pl, {31, 43, 44, 71}));
        for (const Rect& thumb : {Rect{52, 53, 60, 71}, Rect{61, 53, 69, 71}}) {
            Bitmap wide(13, 18);
            zul::pic::CopyRect(Cut(pl, thumb), 0, 0, 8, 18, wide, 5, 0);
            s.thumbs.push_back(std::move(wide));
        }
    } else {
        BaseCollection base(base_);
        s.tracks.push_back(base.Load("PLScroll~VTT0.bmp"));
        s.thumbs.push_back(base.Load("PLScroll~VTH0.bmp"));
    }
    items.AddThumbPlacement(scroll, {335, 40, 8, 18});
    s.thumbOffset = {5, 0, 13, 18};
    s.thumbFrames.push_back(0);

    const PlaylistLook& look = data_.playlist;
    const auto n = [](ColorRef c) { return std::to_string(c); };
    playlistProperties_ = {
        "[Params]", "TreeSize=1", "ListSize=1", "PropListSize=0", "StatusSize=0", "ToolBarSize=0",
        "[ListView]", "TextColor=" + n(look.normal), "SelTextColor=" + n(look.normal),
        "CursorColor=" + n(look.selectedBG), "TextColorInCursor=" + n(look.normal),
        "ControlBorderColor=" + n(look.selectedBG),
        // The cursor's border takes the selection's colour, as the border of the control does.
        "CursorBorderColor=" + n(look.selectedBG), "TextFontName=" + look.font, "TextFontSize=-10",
        "ScrollBar=#\\pictures\\WinampPL\\PLScroll.pcl", "ScrollBarName=PLScroll", "ControlStyle=1",
        "PlayingItemTextColor=" + n(look.current)};

    // The list's background: a 525 by 511 field of the normal background colour.
    Bitmap back(525, 511);
    const Rgb bg = ToRgb(look.normalBG);
    for (int y = 0; y < back.Height(); ++y)
        for (int x = 0; x < back.Width(); ++x)
            back.SetPixel(x, y, bg);
    items.Item(first).picture = std::move(back);

    // One spelling of the file Write prepares, for file systems that tell letter cases apart.
    MakeTextPictures(items.Pcl(items.AddPCLItem("PLtext.pcl", "")));
}

void TSkin::ConvertSfx() {
    SkinItems& items = *items_[kSfx];
    (void)AddRows(items, kSfxItems, &data_.bitmaps[kEqMainBmp]);
    items.CutPictures();
    const int scroll = items.AddScroll("SFX.pcl", "SFXPos", false);
    SkinScroll& s = items.Scroll(scroll);
    s.vertical = true;
    const Bitmap& eq = data_.bitmaps[kEqMainBmp];
    if (!eq.Empty()) {
        // Right to left through the lower row of slider frames, then the upper row.
        for (int k = 0; k < 28; ++k) {
            const int left = 13 + 15 * (13 - k % 14), top = k < 14 ? 229 : 164;
            s.tracks.push_back(Cut(eq, {left, top, left + 14, top + 64}));
        }
        s.thumbs.push_back(EqThumb(eq, 164));
        s.thumbs.push_back(EqThumb(eq, 176));
    } else {
        BaseCollection base(base_);
        for (int k = 0; k < 28; ++k)
            s.tracks.push_back(base.Load("SFXPos~VTT" + std::to_string(k) + ".bmp"));
        s.thumbs.push_back(base.Load("SFXPos~VTH0.bmp"));
        s.thumbs.push_back(base.Load("SFXPos~VTH1.bmp"));
    }
    // The preamplifier, then the ten bands along a rising slope.
    items.AddTrackPlacement(scroll, {21, 38, 15, 65});
    items.AddThumbPlacement(scroll, {22, 63, 12, 11});
    s.trackFrames.push_back(13);
    s.thumbFrames.push_back(0);
    for (int i = 0; i < 10; ++i) {
        items.AddTrackPlacement(scroll, {78 + 18 * i, 38, 15, 65});
        items.AddThumbPlacement(scroll, {79 + 18 * i, 92 - 6 * i, 12, 11});
        s.trackFrames.push_back(27 - 3 * i);
        s.thumbFrames.push_back(0);
    }
    s.thumbOffset = {1, 0, 12, 11};
}

void TSkin::MakeTextPictures(PclItem& item) {
    const auto chars = TextCharacters();
    if (!data_.text.Empty()) {
        for (const TextCell& c : chars)
            item.Add(HexName(std::string(1, c.ch)), Cut(data_.text, c.cell));
        return;
    }
    BaseCollection base(base_);
    for (const TextCell& c : chars) {
        const std::string name = HexName(std::string(1, c.ch));
        item.Add(name, base.Load(name + ".bmp"));
    }
}

bool TSkin::MakeExtNumberPictures(PclItem& item) {
    if (data_.numsEx.Empty()) return false;
    MakeDigitPictures(item, data_.numsEx, true);
    return true;
}

void TSkin::MakeNumberPictures(PclItem& item) {
    if (MakeExtNumberPictures(item)) return;
    if (!data_.bitmaps[kNumbersBmp].Empty()) {
        MakeDigitPictures(item, data_.bitmaps[kNumbersBmp], false);
        return;
    }
    BaseCollection base(base_);
    for (const char* name : {"30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "20", "2D"})
        item.Add(name, base.Load(std::string("_") + name + ".bmp"));
}

void TSkin::MakeDigitPictures(PclItem& item, const Bitmap& f, bool ext) {
    const Bitmap blank = Cut(f, {90, 0, 99, 13});
    for (int i = 0; i < 10; ++i)
        item.Add("3" + std::to_string(i), FramedGlyph(Cut(f, {9 * i, 0, 9 * i + 9, 13}), blank));
    Bitmap framedBlank = FramedGlyph(blank, blank);
    Bitmap minus = framedBlank;
    item.Add("20", std::move(framedBlank));
    // The glyph files hold the minus in different forms: nums_ex.bmp a glyph of
    // its own, numbers.bmp only the middle bar of its 2. What the 9-pixel copy
    // reads beyond the narrower cut keeps the blank glyph's pixels.
    if (ext)
        StretchCopy(Cut(f, {100, 0, 108, 13}), {0, 0, 9, 13}, minus, {2, 0, 11, 13});
    else
        StretchCopy(Cut(f, {20, 6, 25, 7}), {0, 0, 9, 1}, minus, {2, 6, 9, 7});
    item.Add("2D", FramedGlyph(minus, blank));
}

namespace {

// The extra pictures into the interface's Extra folder: each file written
// whole, each collection made anew, so an earlier skin's leave no trace.
bool WriteExtras(const std::string& folder, const SkinExtras& extras, std::string* why) {
    if (extras.pictures.empty() && extras.collections.empty() && extras.texts.empty()) return true;
    const std::string dir =
        folder + kExtraFolder + static_cast<char>(std::filesystem::path::preferred_separator);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const ExtraPicture& p : extras.pictures) {
        const std::string file = dir + p.name + ".bmp";
        if (!zul::WriteFileWhole(file, zul::pic::WriteBmp(p.picture)))
            return Fail(why, "Cannot write " + file);
    }
    zul::pic::TPicture picture;
    for (const ExtraText& t : extras.texts)
        if (!WriteLines(dir + t.file, t.lines)) return Fail(why, "Cannot write " + dir + t.file);
    for (const ExtraCollection& c : extras.collections) {
        const std::string file = dir + c.file;
        TPicCollection made(file.c_str(), true);
        if (!made.IsWritable()) return Fail(why, "Cannot write " + file);
        for (const ExtraPicture& p : c.pictures) {
            picture.SetBitmap(p.picture);
            (void)made.AddPicture(p.name.c_str(), &picture);
        }
    }
    return true;
}

} // namespace

bool TSkin::Write(const std::string& dir, int type, std::string* why) {
    if (type < kFullMode || type > kSfx)
        return Fail(why, "There is no interface type " + std::to_string(type) + ".");
    // The files each type prepares: its collections, made empty, and its text file.
    struct Files {
        std::vector<const char*> collections;
        const char* text;
        const std::vector<std::string>* lines;
    };
    const Files files[] = {
        {{"was.pcl", "Numbers.pcl", "text.pcl"}, "viscolor.txt", &data_.visColors.full},
        {{"sh.pcl", "SHText.pcl"}, "SHvcolor.txt", &data_.visColors.shade},
        {{"PLScroll.pcl", "PLtext.pcl"}, "treeprop.ini", &playlistProperties_},
        {{"SFX.pcl"}, nullptr, nullptr},
    };
    const Files& f = files[type];
    const std::string folder = WithSlash(dir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Name.txt tells that the folder holds the skin, and a folder that holds
    // it is not converted again: it is written last, so that it never names
    // a skin whose files are not all there (a conversion cut short by a
    // crash is made again at the next check).
    for (const char* collection : f.collections) {
        TPicCollection made((folder + collection).c_str(), true);
        if (!made.IsWritable()) return Fail(why, "Cannot write " + folder + collection);
    }
    if (f.text && !WriteLines(folder + f.text, *f.lines)) return Fail(why, "Cannot write " + folder + f.text);
    if (!items_[static_cast<std::size_t>(type)]->SaveToFolder(folder, why)) return false;
    if (!WriteExtras(folder, extras_[static_cast<std::size_t>(type)], why)) return false;
    if (regionSink_ && type != kPlaylist)
        regionSink_(InterfacePageName(type), regions_[static_cast<std::size_t>(type)]);
    // A label only: a folder that cannot take it still has the pictures.
    (void)zul::WriteFileWhole(folder + "Name.txt", name_);
    return true;
}

void TSkin::DrawPreview(Bitmap& dest, int type) const {
    if (type < 0 || type > 3) return;
    dest = Bitmap(type == kPlaylist ? 350 : 275, type == kShadowMode ? 14 : 116);
    items_[static_cast<std::size_t>(type)]->DrawPreview(dest);
    const auto& polygons = regions_[static_cast<std::size_t>(type)];
    if (polygons.empty()) return;
    TICombinedRegionModel region;
    for (const Polygon& p : polygons)
        (void)region.AddPolygonRgn(p.data(), static_cast<std::int32_t>(p.size()), zul::rgn::kWinding,
                                   zul::rgn::kOr);
    // The window's face colour outside the outline (the preview's own grey).
    const Rgb face{0xC0, 0xC0, 0xC0};
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = 0; x < dest.Width(); ++x)
            if (!region.Contains(x, y)) dest.SetPixel(x, y, face);
}

} // namespace zul::skins

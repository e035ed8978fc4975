#include "editor/skins/skin.h"

#include <filesystem>
#include <system_error>

#include "core/util/combined_region.h"
#include "core/util/pic_collection.h"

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
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return zul::pic::WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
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

// The 15-pixel band of balance.bmp (or of the volume frames) for balance position p.
constexpr int kBalanceFrames[21] = {27, 24, 22, 20, 17, 15, 13, 11, 8,  6, 0,
                                    6,  8,  11, 13, 15, 17, 20, 22, 24, 27};

// A volume or balance thumb: rows 1 to 11 from the bitmap's (x, 422) on, a
// white top row.
Bitmap SliderThumb(const Bitmap& source, int x) {
    Bitmap c = Cut(source, {x, 421, x + 14, 433});
    const Bitmap a = Cut(source, {x, 422, x + 14, 433});
    zul::pic::CopyRect(a, 0, 0, 14, 11, c, 0, 1);
    for (int px = 0; px < 14; ++px)
        c.SetPixel(px, 0, Rgb{255, 255, 255});
    return c;
}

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
    if (type != kFullMode) return Fail(why, "This interface type is not converted yet.");
    SkinReadResult read = ReadSkin(files);
    if (!read.skin) return Fail(why, read.error);
    data_ = std::move(*read.skin);
    ConvertFullMode();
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

bool TSkin::Write(const std::string& dir, int type, std::string* why) {
    if (type != kFullMode) return Fail(why, "This interface type is not converted yet.");
    const std::string folder = WithSlash(dir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Name.txt is a label only: a folder that cannot take it still gets the pictures.
    (void)zul::pic::WriteWholeFile(folder + "Name.txt",
                                   {reinterpret_cast<const std::uint8_t*>(name_.data()), name_.size()});
    for (const char* collection : {"was.pcl", "Numbers.pcl", "text.pcl"}) {
        std::filesystem::remove(folder + collection, ec);
        TPicCollection made((folder + collection).c_str(), true);
        if (!made.IsWritable()) return Fail(why, "Cannot write " + folder + collection);
    }
    if (!WriteLines(folder + "viscolor.txt", data_.visColors.full))
        return Fail(why, "Cannot write " + folder + "viscolor.txt");
    if (!items_[static_cast<std::size_t>(type)]->SaveToFolder(folder, why)) return false;
    if (regionSink_) regionSink_(InterfacePageName(type), regions_[static_cast<std::size_t>(type)]);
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

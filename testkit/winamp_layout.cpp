#include "testkit/winamp_layout.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/picture/bmp_codec.h"

namespace zul::testkit::winamp {
namespace {

using zul::pic::Rgb;

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Draws the w by h block of the source at (sx, sy) to (dx, dy); source pixels
// that the bitmap does not have come out black.
void Draw(Bitmap& out, const Bitmap& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!out.Contains(dx + x, dy + y)) continue;
            out.SetPixel(dx + x, dy + y,
                         src.Contains(sx + x, sy + y) ? src.Pixel(sx + x, sy + y) : Rgb{0, 0, 0});
        }
}

class Composer {
  public:
    Composer(const SkinFolder& skin, int width, int height) : skin_(skin) {
        result_.picture = Bitmap(width, height);
        result_.regions.push_back({"the window whole", 0, 0, width, height});
    }
    // An element from a bitmap of the skin; left out when the skin lacks it.
    bool Put(const char* name, const char* file, int sx, int sy, int w, int h, int dx, int dy) {
        const Bitmap* b = skin_.Get(file);
        if (!b) return false;
        Draw(result_.picture, *b, sx, sy, w, h, dx, dy);
        result_.regions.push_back({name, dx, dy, w, h});
        return true;
    }
    Bitmap& Picture() { return result_.picture; }
    void AddRegion(Region r) { result_.regions.push_back(std::move(r)); }
    Composed Done() { return std::move(result_); }

  private:
    const SkinFolder& skin_;
    Composed result_;
};

// A volume-like slider's thumb rows lie at y 422 (normal look at x 15); a
// bitmap without them has no thumb.
bool HasThumb(const Bitmap* b) {
    return b && b->Height() >= 433;
}

} // namespace

SkinFolder SkinFolder::Read(const std::filesystem::path& folder) {
    SkinFolder skin;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = Lower(entry.path().filename().string());
        if (name == "pledit.txt") {
            skin.pledit_ = Slurp(entry.path());
            continue;
        }
        if (name.size() < 4 || name.substr(name.size() - 4) != ".bmp") continue;
        const std::string bytes = Slurp(entry.path());
        auto read = zul::pic::ReadBmp({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        if (!read.bitmap) continue;
        read.bitmap->SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        skin.bitmaps_[name] = std::move(*read.bitmap);
    }
    return skin;
}

const Bitmap* SkinFolder::Get(const std::string& lowerName) const {
    const auto it = bitmaps_.find(lowerName);
    return it == bitmaps_.end() ? nullptr : &it->second;
}

Rgb PlaylistBackground(const std::string& text) {
    const std::string lower = Lower(text);
    const std::size_t at = lower.find("normalbg=#");
    if (at == std::string::npos || at + 16 > text.size()) return {0, 0, 0};
    const auto byte = [&](int i) {
        return static_cast<std::uint8_t>(std::stoi(text.substr(at + 10 + 2 * i, 2), nullptr, 16));
    };
    Rgb c;
    c.r = byte(0);
    c.g = byte(1);
    c.b = byte(2);
    return c;
}

Composed MainWindow(const SkinFolder& skin, int volumePercent) {
    Composer c(skin, 275, 116);
    c.Put("main.bmp", "main.bmp", 0, 0, 275, 116, 0, 0);
    // The title bar, active, and its four buttons.
    c.Put("the title bar", "titlebar.bmp", 27, 0, 275, 14, 0, 0);
    c.Put("the menu button", "titlebar.bmp", 0, 0, 9, 9, 6, 3);
    c.Put("the minimise button", "titlebar.bmp", 9, 0, 9, 9, 244, 3);
    c.Put("the shade button", "titlebar.bmp", 0, 18, 9, 9, 254, 3);
    c.Put("the close button", "titlebar.bmp", 18, 0, 9, 9, 264, 3);
    c.Put("the clutterbar", "titlebar.bmp", 304, 0, 8, 43, 10, 22);
    // The play state: stopped.
    c.Put("the play state", "playpaus.bmp", 18, 0, 9, 9, 26, 28);
    // Mono and stereo, both dark.
    c.Put("mono", "monoster.bmp", 29, 12, 27, 12, 212, 41);
    c.Put("stereo", "monoster.bmp", 0, 12, 29, 12, 239, 41);
    // The volume: one of 28 frames 15 pixels apart, the thumb 14 wide over 68.
    const Bitmap* volume = skin.Get("volume.bmp");
    const int frame = (volumePercent * 27 + 50) / 100;
    c.Put("the volume", "volume.bmp", 0, 15 * frame, 68, 13, 107, 57);
    if (HasThumb(volume))
        c.Put("the volume thumb", "volume.bmp", 15, 422, 14, 11, 107 + 54 * volumePercent / 100, 58);
    // The balance at its centre: frame 0, from x 9, 38 wide; volume.bmp's
    // pictures where the skin has no balance.bmp.
    const char* balanceFile = skin.Get("balance.bmp") ? "balance.bmp" : "volume.bmp";
    c.Put("the balance", balanceFile, 9, 0, 38, 13, 177, 57);
    if (HasThumb(skin.Get(balanceFile)))
        c.Put("the balance thumb", balanceFile, 15, 422, 14, 11, 177 + 12, 58);
    // The position bar, empty until a song plays.
    c.Put("the position bar", "posbar.bmp", 0, 0, 248, 10, 16, 72);
    // The buttons.
    c.Put("previous", "cbuttons.bmp", 0, 0, 23, 18, 16, 88);
    c.Put("play", "cbuttons.bmp", 23, 0, 23, 18, 39, 88);
    c.Put("pause", "cbuttons.bmp", 46, 0, 23, 18, 62, 88);
    c.Put("stop", "cbuttons.bmp", 69, 0, 23, 18, 85, 88);
    c.Put("next", "cbuttons.bmp", 92, 0, 22, 18, 108, 88);
    c.Put("eject", "cbuttons.bmp", 114, 0, 22, 16, 136, 89);
    // Shuffle is 47 wide; repeat, drawn after it, covers its last column.
    c.Put("shuffle", "shufrep.bmp", 28, 0, 47, 15, 164, 89);
    c.Put("repeat", "shufrep.bmp", 0, 0, 28, 15, 210, 89);
    c.Put("the equaliser button", "shufrep.bmp", 0, 61, 23, 12, 219, 58);
    c.Put("the play list button", "shufrep.bmp", 23, 61, 23, 12, 242, 58);
    return c.Done();
}

Composed ShadeStrip(const SkinFolder& skin) {
    Composer c(skin, 275, 14);
    c.Put("the shade strip", "titlebar.bmp", 27, 29, 275, 14, 0, 0);
    c.Put("the menu button", "titlebar.bmp", 0, 0, 9, 9, 6, 3);
    c.Put("the minimise button", "titlebar.bmp", 9, 0, 9, 9, 244, 3);
    c.Put("the restore button", "titlebar.bmp", 0, 27, 9, 9, 254, 3);
    c.Put("the close button", "titlebar.bmp", 18, 0, 9, 9, 264, 3);
    return c.Done();
}

Composed Equalizer(const SkinFolder& skin, bool switchOn, int preampLevel) {
    Composer c(skin, 275, 116);
    c.Put("eqmain.bmp", "eqmain.bmp", 0, 0, 275, 116, 0, 0);
    c.Put("the title bar", "eqmain.bmp", 0, 134, 275, 14, 0, 0);
    c.Put("the close button", "eqmain.bmp", 0, 116, 9, 9, 264, 3);
    c.Put("the switch", "eqmain.bmp", switchOn ? 69 : 10, 119, 26, 12, 14, 18);
    c.Put("auto", "eqmain.bmp", 36, 119, 32, 12, 40, 18);
    c.Put("presets", "eqmain.bmp", 224, 164, 44, 12, 217, 18);
    // The graph: its field, the preamplifier's line on the row of its level
    // (the middle row at 0 dB, 9 rows up or down at the ends) and the flat
    // curve over it on the middle row, each pixel of the colour of its row.
    if (c.Put("the graph", "eqmain.bmp", 0, 294, 113, 19, 86, 17)) {
        const Bitmap& eq = *skin.Get("eqmain.bmp");
        Draw(c.Picture(), eq, 0, 314, 113, 1, 86, 17 + 9 + (50 - preampLevel) * 9 / 50);
        for (int x = 0; x < 113; ++x)
            c.Picture().SetPixel(86 + x, 26,
                                 eq.Contains(115, 294 + 9) ? eq.Pixel(115, 294 + 9) : Rgb{0, 0, 0});
    }
    // A slider at a level: one of 28 frames, 14 a row from x 13, 15 apart,
    // the upper row (y 164) for the lower levels; the thumb 11 pixels high
    // travels 51 pixels down the 63-pixel slider as the level falls.
    const auto slider = [&](const char* name, int x, int level) {
        const int frame = (level * 27 + 50) / 100;
        if (!c.Put(name, "eqmain.bmp", 13 + 15 * (frame % 14), frame < 14 ? 164 : 229, 14, 63, x, 38)) return;
        const Bitmap& eq = *skin.Get("eqmain.bmp");
        Draw(c.Picture(), eq, 0, 164, 11, 11, x + 1, 38 + 51 * (100 - level) / 100);
    };
    slider("the preamplifier", 21, preampLevel);
    const char* const bands[] = {"band 1", "band 2", "band 3", "band 4", "band 5",
                                 "band 6", "band 7", "band 8", "band 9", "band 10"};
    for (int i = 0; i < 10; ++i)
        slider(bands[i], 78 + 18 * i, 50);
    return c.Done();
}

Composed Playlist(const SkinFolder& skin, int width, int height) {
    Composer c(skin, width, height);
    const Rgb back = PlaylistBackground(skin.PlEditText());
    for (int y = 20; y < height - 38; ++y)
        for (int x = 12; x < width - 20; ++x)
            c.Picture().SetPixel(x, y, back);
    c.AddRegion({"the list", 12, 20, width - 32, height - 58});
    if (!skin.Get("pledit.bmp")) return c.Done();
    // The title bar: the corners, the title in the middle, the filler tiled
    // from the left corner to the title and from the title to the right corner.
    const int titleX = width / 2 - 50;
    c.Put("the left corner", "pledit.bmp", 0, 0, 25, 20, 0, 0);
    for (int x = 25; x < titleX; x += 25)
        c.Put("a filler left of the title", "pledit.bmp", 127, 0, std::min(25, titleX - x), 20, x, 0);
    c.Put("the title", "pledit.bmp", 26, 0, 100, 20, titleX, 0);
    for (int x = titleX + 100; x < width - 25; x += 25)
        c.Put("a filler right of the title", "pledit.bmp", 127, 0, std::min(25, width - 25 - x), 20, x, 0);
    c.Put("the right corner", "pledit.bmp", 153, 0, 25, 20, width - 25, 0);
    for (int y = 20; y < height - 38; y += 29) {
        c.Put("the left side", "pledit.bmp", 0, 42, 12, 29, 0, y);
        c.Put("the right side", "pledit.bmp", 31, 42, 20, 29, width - 20, y);
    }
    c.Put("the scroll thumb", "pledit.bmp", 52, 53, 8, 18, width - 15, 20);
    c.Put("the bottom left", "pledit.bmp", 0, 72, 125, 38, 0, height - 38);
    c.Put("the bottom right", "pledit.bmp", 126, 72, 150, 38, width - 150, height - 38);
    return c.Done();
}

std::vector<RegionDifference> Compare(const Bitmap& shot, const Composed& expected) {
    std::vector<RegionDifference> out;
    for (const Region& r : expected.regions) {
        RegionDifference d{r.name, 0, r.width * r.height};
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (!shot.Contains(x, y) || !expected.picture.Contains(x, y) ||
                    !(shot.Pixel(x, y) == expected.picture.Pixel(x, y)))
                    ++d.differing;
        out.push_back(std::move(d));
    }
    return out;
}

std::string Outside(const std::vector<RegionDifference>& differences, double bound) {
    std::ostringstream out;
    for (const RegionDifference& d : differences)
        if (d.total > 0 && d.differing > bound * d.total)
            out << d.name << ": " << d.differing << " of " << d.total << "; ";
    return out.str();
}

} // namespace zul::testkit::winamp

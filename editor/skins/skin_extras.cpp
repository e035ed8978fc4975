#include "editor/skins/skin_extras.h"

#include <optional>

#include "editor/skins/skin_items.h"

namespace zul::skins {
namespace {

using zul::pic::Rgb;

constexpr Rgb kWhite{255, 255, 255};

// A picture cut from one skin bitmap by a source rectangle (left, top, right, bottom).
struct CutRow {
    const char* name;
    SkinBitmapSlot slot;
    Rect source;
};

const CutRow kFullCuts[] = {
    // The shuffle button is 47 wide from x 28; its last column lies under the
    // repeat button's first.
    {"Shuffle", kShufRepBmp, {28, 0, 75, 15}},
    {"PShuffle", kShufRepBmp, {28, 15, 75, 30}},
    {"AShuffle", kShufRepBmp, {28, 30, 75, 45}},
    {"APShuffle", kShufRepBmp, {28, 45, 75, 60}},
    // The clutterbar (8 by 43 at x 304) in its seven bands: the ends and the
    // letters O, A, I, D and V; each letter's pressed look lies in the bar of
    // its own below (x 304 + 8k, from y 44).
    {"ClutterTop", kTitleBarBmp, {304, 0, 312, 3}},
    {"ClutterO", kTitleBarBmp, {304, 3, 312, 11}},
    {"PClutterO", kTitleBarBmp, {304, 47, 312, 55}},
    {"ClutterA", kTitleBarBmp, {304, 11, 312, 18}},
    {"PClutterA", kTitleBarBmp, {312, 55, 320, 62}},
    {"ClutterI", kTitleBarBmp, {304, 18, 312, 25}},
    {"PClutterI", kTitleBarBmp, {320, 62, 328, 69}},
    {"ClutterD", kTitleBarBmp, {304, 25, 312, 33}},
    {"PClutterD", kTitleBarBmp, {328, 69, 336, 77}},
    {"ClutterV", kTitleBarBmp, {304, 33, 312, 40}},
    {"PClutterV", kTitleBarBmp, {336, 77, 344, 84}},
    {"ClutterBottom", kTitleBarBmp, {304, 40, 312, 43}},
};

const CutRow kSfxCuts[] = {
    // The switch is 26 wide, "auto" 32 beside it; each in four looks: off,
    // off pressed, on, on pressed.
    {"EqOn", kEqMainBmp, {10, 119, 36, 131}},
    {"PEqOn", kEqMainBmp, {128, 119, 154, 131}},
    {"AEqOn", kEqMainBmp, {69, 119, 95, 131}},
    {"APEqOn", kEqMainBmp, {187, 119, 213, 131}},
    {"EqAuto", kEqMainBmp, {36, 119, 68, 131}},
    {"PEqAuto", kEqMainBmp, {154, 119, 186, 131}},
    {"AEqAuto", kEqMainBmp, {95, 119, 127, 131}},
    {"APEqAuto", kEqMainBmp, {213, 119, 245, 131}},
    // The close button is 9 by 9.
    {"EqClose", kEqMainBmp, {0, 116, 9, 125}},
    {"PEqClose", kEqMainBmp, {0, 125, 9, 134}},
};

const CutRow kPlaylistCuts[] = {
    {"PPlClose", kPlEditBmp, {52, 42, 61, 51}},
};

class Maker {
  public:
    Maker(const SkinData& skin, const std::string& base) : skin_(skin), basePath_(base) {}
    [[nodiscard]] const std::string& BasePath() const { return basePath_; }

    // The base collection's picture of an extra, whole.
    Bitmap Base(const std::string& name) {
        if (!base_) base_.emplace(basePath_);
        return base_->Load(std::string(kExtraFolder) + "\\" + name + ".bmp");
    }
    Bitmap FromSlot(const CutRow& row) {
        const Bitmap& b = skin_.Bitmap(row.slot);
        return b.Empty() ? Base(row.name) : Cut(b, row.source);
    }
    template <std::size_t N> void CutAll(const CutRow (&rows)[N], SkinExtras& out) {
        for (const CutRow& row : rows)
            out.pictures.push_back({row.name, FromSlot(row)});
    }

  private:
    const SkinData& skin_;
    std::string basePath_;
    std::optional<BaseCollection> base_;
};

// The mono and stereo lights side by side as they stand in the window (mono
// 27 wide at x 212, stereo 29 wide at x 239): 0 both dark, 1 mono lit, 2
// stereo lit. monoster.bmp holds stereo at x 0 and mono at x 29, lit in its
// top row and dark in its bottom one.
void MonoStereo(const SkinData& skin, Maker& make, SkinExtras& out) {
    const Bitmap& m = skin.Bitmap(kMonoSterBmp);
    for (int n = 0; n < 3; ++n) {
        const std::string name = "MonoSter" + std::to_string(n);
        if (m.Empty()) {
            out.pictures.push_back({name, make.Base(name)});
            continue;
        }
        Bitmap lights(56, 12);
        const int monoTop = n == 1 ? 0 : 12, stereoTop = n == 2 ? 0 : 12;
        zul::pic::CopyRect(Cut(m, {29, monoTop, 56, monoTop + 12}), 0, 0, 27, 12, lights, 0, 0);
        zul::pic::CopyRect(Cut(m, {0, stereoTop, 29, stereoTop + 12}), 0, 0, 29, 12, lights, 27, 0);
        out.pictures.push_back({name, std::move(lights)});
    }
}

// The play state at x 24, y 28, 11 by 9, by the player's state number: 1
// playing (the play sign at x 26 with the 3-pixel working light over x 24),
// 2 paused, 3 stopped (their sign at x 26, main.bmp's own two columns left of
// it). playpaus.bmp: play, pause and stop 9 wide from x 0, 9 and 18, the
// working light at x 39.
void PlayState(const SkinData& skin, Maker& make, SkinExtras& out) {
    const Bitmap& p = skin.playPaus;
    const Bitmap& main = skin.Bitmap(kMainBmp);
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "PlayPaus" + std::to_string(n);
        if (p.Empty()) {
            out.pictures.push_back({name, make.Base(name)});
            continue;
        }
        Bitmap state(11, 9);
        if (n != 1 && !main.Empty()) zul::pic::CopyRect(Cut(main, {24, 28, 26, 37}), 0, 0, 2, 9, state, 0, 0);
        const int sign = 9 * (n - 1);
        zul::pic::CopyRect(Cut(p, {sign, 0, sign + 9, 9}), 0, 0, 9, 9, state, 2, 0);
        if (n == 1) zul::pic::CopyRect(Cut(p, {39, 0, 42, 9}), 0, 0, 3, 9, state, 0, 0);
        out.pictures.push_back({name, std::move(state)});
    }
}

// The time digits at their Winamp spacing: each glyph 9 wide followed by three
// columns of the blank glyph, 12 in all, so that a run of digits steps 12
// pixels as the window's do (minutes at x 48 and 60, seconds at 78 and 90).
// Named like the converted digits: 30 to 39, 20 (blank) and 2D (minus).
ExtraCollection TimeDigits(const SkinData& skin, Maker& make) {
    ExtraCollection time{"Time.pcl", {}};
    static const char* const kNames[] = {"30", "31", "32", "33", "34", "35",
                                         "36", "37", "38", "39", "20", "2D"};
    const bool ext = !skin.numsEx.Empty();
    const Bitmap& f = ext ? skin.numsEx : skin.Bitmap(kNumbersBmp);
    if (f.Empty()) {
        // The base collection's digits are framed 13 wide, the glyph from column 2.
        for (const char* name : kNames)
            time.pictures.push_back({name, Cut(make.Base(std::string("_") + name), {2, 0, 14, 13})});
        return time;
    }
    const Bitmap blank = Cut(f, {90, 0, 99, 13});
    const auto spaced = [&](const Bitmap& glyph) {
        Bitmap out(12, 13);
        zul::pic::CopyRect(glyph, 0, 0, 9, 13, out, 0, 0);
        zul::pic::CopyRect(blank, 0, 0, 3, 13, out, 9, 0);
        return out;
    };
    for (int i = 0; i < 10; ++i)
        time.pictures.push_back({kNames[i], spaced(Cut(f, {9 * i, 0, 9 * i + 9, 13}))});
    time.pictures.push_back({"20", spaced(blank)});
    Bitmap minus;
    if (ext) {
        // nums_ex.bmp's twelfth glyph.
        minus = Cut(f, {99, 0, 108, 13});
    } else {
        // numbers.bmp has none: the 2's middle bar on the blank glyph.
        minus = blank;
        zul::pic::CopyRect(Cut(f, {20, 6, 25, 7}), 0, 0, 5, 1, minus, 2, 6);
    }
    time.pictures.push_back({"2D", spaced(minus)});
    return time;
}

// The equaliser's slider thumbs for the Winamp page: the 11 by 11 thumb with
// a white (see-through) column left of it and a white row under it, so that
// the thumb, 12 high, travels the 51 pixels a Winamp slider's thumb does in
// the 63-pixel slider. The tracks are the slider frames as the interface has
// them.
ExtraCollection EqSliders(const SkinData& skin, Maker& make) {
    ExtraCollection sliders{"Sliders.pcl", {}};
    const Bitmap& eq = skin.Bitmap(kEqMainBmp);
    std::vector<Bitmap> tracks, thumbs;
    if (!eq.Empty()) {
        for (int k = 0; k < 28; ++k) {
            const int left = 13 + 15 * (13 - k % 14), top = k < 14 ? 229 : 164;
            tracks.push_back(Cut(eq, {left, top, left + 14, top + 64}));
        }
        for (int top : {164, 176}) {
            Bitmap thumb(12, 12);
            for (int y = 0; y < 12; ++y)
                thumb.SetPixel(0, y, kWhite);
            for (int x = 0; x < 12; ++x)
                thumb.SetPixel(x, 11, kWhite);
            zul::pic::CopyRect(Cut(eq, {0, top, 11, top + 11}), 0, 0, 11, 11, thumb, 1, 0);
            thumbs.push_back(std::move(thumb));
        }
    } else {
        BaseCollection base(make.BasePath());
        for (int k = 0; k < 28; ++k)
            tracks.push_back(base.Load("SFXPos~VTT" + std::to_string(k) + ".bmp"));
        for (const char* name : {"SFXPos~VTH0.bmp", "SFXPos~VTH1.bmp"}) {
            const Bitmap& b = base.Load(name);
            Bitmap thumb(b.Width(), b.Height() + 1);
            zul::pic::CopyRect(b, 0, 0, b.Width(), b.Height(), thumb, 0, 0);
            for (int x = 0; x < thumb.Width(); ++x)
                thumb.SetPixel(x, b.Height(), kWhite);
            thumbs.push_back(std::move(thumb));
        }
    }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        sliders.pictures.push_back({"SFXPos~VTT" + std::to_string(k) + ".bmp", tracks[k]});
        sliders.pictures.push_back({"SFXPos~VBT" + std::to_string(k) + ".bmp", tracks[k]});
    }
    for (std::size_t k = 0; k < thumbs.size(); ++k)
        sliders.pictures.push_back({"SFXPos~VTH" + std::to_string(k) + ".bmp", thumbs[k]});
    return sliders;
}

// The equaliser graph's field (113 by 19 from eqmain.bmp's (0, 294)) and,
// as a 20th row, the preamplifier's line (eqmain.bmp's row 314), which the
// graph control draws across the row of the preamplifier's level.
ExtraPicture EqGraph(const SkinData& skin, Maker& make) {
    const Bitmap& eq = skin.Bitmap(kEqMainBmp);
    if (eq.Empty()) return {"EqGraph", make.Base("EqGraph")};
    Bitmap graph = Cut(eq, {0, 294, 113, 314});
    zul::pic::CopyRect(Cut(eq, {0, 314, 113, 315}), 0, 0, 113, 1, graph, 0, 19);
    return {"EqGraph", std::move(graph)};
}

// The play list's scroll bar for the Winamp page, 13 wide as the interface's:
// the track is the right side's first 13 columns, whole tiles of 29 rows, so
// that the bar's track repeats the side's own pattern under it; the thumbs
// (8 by 18, normal and pressed) stand in columns 5 to 12 with white
// (see-through) columns left of them, where the track shows.
ExtraCollection PlaylistScroll(const SkinData& skin, Maker& make) {
    ExtraCollection scroll{"PLScroll.pcl", {}};
    const Bitmap& pl = skin.Bitmap(kPlEditBmp);
    Bitmap track;
    std::vector<Bitmap> thumbs;
    if (!pl.Empty()) {
        track = Cut(pl, {31, 42, 44, 71});
        for (const Rect& r : {Rect{52, 53, 60, 71}, Rect{61, 53, 69, 71}}) {
            Bitmap thumb(13, 18);
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 5; ++x)
                    thumb.SetPixel(x, y, kWhite);
            zul::pic::CopyRect(Cut(pl, r), 0, 0, 8, 18, thumb, 5, 0);
            thumbs.push_back(std::move(thumb));
        }
    } else {
        BaseCollection base(make.BasePath());
        track = base.Load("PLScroll~VTT0.bmp");
        thumbs.push_back(base.Load("PLScroll~VTH0.bmp"));
    }
    scroll.pictures.push_back({"PLScroll~VTT0.bmp", track});
    scroll.pictures.push_back({"PLScroll~VBT0.bmp", track});
    for (std::size_t k = 0; k < thumbs.size(); ++k)
        scroll.pictures.push_back({"PLScroll~VTH" + std::to_string(k) + ".bmp", thumbs[k]});
    return scroll;
}

} // namespace

std::vector<std::string> PagePlaylistProperties(const std::vector<std::string>& properties) {
    std::vector<std::string> out = properties;
    for (std::string& line : out) {
        if (line.rfind("ScrollBar=", 0) == 0) line = "ScrollBar=#\\pictures\\WinampPL\\Extra\\PLScroll.pcl";
        // A Winamp list has no frame of its own: the skin's sides frame it.
        if (line.rfind("ControlBorderColor=", 0) == 0) line = "ControlBorderColor=-1";
    }
    return out;
}

Bitmap SliderThumb(const Bitmap& source, int x) {
    if (source.Height() < 433) {
        Bitmap none(14, 12);
        for (int y = 0; y < 12; ++y)
            for (int px = 0; px < 14; ++px)
                none.SetPixel(px, y, kWhite);
        return none;
    }
    Bitmap c = Cut(source, {x, 421, x + 14, 433});
    const Bitmap a = Cut(source, {x, 422, x + 14, 433});
    zul::pic::CopyRect(a, 0, 0, 14, 11, c, 0, 1);
    for (int px = 0; px < 14; ++px)
        c.SetPixel(px, 0, kWhite);
    return c;
}

SkinExtras MakeSkinExtras(const SkinData& skin, int type, const std::string& baseCollection) {
    SkinExtras out;
    Maker make(skin, baseCollection);
    switch (type) {
    case kFullMode:
        make.CutAll(kFullCuts, out);
        MonoStereo(skin, make, out);
        PlayState(skin, make, out);
        out.collections.push_back(TimeDigits(skin, make));
        break;
    case kPlaylist:
        make.CutAll(kPlaylistCuts, out);
        out.collections.push_back(PlaylistScroll(skin, make));
        break;
    case kSfx:
        make.CutAll(kSfxCuts, out);
        out.pictures.push_back(EqGraph(skin, make));
        out.collections.push_back(EqSliders(skin, make));
        break;
    default:
        break;
    }
    return out;
}

} // namespace zul::skins

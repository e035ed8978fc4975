// The windows of a Winamp 2 skin composed from the skin's own bitmaps at the
// places the published skin format gives them: what a page that wears the
// skin must show, drawn here apart from the program's converter, so that a
// test can hold the program's screen against it element by element.
//
// Every element is drawn from its bitmap as the format defines it (main.bmp,
// titlebar.bmp, cbuttons.bmp, shufrep.bmp, posbar.bmp, volume.bmp,
// balance.bmp, monoster.bmp, playpaus.bmp, eqmain.bmp, pledit.bmp), with the
// format's fallbacks: balance.bmp missing draws the balance from volume.bmp;
// a volume or balance bitmap without its thumb rows draws no thumb; a bitmap
// shorter or narrower than an element leaves the missing pixels black. An
// element whose bitmap the skin lacks altogether is left out, and its region
// is not listed (the program shows its own default there).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"

namespace zul::testkit::winamp {

using zul::pic::Bitmap;

// A skin folder's bitmaps by lower-case file name, and its pledit.txt.
class SkinFolder {
  public:
    static SkinFolder Read(const std::filesystem::path& folder);
    // Null when the skin has no such bitmap (or it cannot be read).
    [[nodiscard]] const Bitmap* Get(const std::string& lowerName) const;
    [[nodiscard]] const std::string& PlEditText() const { return pledit_; }

  private:
    std::map<std::string, Bitmap> bitmaps_;
    std::string pledit_;
};

// One element of a window: where it lies.
struct Region {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct Composed {
    Bitmap picture;
    // The window whole first, then each element drawn.
    std::vector<Region> regions;
};

// The main window at rest: nothing loaded (the play state stopped, no time,
// no title, both channel lights dark, the position bar without its thumb),
// the volume at volumePercent and the balance at its centre.
[[nodiscard]] Composed MainWindow(const SkinFolder& skin, int volumePercent);
// The shade strip (the window rolled up), at rest.
[[nodiscard]] Composed ShadeStrip(const SkinFolder& skin);
// The equaliser: switch on or off, "auto" off, every band at 0 dB (a flat
// curve), the preamplifier at its level (0 lowest, 50 at 0 dB, 100 highest).
[[nodiscard]] Composed Equalizer(const SkinFolder& skin, bool switchOn, int preampLevel);
// The play list window of the size (width 275 + 25k, height 58 + 29k), its
// list empty on pledit.txt's NormalBG colour, the scroll thumb at the top.
[[nodiscard]] Composed Playlist(const SkinFolder& skin, int width, int height);

// pledit.txt's "NormalBG=#rrggbb" (black when absent).
[[nodiscard]] zul::pic::Rgb PlaylistBackground(const std::string& pleditText);

// How many pixels of a region differ between the screen's picture of the
// window and the composed one (a pixel off the screen's picture differs).
struct RegionDifference {
    std::string name;
    int differing = 0, total = 0;
};
[[nodiscard]] std::vector<RegionDifference> Compare(const Bitmap& shot, const Composed& expected);
// The regions whose differing share is above the bound (1% gives 0.01), as
// "name: n of m" texts; empty when every region is within it.
[[nodiscard]] std::string Outside(const std::vector<RegionDifference>& differences, double bound);

} // namespace zul::testkit::winamp

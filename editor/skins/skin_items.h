// What one converted interface type is made of, as data: named pictures cut
// from the skin's bitmaps by fixed rectangles (with the places a preview draws
// them), scroll bars written as pictures of a collection, and whole picture
// collections (character pictures). From it the converter makes the pictures
// (taking the base collection's picture where the skin lacks a bitmap), draws
// a preview and writes the interface's files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"
#include "platform/picture/picture.h"

class TPicCollection;

namespace zul::skins {

using zul::pic::Bitmap;
using zul::pic::Rect; // a source rectangle: left, top, right, bottom

// Where a picture is drawn in the interface.
struct Placement {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Placement&) const = default;
};

// A new picture of the rectangle's size holding that rectangle of the source;
// parts of the rectangle outside the source stay black.
[[nodiscard]] Bitmap Cut(const Bitmap& source, const Rect& rect);
// Copies the source rectangle onto the destination rectangle, scaled (nearest
// pixel). Source pixels outside the source leave the destination's pixel as it
// was; destination pixels outside the destination are left out.
void StretchCopy(const Bitmap& source, const Rect& from, Bitmap& dest, const Rect& to);

// The base collection, opened for reading at its first use. Load keeps the
// picture loaded last when the collection lacks the name (or cannot be
// opened), so a missing default repeats the one before it.
class BaseCollection {
  public:
    explicit BaseCollection(std::string path);
    ~BaseCollection();
    BaseCollection(const BaseCollection&) = delete;
    BaseCollection& operator=(const BaseCollection&) = delete;
    const Bitmap& Load(const std::string& name);

  private:
    std::string path_;
    std::unique_ptr<TPicCollection> collection_;
    zul::pic::TPicture picture_;
};

struct SkinItem {
    std::string name;
    Rect source;
    Placement placement;                  // x == -1: moved into placements
    const Bitmap* sourceBitmap = nullptr; // the skin's; empty: the skin lacks it
    bool placed = false;
    std::vector<Placement> placements;
    std::optional<Bitmap> picture;
};

struct SkinScroll {
    std::string collectionFile, prefix;
    bool vertical = false, shown = false;
    std::vector<int> trackFrames, thumbFrames;
    Rect thumbOffset;
    std::vector<Bitmap> tracks, thumbs;
    std::vector<Placement> trackPlacements, thumbPlacements;
};

struct PclItem {
    std::string collectionFile, secondText;
    // A picture written into the collection is released (nullopt): a second
    // write adds empty pictures.
    std::vector<std::optional<Bitmap>> pictures;
    std::vector<std::string> names;
    void Add(std::string name, Bitmap picture) {
        names.push_back(std::move(name));
        pictures.emplace_back(std::move(picture));
    }
};

class SkinItems {
  public:
    explicit SkinItems(std::string baseCollection) : base_(std::move(baseCollection)) {}

    int AddItem(const std::string& name, const Rect& source, const Bitmap* bitmap);
    int AddPlacedItem(const std::string& name, const Rect& source, const Placement& placement,
                      const Bitmap* bitmap);
    void AddPlacement(int item, const Placement& placement);
    int AddScroll(const std::string& collectionFile, const std::string& prefix, bool vertical);
    void AddTrackPlacement(int scroll, const Placement& placement);
    void AddThumbPlacement(int scroll, const Placement& placement);
    int AddPCLItem(const std::string& collectionFile, const std::string& secondText);

    // Makes every item's picture from its source bitmap, or from the base
    // collection (name + ".bmp") where the source is empty.
    void CutPictures();
    // Draws the placed items, then the shown scroll bars' tracks, then their
    // thumbs, onto the destination.
    void DrawPreview(Bitmap& dest) const;
    // Writes each item as name + ".bmp", each scroll bar's pictures and each
    // collection item's pictures into their collections (which must exist).
    // False with the reason when a file cannot be written.
    [[nodiscard]] bool SaveToFolder(const std::string& folder, std::string* why);

    // Throw the int 0 for an index outside the array, as the shared arrays do.
    SkinItem& Item(int i);
    SkinScroll& Scroll(int i);
    PclItem& Pcl(int i);
    void DeleteItem(int i);
    [[nodiscard]] const std::vector<SkinItem>& Items() const { return items_; }
    [[nodiscard]] const std::vector<SkinScroll>& Scrolls() const { return scrolls_; }
    [[nodiscard]] const std::vector<PclItem>& Pcls() const { return pcls_; }
    [[nodiscard]] const std::string& BasePath() const { return base_; }

  private:
    std::string base_;
    std::vector<SkinItem> items_;
    std::vector<SkinScroll> scrolls_;
    std::vector<PclItem> pcls_;
};

// Two upper-case hexadecimal digits per byte: "A" gives "41".
[[nodiscard]] std::string HexName(std::string_view bytes);

} // namespace zul::skins

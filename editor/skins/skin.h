// TSkin: one Winamp 2 skin being converted into the program's interfaces. It
// reads the skin's files (SkinFiles, ReadSkin), runs the conversion of an
// interface type into that type's SkinItems and writes the interface folder.
// Everything here is data and files; the window outline a conversion reads is
// handed to a region sink, which the program points at the site's pages.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/skins/skin_extras.h"
#include "editor/skins/skin_items.h"
#include "editor/skins/skin_reader.h"

namespace zul::skins {

// Receives a converted type's window outline: the page name and the polygons
// (each to be joined to the region, winding fill).
using RegionSink = std::function<void(const std::string& page, const std::vector<Polygon>& polygons)>;

class TSkin {
  public:
    // name: the skin's name (written as Name.txt); baseCollection: the path of
    // wampbase.pcl.
    TSkin(std::string name, std::string baseCollection);

    // Reads the files and converts the skin into the type's items (adding to
    // what they hold). False, with the reason, when a skin file is damaged:
    // the skin's earlier state is then left as it was.
    [[nodiscard]] bool Load(const SkinFiles& files, int type, std::string* why);
    // Writes the converted type into the folder (made when missing): Name.txt,
    // the type's collections made anew, its colour or property file, its
    // items and its extra pictures (skin_extras.h); then hands the type's
    // outline to the region sink.
    [[nodiscard]] bool Write(const std::string& folder, int type, std::string* why);
    // Draws the converted type (its items) onto the bitmap, sized for the type.
    void DrawPreview(Bitmap& dest, int type) const;

    void SetRegionSink(RegionSink sink) { regionSink_ = std::move(sink); }
    // A fresh, empty description of the type (before the type is converted again).
    void ResetType(int type);

    [[nodiscard]] SkinItems& Items(int type) { return *items_.at(static_cast<std::size_t>(type)); }
    [[nodiscard]] const SkinData& Data() const { return data_; }
    [[nodiscard]] const std::vector<std::string>& FullColors() const { return data_.visColors.full; }
    [[nodiscard]] const std::vector<std::string>& ShadeColors() const { return data_.visColors.shade; }
    // The playlist's property lines (written as treeprop.ini).
    [[nodiscard]] const std::vector<std::string>& PlaylistProperties() const { return playlistProperties_; }
    // The outline polygons every load of the type added (a type without one: none).
    [[nodiscard]] const std::vector<Polygon>& Region(int type) const;
    // The extra pictures the last load of the type made.
    [[nodiscard]] const SkinExtras& Extras(int type) const {
        return extras_.at(static_cast<std::size_t>(type));
    }

    // The character pictures (85 text, 12 digit) that fill a collection item.
    void MakeTextPictures(PclItem& item);
    void MakeNumberPictures(PclItem& item);
    [[nodiscard]] bool MakeExtNumberPictures(PclItem& item);

  private:
    void ConvertFullMode();
    void ConvertShadowMode();
    void ConvertPlaylist();
    void ConvertSfx();
    void MakeDigitPictures(PclItem& item, const Bitmap& glyphs, bool ext);

    std::string name_, base_;
    std::array<std::unique_ptr<SkinItems>, 4> items_;
    SkinData data_;
    SkinRegions regionTexts_;
    std::array<std::vector<Polygon>, 4> regions_;
    std::array<SkinExtras, 4> extras_;
    RegionSink regionSink_;
    std::vector<std::string> playlistProperties_;
};

// A 13 by 13 digit picture: the 9-pixel glyph in columns 2 to 10, the blank
// glyph's first two columns on either side.
[[nodiscard]] Bitmap FramedGlyph(const Bitmap& glyph, const Bitmap& blank);

} // namespace zul::skins

// The pictures a Winamp 2 window shows beyond the converted interface's own
// items: pieces the item tables do not cut at all (the clutterbar's letters,
// the play state, the mono and stereo lights, the equaliser's graph buttons at
// their true widths) or cut where the Winamp pages cannot use them as they
// are (the shuffle button one column short, the equaliser's close button one
// row short). They are written beside the interface, into its "Extra"
// folder, so that the interface's own files stay exactly what the conversion
// makes of them; the Winamp pages of the site read them from there.
//
// Each picture is cut from the skin bitmap that holds it in the published
// layout; where the skin lacks that bitmap the base collection's picture of
// the same name ("Extra\" + name + ".bmp") stands in, as for the items.
#pragma once

#include <string>
#include <vector>

#include "editor/skins/skin_reader.h"
#include "platform/picture/bitmap.h"

namespace zul::skins {

// The folder, inside an interface folder, that holds the extra pictures.
inline constexpr const char* kExtraFolder = "Extra";

struct ExtraPicture {
    std::string name; // written as name + ".bmp"
    zul::pic::Bitmap picture;
};
struct ExtraCollection {
    std::string file; // a picture collection, written as file
    std::vector<ExtraPicture> pictures;
};
struct ExtraText {
    std::string file; // written line by line, each ending in CR LF
    std::vector<std::string> lines;
};
struct SkinExtras {
    std::vector<ExtraPicture> pictures;
    std::vector<ExtraCollection> collections;
    std::vector<ExtraText> texts;
};

// The extra pictures of an interface type (none for a type that needs none).
[[nodiscard]] SkinExtras MakeSkinExtras(const SkinData& skin, int type, const std::string& baseCollection);

// The play list's property lines for the Winamp page: the interface's own,
// its scroll bar taken from the Extra folder's collection, which lays the
// bar over the skin's scroll groove (the right side's own pattern, 29 rows
// a tile, with the thumb alone over it), and no frame line of the list's own.
[[nodiscard]] std::vector<std::string> PagePlaylistProperties(const std::vector<std::string>& properties);

// A volume or balance thumb: rows 1 to 11 from the bitmap's (x, 422) on and a
// white (see-through) top row. A bitmap without the thumb rows (shorter than
// 433) gives a thumb that is white all over: the scroll bar then shows no
// thumb, as a Winamp window shows none for such a skin.
[[nodiscard]] zul::pic::Bitmap SliderThumb(const zul::pic::Bitmap& source, int x);

} // namespace zul::skins

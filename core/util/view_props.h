// TPTreeListViewProps: the look of the playlist pane and its tree, list and
// property list, read from a skin's ini file: sizes from [Params], and with a
// view section ([TreeView], [ListView], [PropListView]) the view's colours,
// fonts and skinned scroll bar. Colours are 0x00BBGGRR; -1 means the built-in one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/picture/picture.h"

class TPTreeListViewProps {
  public:
    TPTreeListViewProps() = default;
    // iniFile goes through the stored-path expansion ("#", "$").
    TPTreeListViewProps(const std::string& iniFile, const std::string& section);

    std::int32_t TreeSize = 0, ListSize = 0, PropListSize = 0, StatusSize = 0, ToolBarSize = 0;
    std::int32_t SpliterColor = 0;
    std::string MinusPlusImage, TreeIcons, ToolButtons;
    std::string UndefProgressFontName, UndefProgressFontFile;
    std::int32_t UndefProgressFontSize = 0;
    std::int32_t UndefProgressColorLight = 0, UndefProgressColorDark = 0, UndefProgressTextColor = 0;
    bool HasTrackBar = false;
    std::int32_t TextColor = 0, SelTextColor = 0, PlayingItemTextColor = 0, CursorColor = 0,
                 TextColorInCursor = 0, CursorBorderColor = 0, ControlBorderColor = 0, LinesColor = 0;
    std::int32_t ControlStyle = 0;
    std::string TextFontName, TextFontFile;
    std::int32_t TextFontSize = 0;
    std::int32_t TextStyle = 0; // 1: texts and lines drawn raised (light and dark shadow)
    std::string ScrollBar, ScrollBarName;
    std::int32_t ScrollBarTransparent = 0;
    std::string ScrollBarCrossName;
    std::string IniFile; // the expanded path the record was read from
    std::string Section;
};

namespace zul::views {

// The shared default expand and collapse pictures of the custom-drawn tree:
// .\iTrPlus.bmp / .\iTrMinus.bmp when present, else 9 x 9 drawn ones.
const zul::pic::TPicture& DefaultPlusPicture();
const zul::pic::TPicture& DefaultMinusPicture();
[[nodiscard]] zul::pic::Bitmap DrawDefaultSprite(bool plus);

// The skin's own plus and minus pictures ("plus.bmp", "minus.bmp" of the
// MinusPlusImage collection); each is null when the skin lacks it.
struct TreeSprites {
    std::unique_ptr<zul::pic::TPicture> plus, minus;
};
[[nodiscard]] TreeSprites LoadTreeSprites(const TPTreeListViewProps& props);

} // namespace zul::views

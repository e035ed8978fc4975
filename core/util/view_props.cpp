#include "core/util/view_props.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/util/ini_image.h"
#include "core/util/ipath.h"
#include "core/util/pic_collection.h"

TPTreeListViewProps::TPTreeListViewProps(const std::string& iniFile, const std::string& section) {
    ipath expanded(iniFile);
    TMemIniFile ini(expanded.str());
    auto text = [&](const std::string& sec, const char* key) { return ini.ReadString(sec, key, ""); };
    auto num = [&](const std::string& sec, const char* key, std::int32_t def) {
        return ini.ReadInteger(sec, key, def);
    };
    const std::string p = "Params";
    TreeSize = num(p, "TreeSize", 0);
    ListSize = num(p, "ListSize", 0);
    PropListSize = num(p, "PropListSize", 0);
    StatusSize = num(p, "StatusSize", 0);
    ToolBarSize = num(p, "ToolBarSize", 0);
    SpliterColor = num(p, "SpliterColor", 0);
    MinusPlusImage = text(p, "MinusPlusImage");
    TreeIcons = text(p, "TreeIcons");
    ToolButtons = text(p, "ToolButtons");
    UndefProgressFontName = text(p, "UndefProgressFontName");
    UndefProgressFontFile = text(p, "UndefProgressFontFile");
    UndefProgressFontSize = num(p, "UndefProgressFontSize", 0);
    UndefProgressColorLight = num(p, "UndefProgressColorLight", 0);
    UndefProgressColorDark = num(p, "UndefProgressColorDark", 0);
    UndefProgressTextColor = num(p, "UndefProgressTextColor", 0);
    std::string track = text(p, "HasTrackBar");
    std::transform(track.begin(), track.end(), track.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    HasTrackBar = track == "YES";
    if (!section.empty()) {
        TextColor = num(section, "TextColor", -1);
        SelTextColor = num(section, "SelTextColor", -1);
        PlayingItemTextColor = num(section, "PlayingItemTextColor", -1);
        CursorColor = num(section, "CursorColor", -1);
        TextColorInCursor = num(section, "TextColorInCursor", -1);
        CursorBorderColor = num(section, "CursorBorderColor", -1);
        ControlBorderColor = num(section, "ControlBorderColor", -1);
        LinesColor = num(section, "LinesColor", -1);
        ControlStyle = num(section, "ControlStyle", 0);
        TextFontName = text(section, "TextFontName");
        TextFontFile = text(section, "TextFontFile");
        TextFontSize = num(section, "TextFontSize", 0);
        TextStyle = num(section, "TextStyle", 0);
        ScrollBar = text(section, "ScrollBar");
        ScrollBarName = text(section, "ScrollBarName");
        ScrollBarTransparent = num(section, "ScrollBarTransparent", 0);
        ScrollBarCrossName = text(section, "ScrollBarCrossName");
    }
    IniFile = expanded.str();
    Section = section;
}

namespace zul::views {

zul::pic::Bitmap DrawDefaultSprite(bool plus) {
    using zul::pic::Rgb;
    zul::pic::Bitmap b(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            bool frame = x == 0 || y == 0 || x == 8 || y == 8;
            bool cross = (y == 4 && x >= 2 && x < 7) || (plus && x == 4 && y >= 2 && y < 7);
            b.SetPixel(x, y, frame || cross ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
        }
    return b;
}

namespace {
zul::pic::TPicture MakeDefault(const char* file, bool plus) {
    zul::pic::TPicture p;
    if (!p.LoadFromFile(file)) p.SetBitmap(DrawDefaultSprite(plus));
    return p;
}
} // namespace

const zul::pic::TPicture& DefaultPlusPicture() {
    static const zul::pic::TPicture p = MakeDefault("iTrPlus.bmp", true);
    return p;
}

const zul::pic::TPicture& DefaultMinusPicture() {
    static const zul::pic::TPicture p = MakeDefault("iTrMinus.bmp", false);
    return p;
}

TreeSprites LoadTreeSprites(const TPTreeListViewProps& props) {
    TreeSprites s;
    if (props.MinusPlusImage.empty()) return s;
    ipath file(props.MinusPlusImage);
    std::error_code ec;
    if (!std::filesystem::exists(file.str(), ec)) return s; // no skin file: the defaults stay
    TPicCollection col(file.c_str(), false);
    for (auto [name, slot] : {std::pair{"plus.bmp", &s.plus}, std::pair{"minus.bmp", &s.minus}}) {
        if (col.IndexOf(name) < 0) continue;
        auto pic = std::make_unique<zul::pic::TPicture>();
        col.GetPicture(name, pic.get());
        if (pic->HasGraphic() && !pic->Pixels().Empty()) *slot = std::move(pic);
    }
    return s;
}

} // namespace zul::views

#include "editor/skins/skin_reader.h"

#include <cstddef>
#include <limits>

#include "core/util/combined_region.h"
#include "core/util/ini_image.h"
#include "platform/picture/bmp_codec.h"

namespace zul::skins {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The integer the text begins with (an optional sign, then digits); 0 when it
// holds none. Saturates instead of overflowing.
std::int64_t LeadingInt(std::string_view t) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    std::int64_t v = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i)
        if (v < (std::int64_t(1) << 40)) v = v * 10 + (t[i] - '0');
    return negative ? -v : v;
}

std::int32_t LeadingInt32(std::string_view t) {
    const std::int64_t v = LeadingInt(t);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string_view SkipBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    return t;
}

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

const std::array<const char*, kSkinBitmapCount>& SkinBitmapNames() {
    static const std::array<const char*, kSkinBitmapCount> names = {
        "main.bmp",   "cbuttons.bmp", "monoster.bmp", "shufrep.bmp", "titlebar.bmp", "eqmain.bmp",
        "pledit.bmp", "volume.bmp",   "balance.bmp",  "posbar.bmp",  "numbers.bmp"};
    return names;
}

const char* InterfacePageName(int type) {
    switch (type) {
    case kFullMode:
        return "Winamp FullMode";
    case kShadowMode:
        return "Winamp ShadowMode";
    case kPlaylist:
        return "Winamp Playlist";
    case kSfx:
        return "Winamp SFX";
    default:
        return "";
    }
}

ColorRef ParseColorText(std::string_view text) {
    const auto part = [](std::int64_t v) { return static_cast<ColorRef>(v & 0xFF); };
    const ColorRef red = part(LeadingInt(SkipBlanks(text)));
    ColorRef green = 0, blue = 0;
    const auto c1 = text.find(',');
    if (c1 != std::string_view::npos) {
        const std::string_view rest = text.substr(c1 + 1);
        green = part(LeadingInt(SkipBlanks(rest)));
        const auto c2 = rest.find(',');
        if (c2 != std::string_view::npos) {
            std::string_view b = rest.substr(c2 + 1);
            std::int64_t v = 0;
            for (std::size_t i = 0; i < b.size() && IsDigit(b[i]) && i < 12; ++i)
                v = v * 10 + (b[i] - '0');
            blue = part(v);
        }
    }
    return red | (green << 8) | (blue << 16);
}

const std::array<const char*, 17>& DefaultVisColors() {
    static const std::array<const char*, 17> rows = {
        "239,49,16",  "206,41,16",  "214,90,0",   "214,102,0",  "214,115,0",  "198,123,8",
        "222,165,24", "214,181,33", "189,222,41", "148,222,33", "41,206,16",  "50,190,16",
        "57,181,16",  "49,156,8",   "41,148,0",   "24,132,8",   "150,150,150"};
    return rows;
}

VisColors ReadVisColors(const std::vector<std::string>& lines) {
    VisColors out;
    if (lines.size() >= 2) {
        out.background = ParseColorText(lines[0]);
        out.dots = ParseColorText(lines[1]);
        // Lines 3 to 18 are the bars, line 24 the peak.
        for (std::size_t i = 2; i < lines.size() && i < 18; ++i)
            out.full.push_back(lines[i]);
        if (lines.size() >= 24) out.full.push_back(lines[23]);
    }
    const auto& defaults = DefaultVisColors();
    for (std::size_t row = out.full.size(); row < defaults.size(); ++row)
        out.full.emplace_back(defaults[row]);
    // The strip's 38 rows run from the top bar colour down to the bottom one.
    static constexpr int kRepeat[16] = {2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 3};
    for (int k = 0; k < 16; ++k)
        for (int n = 0; n < kRepeat[k]; ++n)
            out.shade.push_back(out.full[static_cast<std::size_t>(15 - k)]);
    return out;
}

const RegionTexts* SkinRegions::ForType(int type) const {
    switch (type) {
    case kFullMode:
        return &normal;
    case kShadowMode:
        return &windowShade;
    case kSfx:
        return &equalizer;
    default:
        return nullptr;
    }
}

SkinRegions ReadRegionTexts(std::string_view iniText) {
    const IniImage ini(iniText);
    SkinRegions r;
    const auto read = [&](const char* section, RegionTexts& t) {
        t.numPoints = ini.ReadString(section, "NumPoints", "");
        t.pointList = ini.ReadString(section, "PointList", "");
    };
    read("Normal", r.normal);
    read("WindowShade", r.windowShade);
    read("Equalizer", r.equalizer);
    return r;
}

std::vector<std::int32_t> ParseNumPoints(std::string_view text) {
    std::string packed;
    for (char c : text)
        if (c != ' ') packed.push_back(c);
    std::vector<std::int32_t> counts;
    std::size_t start = 0;
    while (true) {
        const auto comma = packed.find(',', start);
        const std::string_view part = std::string_view(packed).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start);
        counts.push_back(LeadingInt32(part));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return counts;
}

std::vector<std::int32_t> ParsePointList(std::string_view text) {
    // Blanks and commas separate values; blanks next to a comma or to other
    // blanks add no value, so only commas can make empty (zero) values.
    std::vector<std::int32_t> values;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i == text.size()) return values;
    while (true) {
        const std::size_t start = i;
        while (i < text.size() && !blank(text[i]) && text[i] != ',')
            ++i;
        values.push_back(LeadingInt32(text.substr(start, i - start)));
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i == text.size()) break;
        if (text[i] == ',') {
            ++i;
            while (i < text.size() && blank(text[i]))
                ++i;
        }
        if (i == text.size()) break; // a trailing separator ends the list
    }
    return values;
}

std::vector<Polygon> RegionPolygons(const RegionTexts& texts) {
    std::vector<Polygon> polygons;
    if (texts.numPoints.empty() || texts.pointList.empty()) return polygons;
    const auto counts = ParseNumPoints(texts.numPoints);
    const auto values = ParsePointList(texts.pointList);
    const std::size_t points = values.size() / 2;
    std::size_t next = 0;
    for (const std::int32_t count : counts) {
        if (count < 0 || static_cast<std::size_t>(count) > points - next) break;
        if (count <= zul::rgn::kMaxPolygonPoints) {
            Polygon p;
            p.reserve(static_cast<std::size_t>(count));
            for (std::int32_t k = 0; k < count; ++k, ++next)
                p.push_back({values[2 * next], values[2 * next + 1]});
            polygons.push_back(std::move(p));
        } else {
            next += static_cast<std::size_t>(count);
        }
    }
    return polygons;
}

ColorRef ParsePlEditColor(std::string_view text) {
    if (!text.empty()) text.remove_prefix(1);
    ColorRef color = 0;
    for (int byte = 0; byte < 3 && !text.empty(); ++byte) {
        const std::string_view pair = text.substr(0, 2);
        text.remove_prefix(pair.size());
        int v = 0;
        for (char c : pair) {
            const int d = HexDigit(c);
            if (d < 0) break;
            v = v * 16 + d;
        }
        color |= static_cast<ColorRef>(v) << (8 * byte);
    }
    return color;
}

PlaylistLook ReadPlaylistLook(std::string_view iniText) {
    const IniImage ini(iniText);
    PlaylistLook look;
    const auto color = [&](const char* key, ColorRef& out) {
        if (ini.ValueExists("Text", key)) out = ParsePlEditColor(ini.ReadString("Text", key, ""));
    };
    color("NormalBG", look.normalBG);
    color("Normal", look.normal);
    color("SelectedBG", look.selectedBG);
    color("Current", look.current);
    if (ini.ValueExists("Text", "Font")) look.font = ini.ReadString("Text", "Font", "");
    return look;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

SkinReadResult ReadSkin(const SkinFiles& files, std::int64_t pixelBudget) {
    SkinReadResult result;
    SkinData skin;
    zul::pic::PixelBudget budget(pixelBudget);
    const auto decode = [&](const char* name, zul::pic::Bitmap& out) {
        const auto* bytes = files.Find(name);
        if (!bytes) return true;
        auto got = zul::pic::ReadBmp(*bytes, &budget);
        if (!got.bitmap) {
            result.error =
                std::string("The skin's ") + name + " is not a readable bitmap (" + got.error + ").";
            return false;
        }
        got.bitmap->SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        out = std::move(*got.bitmap);
        return true;
    };
    const auto& names = SkinBitmapNames();
    for (int slot = 0; slot < kSkinBitmapCount; ++slot)
        if (!decode(names[static_cast<std::size_t>(slot)], skin.bitmaps[static_cast<std::size_t>(slot)]))
            return result;
    if (!decode("text.bmp", skin.text) || !decode("nums_ex.bmp", skin.numsEx) ||
        !decode("playpaus.bmp", skin.playPaus))
        return result;

    const auto* vis = files.Find("viscolor.txt");
    skin.hasVisColor = vis != nullptr;
    skin.visColors = ReadVisColors(vis ? SplitLines(Text(*vis)) : std::vector<std::string>{});
    if (const auto* region = files.Find("region.txt")) {
        skin.hasRegion = true;
        skin.regions = ReadRegionTexts(Text(*region));
    }
    if (const auto* pledit = files.Find("pledit.txt")) {
        skin.hasPlEdit = true;
        skin.playlist = ReadPlaylistLook(Text(*pledit));
    }
    result.skin = std::move(skin);
    return result;
}

} // namespace zul::skins

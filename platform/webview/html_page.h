// The web view's page engine: an HTML text parsed into a small element tree,
// styled by the page's own style sheets (a working subset of CSS) and laid
// out into a display list (filled rectangles, text runs, pictures and link
// areas) that the window half paints with GDI.
//
// Pages come from the network, so every size is bounded (Limits): the bytes
// read, the nesting depth, the number of elements, pictures and style rules.
// Nothing of a page runs: script elements are dropped with their content.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zul::web {

struct Limits {
    std::size_t maxBytes = std::size_t(4) << 20; // of the page text; the rest is dropped
    int maxDepth = 48;                           // deeper elements are not opened
    int maxElements = 40000;
    int maxPictures = 64;
    int maxPictureSide = 4096; // a picture larger in either side is not shown
    std::size_t maxCssBytes = std::size_t(256) << 10;
    int maxCssRules = 2000;
    std::int64_t maxRuleMatches = 4000000; // element-rule pairs tried, over the whole page
};

struct Node {
    bool isText = false;
    std::string tag; // lower case; empty for text
    std::vector<std::pair<std::string, std::string>> attrs;
    std::string text; // text nodes: decoded, whitespace as in the source
    int parent = -1;
    std::vector<int> children;
    [[nodiscard]] const std::string* Attr(std::string_view name) const;
};

struct Document {
    std::vector<Node> nodes; // nodes[0] is the root
    std::string title;
    std::string css;        // the text of every style element, in order
    std::string base;       // the base element's address, when there is one
    bool truncated = false; // a bound cut the page short
    int maxDepthSeen = 0;
};

// Never fails: any text gives a document (perhaps with only a root).
[[nodiscard]] Document ParseHtml(std::string_view html, const Limits& limits = {});

// Decodes character references (&amp; &#65; &#x41; and the common names).
[[nodiscard]] std::string DecodeEntities(std::string_view text);
// Escapes a text for an HTML page of our own.
[[nodiscard]] std::string EscapeHtml(std::string_view text);

// A colour as 0x00RRGGBB; nothing for an unknown text.
[[nodiscard]] std::optional<std::uint32_t> ParseColor(std::string_view text);

// An address resolved against the page's address (scheme, host, absolute and
// relative paths, "..", queries and fragments).
[[nodiscard]] std::string ResolveUrl(std::string_view base, std::string_view link);
// The scheme in lower case ("http", "ftp", "file", ...); empty when there is none.
[[nodiscard]] std::string UrlScheme(std::string_view url);
// %XX escapes decoded; slash, when given, takes the place of '/'.
[[nodiscard]] std::string PercentDecode(std::string_view text, char slash = '/');
// The local path a file address names ("file:///C:/A%20B/x" -> "C:\A B\x"); a
// path with a drive letter as it is; nothing for other addresses.
[[nodiscard]] std::optional<std::string> FileUrlPath(std::string_view url);

struct Font {
    int size = 16; // pixels
    bool bold = false, italic = false, underline = false, mono = false;
    friend bool operator==(const Font&, const Font&) = default;
};

// Text measured by the drawing side (GDI in the program, a fixed width in tests).
class Measurer {
  public:
    virtual ~Measurer() = default;
    [[nodiscard]] virtual int TextWidth(const Font& font, std::string_view utf8) = 0;
    [[nodiscard]] virtual int LineHeight(const Font& font) = 0;
};

struct DrawItem {
    enum class Kind : std::uint8_t { Fill, Text, Picture };
    Kind kind = Kind::Fill;
    int x = 0, y = 0, w = 0, h = 0;
    std::uint32_t color = 0;
    Font font;
    std::string text;
    int picture = -1; // index into Page::pictures
};

struct LinkArea {
    int x = 0, y = 0, w = 0, h = 0;
    std::string href; // as the page wrote it
};

struct PictureRef {
    std::string src;             // as the page wrote it
    int width = -1, height = -1; // from the element's attributes
};

struct Layout {
    std::vector<DrawItem> items;
    std::vector<LinkArea> links;
    int width = 0, height = 0;
    std::uint32_t background = 0xFFFFFF;
    [[nodiscard]] const LinkArea* LinkAt(int x, int y) const;
};

// A parsed page with its style applied; laid out anew for every width.
class Page {
  public:
    explicit Page(std::string_view html, const Limits& limits = {});
    [[nodiscard]] const Document& Doc() const { return doc_; }
    [[nodiscard]] const std::vector<PictureRef>& Pictures() const { return pictures_; }
    // pictureSize: the size of a loaded picture (nothing while it is not loaded
    // or could not be read: the attributes' size or a small box stands in).
    using PictureSize = std::function<std::optional<std::pair<int, int>>(int index)>;
    [[nodiscard]] Layout LayOut(int width, Measurer& measurer, const PictureSize& pictureSize) const;

    struct Style {
        std::uint32_t color = 0;
        std::optional<std::uint32_t> background;
        Font font;
        enum class Display : std::uint8_t {
            Inline,
            Block,
            None,
            ListItem,
            Table,
            Row,
            Cell
        } display = Display::Inline;
        int align = 0; // 0 left, 1 centre, 2 right
        bool pre = false;
        int link = -1;    // index of the enclosing a element's node
        int picture = -1; // img: index into pictures_
    };
    [[nodiscard]] const Style& StyleOf(int node) const { return styles_[static_cast<std::size_t>(node)]; }

  private:
    void ApplyStyles();
    Limits limits_;
    Document doc_;
    std::vector<PictureRef> pictures_;
    std::vector<Style> styles_;
};

} // namespace zul::web

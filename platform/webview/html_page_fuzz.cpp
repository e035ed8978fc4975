// The page engine on outside input: parse, style and lay out at two widths,
// then resolve every link against a page address.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/webview/html_page.h"

namespace {

class ByteMeasurer : public zul::web::Measurer {
  public:
    int TextWidth(const zul::web::Font& f, std::string_view s) override {
        return static_cast<int>(s.size()) * (f.size / 2 + 1);
    }
    int LineHeight(const zul::web::Font& f) override { return f.size + 2; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    zul::web::Limits limits;
    limits.maxElements = 4000;
    const zul::web::Page page(html, limits);
    ByteMeasurer m;
    const auto sizes = [](int index) -> std::optional<std::pair<int, int>> {
        if (index % 3 == 0) return std::nullopt;
        return std::pair{index * 37 % 5000, index * 11 % 300};
    };
    for (int width : {40, 700}) {
        const zul::web::Layout l = page.LayOut(width, m, sizes);
        for (const auto& link : l.links)
            (void)zul::web::ResolveUrl("http://h/a/b.html?q#f", link.href);
    }
    (void)zul::web::ResolveUrl(html, "../x/./y");
    (void)zul::web::FileUrlPath(html);
    return 0;
}

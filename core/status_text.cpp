#include "core/status_text.h"

#include <bit>

namespace zul::status {

std::string FillTemplate(std::string_view tmpl, const ValueLookup& lookup) {
    std::string out;
    while (true) {
        auto first = tmpl.find('#');
        if (first == std::string_view::npos) break;
        auto second = tmpl.find('#', first + 1);
        // The program's templates always pair their markers; an unpaired one is
        // left in the text rather than swallowing what follows it.
        if (second == std::string_view::npos) break;
        out.append(tmpl.substr(0, first));
        std::string name(tmpl.substr(first + 1, second - first - 1));
        if (const char* v = lookup(name)) out.append(v);
        tmpl.remove_prefix(second + 1);
    }
    out.append(tmpl);
    return out;
}

std::string BuildStatusText(std::int32_t code, std::span<const StatusTemplate> templates,
                            const ValueLookup& lookup) {
    for (const auto& t : templates)
        if (t.code == code) return FillTemplate(t.text, lookup);
    std::string out;
    for (const auto& t : templates) {
        auto low = static_cast<std::uint32_t>(t.code) & 0xFFFFu;
        if (std::popcount(low) == 1 && (t.code & code) != 0) {
            out += FillTemplate(t.text, lookup);
            out += ". ";
        }
    }
    return out;
}

} // namespace zul::status

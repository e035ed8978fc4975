#include "core/util/comma_text.h"

#include <algorithm>

namespace zul {

std::vector<std::string> ReadCommaText(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string entry;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        entry += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ')
                entry += text[i++];
        }
        out.push_back(std::move(entry));
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    return out;
}

std::string WriteCommaText(const std::vector<std::string>& entries) {
    std::string out;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        if (n) out += ',';
        const std::string& e = entries[n];
        const bool quote =
            e.empty() || e.find_first_of(" ,\"") != std::string::npos ||
            std::any_of(e.begin(), e.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
        if (!quote) {
            out += e;
            continue;
        }
        out += '"';
        for (char c : e) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

} // namespace zul

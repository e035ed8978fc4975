#include "options/option_hints.h"

#include "core/ini_file.h"

namespace zul::options {

namespace {

void Walk(const TIniFile& file, const HintComponent& owner, std::vector<HintFound>& found) {
    for (const HintComponent& c : owner.owned) {
        // An unnamed component has no key of its own.
        if (!c.name.empty()) {
            std::string text = file.ReadString(owner.name, c.name, "");
            if (!text.empty()) found.push_back({owner.name, c.name, std::move(text)});
        }
        Walk(file, c, found);
    }
}

} // namespace

std::vector<HintFound> ReadHints(const TIniFile& file, const HintComponent& root) {
    std::vector<HintFound> found;
    Walk(file, root, found);
    return found;
}

} // namespace zul::options

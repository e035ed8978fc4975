#include "options/network_values.h"

#include "core/options.h"

#include <algorithm>
#include <cctype>

namespace zul::options {

std::string CommentToOption(std::string_view comment) {
    std::string out;
    for (std::size_t i = 0; i < comment.size(); ++i) {
        if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') {
            out += "\\r\\n";
            ++i;
        } else {
            out += comment[i];
        }
    }
    return out;
}

std::string CommentFromOption(std::string_view stored) {
    constexpr std::string_view kBreak = "\\r\\n";
    std::string out;
    for (std::size_t i = 0; i < stored.size();) {
        if (stored.substr(i, kBreak.size()) == kBreak) {
            out += "\r\n";
            i += kBreak.size();
        } else {
            out += stored[i++];
        }
    }
    return out;
}

std::string ShownConnectionTimeout(const std::string& stored) {
    return static_cast<int>(ParseOptionNumber(stored)) != 0 ? stored : std::string("30");
}

int ConnectionTypeRadio(const std::string& stored) {
    if (stored.empty()) return 0; // an empty value reads as the number 0
    const double n = ParseOptionNumber(stored);
    // Text that is no number reads as 0 too, but only the digits name a radio.
    const bool digits = std::all_of(stored.begin(), stored.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!digits) return -1;
    const int type = static_cast<int>(n);
    return type >= 0 && type <= 2 ? type : -1;
}

std::vector<bool> CheckedItems(const std::vector<std::string>& items,
                               const std::vector<std::string>& selected) {
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::vector<bool> checked(items.size(), false);
    for (const std::string& name : selected)
        for (std::size_t i = 0; i < items.size(); ++i)
            if (lower(items[i]) == lower(name)) checked[i] = true;
    return checked;
}

bool ProxyLoginApplies(bool useProxy, int ftpType) {
    return useProxy && (ftpType == 1 || ftpType == 3);
}

} // namespace zul::options

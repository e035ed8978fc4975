#include "site/controls/oscillo_params.h"

#include <algorithm>
#include <optional>

#include "core/util/string_params.h"

namespace zul::oscillo {

namespace {

// A whole decimal number (optional sign), nothing else.
std::optional<int> Number(const char* text) {
    if (!text) return std::nullopt;
    std::string s(text);
    std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (i >= s.size() || s.size() > 10) return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    return std::stoi(s);
}

// Walks the record's parameters; a missing one marks the read as failed.
class Reader {
  public:
    explicit Reader(TIStringParams& r) : r_(r) {}
    const char* Next() {
        const char* p = r_.GetNextParam();
        if (!p) complete_ = false;
        return p;
    }
    int Int(int def) { return Number(Next()).value_or(def); }
    bool Bool(bool def) { return Int(def ? 1 : 0) != 0; }
    void Text(std::string& out) {
        if (const char* p = Next()) out = p;
    }
    [[nodiscard]] bool Complete() const { return complete_; }

  private:
    TIStringParams& r_;
    bool complete_ = true;
};

std::string Item(int k, const std::string& color) {
    return std::to_string(k) + " : " + color;
}

} // namespace

std::string ItemColor(const std::string& item) {
    const std::size_t at = item.find(": ");
    return at == std::string::npos ? std::string() : item.substr(at + 2);
}

bool ReadRecord(const std::string& text, OscilloParams& p) {
    TIStringParams r(text);
    if (r.IsEmpty()) {
        p = OscilloParams{};
        return true;
    }
    r.Reset();
    Reader in(r);
    p.levels = in.Int(16);
    p.lines = in.Int(75);
    p.selfRefresh = in.Bool(true);
    p.visType = in.Int(0);
    p.spectrumType = in.Int(0);
    p.useExternal = in.Bool(false);
    p.sameColor = in.Bool(false);
    p.useColors = in.Bool(false);
    p.colorItems.clear();
    // A record's level count is read as given; the list stops at the first
    // missing colour, so a corrupt count cannot run past the record.
    for (int k = 0; k < p.levels && in.Complete(); ++k) {
        const char* color = in.Next();
        if (!color) break;
        p.colorItems.push_back(
            Item(k, p.sameColor && k > 0 ? ItemColor(p.colorItems[0]) : std::string(color)));
    }
    in.Text(p.peakColor);
    in.Text(p.colorsFile);
    p.useColors2 = in.Bool(false);
    in.Text(p.step);
    in.Text(p.refresh);
    p.visOnDoubleClick = in.Bool(true);
    p.lineWidth = in.Int(1);
    p.distance = in.Int(0);
    const bool complete = in.Complete();
    if (complete) {
        if (const char* peaks = r.GetNextParam()) p.peaks = Number(peaks).value_or(1) != 0;
        if (const char* bg = r.GetNextParam()) p.background = bg;
    }
    return complete;
}

void ResizeColors(std::vector<std::string>& items, int levels) {
    while (static_cast<int>(items.size()) < levels)
        items.push_back(std::to_string(items.size()) + ": 0.0.0");
    if (static_cast<int>(items.size()) > levels) items.resize(static_cast<std::size_t>(std::max(levels, 0)));
}

void SameColorForAll(std::vector<std::string>& items) {
    if (items.empty()) return;
    const std::string tail = items[0].substr(1);
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k] = std::to_string(k) + tail;
}

std::string BuildRecord(OscilloParams p) {
    if (p.levels < 5 || p.levels > 30) p.levels = 18;
    ResizeColors(p.colorItems, p.levels);
    if (p.lines < 10 || p.lines > 200) p.lines = 50;
    const int step = std::max(Number(p.step.c_str()).value_or(0), 1);
    int refresh = Number(p.refresh.c_str()).value_or(0);
    if (refresh < 25) refresh = 75;
    p.lineWidth = std::max(p.lineWidth, 1);
    if (p.distance < 0 || p.distance > 10) p.distance = 1;

    TIStringParams r("Custom");
    r.SetNextParam(p.levels);
    r.SetNextParam(p.lines);
    r.SetNextParam(p.selfRefresh ? 1 : 0);
    r.SetNextParam(p.visType);
    r.SetNextParam(p.spectrumType);
    r.SetNextParam(p.useExternal ? 1 : 0);
    r.SetNextParam(p.sameColor ? 1 : 0);
    r.SetNextParam(p.useColors ? 1 : 0);
    for (const std::string& item : p.colorItems)
        r.SetNextParam(ItemColor(item));
    r.SetNextParam(p.peakColor);
    r.SetNextParam(p.colorsFile);
    r.SetNextParam(p.useColors ? 1 : 0);
    r.SetNextParam(step);
    r.SetNextParam(refresh);
    r.SetNextParam(p.visOnDoubleClick ? 1 : 0);
    r.SetNextParam(p.lineWidth);
    r.SetNextParam(p.distance);
    r.SetNextParam(p.peaks ? 1 : 0);
    r.SetNextParam(p.background);
    r.End();
    return r.Text();
}

Rgb ParseColor(const std::string& text) {
    int parts[3] = {0, 0, 0};
    std::size_t from = 0;
    for (int& part : parts) {
        if (from > text.size()) break;
        const std::size_t dot = text.find('.', from);
        const std::string piece =
            text.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        part = std::clamp(Number(piece.c_str()).value_or(0), 0, 255);
        from = dot == std::string::npos ? text.size() + 1 : dot + 1;
    }
    return {static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
            static_cast<std::uint8_t>(parts[2])};
}

std::vector<Rgb> ColorTable(const OscilloParams& p) {
    std::vector<Rgb> table{ParseColor(p.peakColor)};
    const int levels = std::clamp(p.levels, 0, 50); // the analyzer keeps at most 50 level colours
    for (int k = 0; k < levels; ++k)
        table.push_back(k < static_cast<int>(p.colorItems.size())
                            ? ParseColor(ItemColor(p.colorItems[static_cast<std::size_t>(k)]))
                            : Rgb{});
    return table;
}

} // namespace zul::oscillo

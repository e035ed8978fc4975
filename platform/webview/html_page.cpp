#include "platform/webview/html_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace zul::web {

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string ToLower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), Lower);
    return r;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool In(std::string_view tag, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

bool IsVoid(std::string_view tag) {
    return In(tag, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                    "source", "track", "wbr"});
}

// Elements whose start closes an open paragraph.
bool ClosesParagraph(std::string_view tag) {
    return In(tag, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "table", "pre", "blockquote",
                    "hr", "form", "center", "dl", "address"});
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

const std::string* Node::Attr(std::string_view name) const {
    for (const auto& [k, v] : attrs)
        if (k == name) return &v;
    return nullptr;
}

std::string DecodeEntities(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 12> kNames{{{"amp", '&'},
                                                                                        {"lt", '<'},
                                                                                        {"gt", '>'},
                                                                                        {"quot", '"'},
                                                                                        {"apos", '\''},
                                                                                        {"nbsp", 0xA0},
                                                                                        {"copy", 0xA9},
                                                                                        {"reg", 0xAE},
                                                                                        {"middot", 0xB7},
                                                                                        {"ndash", 0x2013},
                                                                                        {"mdash", 0x2014},
                                                                                        {"hellip", 0x2026}}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t semi = text.find(';', i + 1);
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        std::optional<std::uint32_t> cp;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long v = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            if (!digits.empty() && end && *end == 0) cp = static_cast<std::uint32_t>(std::min(v, 0x110000UL));
        } else {
            for (const auto& [n, c] : kNames)
                if (n == name) cp = c;
        }
        if (!cp) {
            out += '&';
            continue;
        }
        AppendUtf8(out, *cp);
        i = semi;
    }
    return out;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// ---- Parsing ---------------------------------------------------------------

namespace {

class Parser {
  public:
    Parser(std::string_view html, const Limits& limits) : limits_(limits) {
        if (html.size() > limits.maxBytes) {
            html = html.substr(0, limits.maxBytes);
            doc_.truncated = true;
        }
        src_ = html;
        doc_.nodes.push_back(Node{});
        doc_.nodes[0].tag = "body"; // the root stands for html and body
        stack_.push_back(0);
    }

    Document Run() {
        while (pos_ < src_.size()) {
            if (src_[pos_] == '<' && pos_ + 1 < src_.size()) {
                const char n = src_[pos_ + 1];
                if (src_.compare(pos_, 4, "<!--") == 0) {
                    const std::size_t end = src_.find("-->", pos_ + 4);
                    pos_ = end == std::string_view::npos ? src_.size() : end + 3;
                    continue;
                }
                if (n == '!' || n == '?') {
                    const std::size_t end = src_.find('>', pos_);
                    pos_ = end == std::string_view::npos ? src_.size() : end + 1;
                    continue;
                }
                if (n == '/' || std::isalpha(static_cast<unsigned char>(n))) {
                    Tag();
                    continue;
                }
            }
            const std::size_t next = src_.find('<', pos_ + 1);
            const std::size_t end = next == std::string_view::npos ? src_.size() : next;
            AddText(src_.substr(pos_, end - pos_));
            pos_ = end;
        }
        return std::move(doc_);
    }

  private:
    void AddText(std::string_view raw) {
        if (raw.empty()) return;
        const int parent = stack_.back();
        auto& kids = doc_.nodes[static_cast<std::size_t>(parent)].children;
        if (!kids.empty() && doc_.nodes[static_cast<std::size_t>(kids.back())].isText) {
            doc_.nodes[static_cast<std::size_t>(kids.back())].text += DecodeEntities(raw);
            return;
        }
        if (!Room()) return;
        Node t;
        t.isText = true;
        t.text = DecodeEntities(raw);
        t.parent = parent;
        doc_.nodes.push_back(std::move(t));
        doc_.nodes[static_cast<std::size_t>(parent)].children.push_back(
            static_cast<int>(doc_.nodes.size() - 1));
    }

    bool Room() {
        if (static_cast<int>(doc_.nodes.size()) < limits_.maxElements) return true;
        doc_.truncated = true;
        return false;
    }

    std::string_view Open(int i) const {
        return doc_.nodes[static_cast<std::size_t>(stack_[static_cast<std::size_t>(i)])].tag;
    }

    // Closes open elements down to the innermost one named (not past a stopper).
    void CloseTo(std::initializer_list<std::string_view> names,
                 std::initializer_list<std::string_view> stoppers) {
        for (int i = static_cast<int>(stack_.size()) - 1; i > 0; --i) {
            if (In(Open(i), names)) {
                stack_.resize(static_cast<std::size_t>(i));
                return;
            }
            if (In(Open(i), stoppers)) return;
        }
    }

    void Tag() {
        const bool closing = src_[pos_ + 1] == '/';
        std::size_t p = pos_ + (closing ? 2 : 1);
        const std::size_t nameStart = p;
        while (p < src_.size() && !IsSpace(src_[p]) && src_[p] != '>' && src_[p] != '/')
            ++p;
        const std::string name = ToLower(src_.substr(nameStart, p - nameStart));
        std::vector<std::pair<std::string, std::string>> attrs;
        bool selfClose = false;
        while (p < src_.size() && src_[p] != '>') {
            if (IsSpace(src_[p])) {
                ++p;
                continue;
            }
            if (src_[p] == '/') {
                selfClose = true;
                ++p;
                continue;
            }
            const std::size_t a = p;
            while (p < src_.size() && !IsSpace(src_[p]) && src_[p] != '>' && src_[p] != '=' && src_[p] != '/')
                ++p;
            std::string key = ToLower(src_.substr(a, p - a));
            std::string value;
            while (p < src_.size() && IsSpace(src_[p]))
                ++p;
            if (p < src_.size() && src_[p] == '=') {
                ++p;
                while (p < src_.size() && IsSpace(src_[p]))
                    ++p;
                if (p < src_.size() && (src_[p] == '"' || src_[p] == '\'')) {
                    const char q = src_[p++];
                    const std::size_t e = src_.find(q, p);
                    const std::size_t stop = e == std::string_view::npos ? src_.size() : e;
                    value = DecodeEntities(src_.substr(p, stop - p));
                    p = stop == src_.size() ? stop : stop + 1;
                } else {
                    const std::size_t v = p;
                    while (p < src_.size() && !IsSpace(src_[p]) && src_[p] != '>')
                        ++p;
                    value = DecodeEntities(src_.substr(v, p - v));
                }
            }
            if (!key.empty() && attrs.size() < 64) attrs.emplace_back(std::move(key), std::move(value));
            if (a == p) ++p;
        }
        pos_ = p < src_.size() ? p + 1 : src_.size();
        if (name.empty()) return;

        if (closing) {
            if (name == "p" || name == "li" || name == "td" || name == "th" || name == "tr") {
                CloseTo({name}, {"table", "ul", "ol"});
                return;
            }
            CloseTo({name}, {});
            return;
        }
        // Raw text elements: their content is not markup.
        if (name == "script" || name == "style" || name == "title" || name == "textarea" ||
            name == "noscript") {
            const std::string endTag = "</" + name;
            std::size_t e = pos_;
            for (;;) {
                e = src_.find("</", e);
                if (e == std::string_view::npos || ToLower(src_.substr(e, endTag.size())) == endTag) break;
                e += 2;
            }
            const std::string_view body =
                src_.substr(pos_, (e == std::string_view::npos ? src_.size() : e) - pos_);
            if (name == "style" && doc_.css.size() + body.size() <= limits_.maxCssBytes) {
                doc_.css += body;
                doc_.css += '\n';
            }
            if (name == "title" && doc_.title.empty()) doc_.title = std::string(Trim(DecodeEntities(body)));
            if (name == "textarea") AddText(body);
            const std::size_t close =
                e == std::string_view::npos ? std::string_view::npos : src_.find('>', e);
            pos_ = close == std::string_view::npos ? src_.size() : close + 1;
            return;
        }
        if (name == "base") {
            for (const auto& [k, v] : attrs)
                if (k == "href" && doc_.base.empty()) doc_.base = v;
        }
        if (ClosesParagraph(name)) CloseTo({"p"}, {"table", "td", "th", "li", "div", "blockquote"});
        if (name == "li") CloseTo({"li"}, {"ul", "ol"});
        if (name == "td" || name == "th") CloseTo({"td", "th"}, {"tr", "table"});
        if (name == "tr") CloseTo({"tr"}, {"table"});
        if (name == "body") { // its attributes go to the root
            for (auto& a : attrs)
                if (!doc_.nodes[0].Attr(a.first)) doc_.nodes[0].attrs.push_back(std::move(a));
        }
        if (name == "html" || name == "body" || name == "head") return; // the root stands for them

        if (static_cast<int>(stack_.size()) > limits_.maxDepth) {
            doc_.truncated = true;
            return; // content goes on into the deepest element allowed
        }
        if (!Room()) return;
        Node n;
        n.tag = name;
        n.attrs = std::move(attrs);
        n.parent = stack_.back();
        doc_.nodes.push_back(std::move(n));
        const int index = static_cast<int>(doc_.nodes.size() - 1);
        doc_.nodes[static_cast<std::size_t>(stack_.back())].children.push_back(index);
        if (!IsVoid(name) && !selfClose) {
            stack_.push_back(index);
            doc_.maxDepthSeen = std::max(doc_.maxDepthSeen, static_cast<int>(stack_.size()) - 1);
        }
    }

    Limits limits_;
    std::string_view src_;
    std::size_t pos_ = 0;
    Document doc_;
    std::vector<int> stack_;
};

} // namespace

Document ParseHtml(std::string_view html, const Limits& limits) {
    return Parser(html, limits).Run();
}

// ---- Colours and addresses ---------------------------------------------------

std::optional<std::uint32_t> ParseColor(std::string_view text) {
    const std::string t = ToLower(Trim(text));
    if (t.size() == 4 && t[0] == '#') {
        std::uint32_t v = 0;
        for (int i = 1; i < 4; ++i) {
            const char c = t[static_cast<std::size_t>(i)];
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            const std::uint32_t d =
                static_cast<std::uint32_t>(std::strtoul(std::string(1, c).c_str(), nullptr, 16));
            v = (v << 8) | (d * 17);
        }
        return v;
    }
    if (t.size() == 7 && t[0] == '#') {
        if (!std::all_of(t.begin() + 1, t.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        return static_cast<std::uint32_t>(std::strtoul(t.c_str() + 1, nullptr, 16));
    }
    if (t.rfind("rgb(", 0) == 0 && t.back() == ')') {
        std::uint32_t v = 0;
        std::string_view rest = std::string_view(t).substr(4, t.size() - 5);
        for (int i = 0; i < 3; ++i) {
            const std::size_t comma = rest.find(',');
            const std::string part(Trim(rest.substr(0, comma)));
            if (part.empty() || !std::isdigit(static_cast<unsigned char>(part[0]))) return std::nullopt;
            v = (v << 8) | static_cast<std::uint32_t>(std::clamp(std::atoi(part.c_str()), 0, 255));
            if (i < 2 && comma == std::string_view::npos) return std::nullopt;
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        return v;
    }
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 17> kNames{
        {{"black", 0x000000},
         {"white", 0xFFFFFF},
         {"red", 0xFF0000},
         {"green", 0x008000},
         {"blue", 0x0000FF},
         {"yellow", 0xFFFF00},
         {"gray", 0x808080},
         {"grey", 0x808080},
         {"silver", 0xC0C0C0},
         {"maroon", 0x800000},
         {"navy", 0x000080},
         {"purple", 0x800080},
         {"teal", 0x008080},
         {"olive", 0x808000},
         {"lime", 0x00FF00},
         {"aqua", 0x00FFFF},
         {"orange", 0xFFA500}}};
    for (const auto& [n, v] : kNames)
        if (n == t) return v;
    return std::nullopt;
}

std::string UrlScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    if (colon == 1) return {}; // a drive letter
    return ToLower(url.substr(0, colon));
}

std::string PercentDecode(std::string_view text, char slash) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtoul(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '/' ? slash : text[i];
        }
    }
    return out;
}

std::optional<std::string> FileUrlPath(std::string_view url) {
    const std::string scheme = UrlScheme(url);
    if (scheme.empty() && url.size() > 2 && url[1] == ':') return std::string(url);
    if (scheme != "file") return std::nullopt;
    std::string_view rest = url.substr(5);
    while (rest.size() > 1 && rest[0] == '/' && rest[1] == '/')
        rest.remove_prefix(2);
    if (rest.size() > 2 && rest[0] == '/' && rest[2] == ':') rest.remove_prefix(1);
    return PercentDecode(rest, '\\');
}

std::string ResolveUrl(std::string_view base, std::string_view link) {
    link = Trim(link);
    if (!UrlScheme(link).empty()) return std::string(link);
    const std::string scheme = UrlScheme(base);
    if (scheme.empty()) return std::string(link);
    if (link.rfind("//", 0) == 0) return scheme + ":" + std::string(link);
    // base = scheme://authority/path?query#fragment
    const std::size_t authStart =
        base.find("//") == scheme.size() + 1 ? scheme.size() + 3 : scheme.size() + 1;
    std::size_t pathStart = base.find_first_of("/?#", authStart);
    if (pathStart == std::string_view::npos) pathStart = base.size();
    const std::string origin(base.substr(0, pathStart));
    std::string_view basePath = base.substr(pathStart);
    basePath = basePath.substr(0, basePath.find_first_of("?#"));
    if (link.empty()) return std::string(base.substr(0, base.find('#')));
    if (link[0] == '#') return std::string(base.substr(0, base.find('#'))) + std::string(link);
    if (link[0] == '?') return origin + std::string(basePath) + std::string(link);
    std::string path;
    if (link[0] == '/') {
        path = std::string(link);
    } else {
        const std::size_t slash = basePath.rfind('/');
        path = (slash == std::string_view::npos ? std::string("/")
                                                : std::string(basePath.substr(0, slash + 1))) +
               std::string(link);
    }
    // Remove dot segments from the path part.
    const std::size_t tailAt = path.find_first_of("?#");
    const std::string tail = tailAt == std::string::npos ? std::string() : path.substr(tailAt);
    if (tailAt != std::string::npos) path.resize(tailAt);
    std::vector<std::string> segs;
    std::size_t i = 1;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string seg = path.substr(i, j - i);
        const bool last = j == path.size();
        if (seg == "..") {
            if (!segs.empty()) segs.pop_back();
            if (last) segs.emplace_back();
        } else if (seg == ".") {
            if (last) segs.emplace_back();
        } else {
            segs.push_back(seg);
        }
        i = j + 1;
    }
    std::string out = origin;
    for (const auto& s : segs)
        out += "/" + s;
    if (segs.empty()) out += "/";
    return out + tail;
}

// ---- Style -----------------------------------------------------------------

namespace {

struct Simple {
    std::string tag, id;
    std::vector<std::string> classes;
};

struct Rule {
    std::vector<Simple> chain; // descendant chain, outermost first
    std::vector<std::pair<std::string, std::string>> decls;
    int specificity = 0;
    int order = 0;
};

bool ParseSimple(std::string_view text, Simple& s) {
    std::size_t i = 0;
    auto ident = [&] {
        const std::size_t a = i;
        while (i < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == '_'))
            ++i;
        return ToLower(text.substr(a, i - a));
    };
    if (i < text.size() && text[i] == '*')
        ++i;
    else
        s.tag = ident();
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '.')
            s.classes.push_back(ident());
        else if (c == '#')
            s.id = ident();
        else
            return false; // pseudo classes, attributes: the rule is left out
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> ParseDecls(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t i = 0;
    while (i < body.size() && out.size() < 64) {
        std::size_t semi = body.find(';', i);
        if (semi == std::string_view::npos) semi = body.size();
        const std::string_view d = body.substr(i, semi - i);
        const std::size_t colon = d.find(':');
        if (colon != std::string_view::npos) {
            std::string value(Trim(d.substr(colon + 1)));
            const std::size_t imp = ToLower(value).find("!important");
            if (imp != std::string::npos) value = std::string(Trim(std::string_view(value).substr(0, imp)));
            out.emplace_back(ToLower(Trim(d.substr(0, colon))), ToLower(value));
        }
        i = semi + 1;
    }
    return out;
}

std::vector<Rule> ParseCss(std::string_view css, int maxRules) {
    std::vector<Rule> rules;
    std::string clean;
    for (std::size_t i = 0; i < css.size(); ++i) { // comments out
        if (css.compare(i, 2, "/*") == 0) {
            const std::size_t e = css.find("*/", i + 2);
            if (e == std::string_view::npos) break;
            i = e + 1;
            continue;
        }
        clean += css[i];
    }
    std::size_t i = 0;
    int order = 0;
    while (i < clean.size() && static_cast<int>(rules.size()) < maxRules) {
        const std::size_t open = clean.find('{', i);
        if (open == std::string::npos) break;
        const std::size_t close = clean.find('}', open);
        const std::string_view sel = std::string_view(clean).substr(i, open - i);
        if (Trim(sel).rfind("@", 0) == 0) { // at-rules and their blocks are skipped
            int depth = 0;
            std::size_t j = open;
            for (; j < clean.size(); ++j) {
                if (clean[j] == '{') ++depth;
                if (clean[j] == '}' && --depth == 0) break;
            }
            i = j + 1;
            continue;
        }
        const std::string_view body = std::string_view(clean).substr(
            open + 1, (close == std::string::npos ? clean.size() : close) - open - 1);
        const auto decls = ParseDecls(body);
        std::size_t s = 0;
        while (s <= sel.size()) {
            std::size_t comma = sel.find(',', s);
            if (comma == std::string_view::npos) comma = sel.size();
            Rule r;
            bool ok = true;
            std::string_view part = Trim(sel.substr(s, comma - s));
            while (!part.empty() && ok) {
                std::size_t sp = 0;
                while (sp < part.size() && !IsSpace(part[sp]) && part[sp] != '>')
                    ++sp;
                Simple simple;
                ok = ParseSimple(part.substr(0, sp), simple);
                r.specificity += (simple.id.empty() ? 0 : 100) +
                                 10 * static_cast<int>(simple.classes.size()) + (simple.tag.empty() ? 0 : 1);
                r.chain.push_back(std::move(simple));
                part = Trim(part.substr(sp));
                while (!part.empty() && (part[0] == '>' || IsSpace(part[0])))
                    part.remove_prefix(1);
            }
            if (ok && !r.chain.empty()) {
                r.decls = decls;
                r.order = order++;
                rules.push_back(std::move(r));
            }
            s = comma + 1;
        }
        i = close == std::string::npos ? clean.size() : close + 1;
    }
    return rules;
}

bool Matches(const Document& doc, int node, const Simple& s) {
    const Node& n = doc.nodes[static_cast<std::size_t>(node)];
    if (n.isText) return false;
    if (!s.tag.empty() && s.tag != n.tag) return false;
    if (!s.id.empty()) {
        const std::string* id = n.Attr("id");
        if (!id || ToLower(*id) != s.id) return false;
    }
    if (!s.classes.empty()) {
        const std::string* cls = n.Attr("class");
        if (!cls) return false;
        const std::string have = " " + ToLower(*cls) + " ";
        for (const auto& c : s.classes)
            if (have.find(" " + c + " ") == std::string::npos) return false;
    }
    return true;
}

bool MatchesChain(const Document& doc, int node, const Rule& r) {
    if (!Matches(doc, node, r.chain.back())) return false;
    int at = doc.nodes[static_cast<std::size_t>(node)].parent;
    for (int k = static_cast<int>(r.chain.size()) - 2; k >= 0; --k) {
        while (at >= 0 && !Matches(doc, at, r.chain[static_cast<std::size_t>(k)]))
            at = doc.nodes[static_cast<std::size_t>(at)].parent;
        if (at < 0) return false;
        at = doc.nodes[static_cast<std::size_t>(at)].parent;
    }
    return true;
}

int FontSizeOf(std::string_view v, int parent) {
    const std::string t(v);
    const double n = std::atof(t.c_str());
    int px = parent;
    if (t.find("px") != std::string::npos)
        px = static_cast<int>(n);
    else if (t.find("pt") != std::string::npos)
        px = static_cast<int>(n * 4 / 3);
    else if (t.find("em") != std::string::npos)
        px = static_cast<int>(n * parent);
    else if (t.find('%') != std::string::npos)
        px = static_cast<int>(n * parent / 100);
    else if (t == "small")
        px = 13;
    else if (t == "large")
        px = 18;
    else if (t == "x-large")
        px = 24;
    return std::clamp(px, 6, 96);
}

void Apply(Page::Style& st, const std::string& key, const std::string& value, int parentSize) {
    using D = Page::Style::Display;
    if (key == "color") {
        if (auto c = ParseColor(value)) st.color = *c;
    } else if (key == "background-color" || key == "background") {
        if (value == "transparent" || value == "none")
            st.background.reset();
        else {
            std::string_view first = value;
            first = first.substr(0, first.find(' ') == std::string_view::npos || first.rfind("rgb(", 0) == 0
                                        ? first.size()
                                        : first.find(' '));
            if (auto c = ParseColor(first)) st.background = *c;
        }
    } else if (key == "font-size") {
        st.font.size = FontSizeOf(value, parentSize);
    } else if (key == "font-weight") {
        st.font.bold = value == "bold" || value == "bolder" || std::atoi(value.c_str()) >= 600;
    } else if (key == "font-style") {
        st.font.italic = value == "italic" || value == "oblique";
    } else if (key == "text-decoration" || key == "text-decoration-line") {
        st.font.underline = value.find("underline") != std::string::npos;
    } else if (key == "font-family") {
        st.font.mono =
            value.find("monospace") != std::string::npos || value.find("courier") != std::string::npos;
    } else if (key == "text-align") {
        st.align = value == "center" ? 1 : value == "right" ? 2 : 0;
    } else if (key == "display") {
        if (value == "none")
            st.display = D::None;
        else if (value == "block")
            st.display = D::Block;
        else if (value == "inline" || value == "inline-block")
            st.display = D::Inline;
        else if (value == "list-item")
            st.display = D::ListItem;
    } else if (key == "white-space") {
        st.pre = value == "pre" || value == "pre-wrap";
    }
}

} // namespace

Page::Page(std::string_view html, const Limits& limits) : limits_(limits), doc_(ParseHtml(html, limits)) {
    ApplyStyles();
}

void Page::ApplyStyles() {
    using D = Style::Display;
    auto rules = ParseCss(doc_.css, limits_.maxCssRules);
    std::stable_sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) {
        return a.specificity != b.specificity ? a.specificity < b.specificity : a.order < b.order;
    });
    styles_.assign(doc_.nodes.size(), Style{});
    const Style rootParent;
    std::int64_t matchBudget = limits_.maxRuleMatches;
    // Nodes come after their parents, so one pass in order inherits.
    for (std::size_t i = 0; i < doc_.nodes.size(); ++i) {
        const Node& n = doc_.nodes[i];
        const Style& parent = i == 0 ? rootParent : styles_[static_cast<std::size_t>(n.parent)];
        Style st;
        st.color = parent.color;
        st.font = parent.font;
        st.align = parent.align;
        st.pre = parent.pre;
        st.link = parent.link;
        st.display = D::Inline;
        if (n.isText) {
            styles_[i] = st;
            continue;
        }
        const std::string& t = n.tag;
        if (In(t, {"body",    "p",       "div",  "ul",    "ol",      "center", "blockquote", "form",
                   "address", "dl",      "dt",   "dd",    "hr",      "pre",    "h1",         "h2",
                   "h3",      "h4",      "h5",   "h6",    "caption", "nav",    "header",     "footer",
                   "section", "article", "main", "aside", "figure"}))
            st.display = D::Block;
        if (In(t, {"head", "meta", "link", "script", "style", "title", "template", "iframe", "object",
                   "embed", "frame", "frameset", "input", "select", "button", "option"}))
            st.display = D::None;
        if (t == "li") st.display = D::ListItem;
        if (t == "table") st.display = D::Table;
        if (t == "tr") st.display = D::Row;
        if (t == "td" || t == "th") st.display = D::Cell;
        if (In(t, {"thead", "tbody", "tfoot"})) st.display = D::Block;
        static constexpr std::array<int, 6> kHeading{32, 24, 19, 16, 13, 11};
        if (t.size() == 2 && t[0] == 'h' && t[1] >= '1' && t[1] <= '6') {
            st.font.size = kHeading[static_cast<std::size_t>(t[1] - '1')];
            st.font.bold = true;
        }
        if (t == "b" || t == "strong" || t == "th") st.font.bold = true;
        if (t == "i" || t == "em" || t == "cite" || t == "var") st.font.italic = true;
        if (t == "u" || t == "ins") st.font.underline = true;
        if (t == "tt" || t == "code" || t == "kbd" || t == "samp" || t == "pre") st.font.mono = true;
        if (t == "pre") st.pre = true;
        if (t == "center") st.align = 1;
        if (t == "small") st.font.size = std::max(6, st.font.size * 5 / 6);
        if (t == "big") st.font.size = st.font.size * 6 / 5;
        if (t == "a" && n.Attr("href")) {
            st.link = static_cast<int>(i);
            st.color = 0x0000EE;
            st.font.underline = true;
        }
        // Presentational attributes, then the style sheets, then the element's own style.
        if (const std::string* a = n.Attr("align")) {
            const std::string v = ToLower(*a);
            st.align = v == "center" ? 1 : v == "right" ? 2 : st.align;
        }
        if (const std::string* c = n.Attr("bgcolor"))
            if (auto v = ParseColor(*c)) st.background = *v;
        if (t == "font" || t == "body")
            if (const std::string* c = n.Attr(t == "body" ? "text" : "color"))
                if (auto v = ParseColor(*c)) st.color = *v;
        // Matching costs elements times rules: past the budget the sheets stop applying.
        if (matchBudget < static_cast<std::int64_t>(rules.size())) {
            if (!rules.empty()) doc_.truncated = true;
            rules.clear();
        }
        matchBudget -= static_cast<std::int64_t>(rules.size());
        for (const Rule& r : rules)
            if (MatchesChain(doc_, static_cast<int>(i), r))
                for (const auto& [k, v] : r.decls)
                    Apply(st, k, v, parent.font.size);
        if (const std::string* inlineStyle = n.Attr("style"))
            for (const auto& [k, v] : ParseDecls(*inlineStyle))
                Apply(st, k, v, parent.font.size);
        if (t == "img" && static_cast<int>(pictures_.size()) < limits_.maxPictures) {
            if (const std::string* src = n.Attr("src")) {
                PictureRef ref;
                ref.src = *src;
                if (const std::string* w = n.Attr("width"))
                    ref.width = std::clamp(std::atoi(w->c_str()), 0, limits_.maxPictureSide);
                if (const std::string* h = n.Attr("height"))
                    ref.height = std::clamp(std::atoi(h->c_str()), 0, limits_.maxPictureSide);
                st.picture = static_cast<int>(pictures_.size());
                pictures_.push_back(std::move(ref));
            }
        }
        if (i > 0 && parent.display == D::None) st.display = D::None;
        styles_[i] = st;
    }
}

// ---- Layout ----------------------------------------------------------------

const LinkArea* Layout::LinkAt(int x, int y) const {
    for (const LinkArea& l : links)
        if (x >= l.x && x < l.x + l.w && y >= l.y && y < l.y + l.h) return &l;
    return nullptr;
}

namespace {

using D = Page::Style::Display;

class LayoutRun {
  public:
    LayoutRun(const Page& page, Measurer& m, const Page::PictureSize& ps, int maxSide)
        : page_(page), m_(m), ps_(ps), maxSide_(maxSide) {}

    Layout Run(int width) {
        int y = Block(0, 8, std::max(width - 16, 40), 8);
        out_.width = width;
        out_.height = y + 8;
        return std::move(out_);
    }

  private:
    struct Line {
        int x0 = 0, width = 0, y = 0, cursor = 0, height = 0, align = 0;
        std::size_t firstItem = 0, firstLink = 0;
    };

    const Page::Style& S(int n) const { return page_.StyleOf(n); }
    const Node& N(int n) const { return page_.Doc().nodes[static_cast<std::size_t>(n)]; }

    void StartLine(Line& l) {
        l.cursor = 0;
        l.height = 0;
        l.firstItem = out_.items.size();
        l.firstLink = out_.links.size();
    }

    // Ends the line: aligns and lowers its items onto a common base and returns the next y.
    int EndLine(Line& l) {
        if (out_.items.size() == l.firstItem && l.height == 0) return l.y;
        const int shift = l.align == 1 ? (l.width - l.cursor) / 2 : l.align == 2 ? l.width - l.cursor : 0;
        for (std::size_t i = l.firstItem; i < out_.items.size(); ++i) {
            DrawItem& it = out_.items[i];
            it.x += std::max(shift, 0);
            it.y = l.y + (l.height - it.h); // bottoms on one line
        }
        for (std::size_t i = l.firstLink; i < out_.links.size(); ++i) {
            LinkArea& a = out_.links[i];
            a.x += std::max(shift, 0);
            a.y = l.y + (l.height - a.h);
        }
        const int next = l.y + l.height;
        l.y = next;
        StartLine(l);
        return next;
    }

    void Place(Line& l, int w, int h, DrawItem item, int link) {
        if (l.cursor > 0 && l.cursor + w > l.width) EndLine(l);
        item.x = l.x0 + l.cursor;
        item.w = w;
        item.h = h;
        if (link >= 0) {
            const std::string* href = N(link).Attr("href");
            out_.links.push_back(LinkArea{item.x, 0, w, h, href ? *href : std::string()});
        }
        out_.items.push_back(std::move(item));
        l.cursor += w;
        l.height = std::max(l.height, h);
    }

    void Text(Line& l, int node) {
        const Page::Style& st = S(node);
        const std::string& text = N(node).text;
        const int lh = m_.LineHeight(st.font);
        const int space = m_.TextWidth(st.font, " ");
        if (st.pre) {
            std::size_t i = 0;
            while (i <= text.size()) {
                std::size_t nl = text.find('\n', i);
                if (nl == std::string::npos) nl = text.size();
                std::string piece = text.substr(i, nl - i);
                if (!piece.empty() && piece.back() == '\r') piece.pop_back();
                if (!piece.empty()) {
                    DrawItem it{DrawItem::Kind::Text, 0, 0, 0, 0, st.color, st.font, piece, -1};
                    Place(l, m_.TextWidth(st.font, piece), lh, std::move(it), st.link);
                }
                if (nl < text.size()) {
                    if (l.height == 0) l.height = lh;
                    EndLine(l);
                }
                i = nl + 1;
            }
            return;
        }
        std::size_t i = 0;
        bool leadingSpace = !text.empty() && IsSpace(text[0]);
        if (leadingSpace && l.cursor > 0 && !lastWasSpace_) {
            l.cursor += space;
            lastWasSpace_ = true;
        }
        while (i < text.size()) {
            while (i < text.size() && IsSpace(text[i]))
                ++i;
            if (i >= text.size()) break;
            std::size_t e = i;
            while (e < text.size() && !IsSpace(text[e]))
                ++e;
            const std::string word = text.substr(i, e - i);
            const int w = m_.TextWidth(st.font, word);
            if (l.cursor > 0 && l.cursor + w > l.width) EndLine(l);
            DrawItem it{DrawItem::Kind::Text, 0, 0, 0, 0, st.color, st.font, word, -1};
            Place(l, w, lh, std::move(it), st.link);
            lastWasSpace_ = false;
            if (e < text.size()) {
                // The space belongs to the run (an underlined link keeps its line).
                if (st.link >= 0 && !out_.links.empty()) out_.links.back().w += space;
                l.cursor += space;
                lastWasSpace_ = true;
            }
            i = e;
        }
    }

    void Picture(Line& l, int node) {
        const Page::Style& st = S(node);
        const PictureRef& ref = page_.Pictures()[static_cast<std::size_t>(st.picture)];
        int w = ref.width, h = ref.height;
        if (auto size = ps_ ? ps_(st.picture) : std::nullopt) {
            if (w < 0 && h < 0) {
                w = size->first;
                h = size->second;
            } else if (w < 0) {
                w = size->second > 0 ? h * size->first / size->second : 0;
            } else if (h < 0) {
                h = size->first > 0 ? w * size->second / size->first : 0;
            }
        }
        if (w < 0) w = 20;
        if (h < 0) h = 20;
        w = std::min({w, maxSide_, std::max(l.width, 1)});
        h = std::min(h, maxSide_);
        DrawItem it{DrawItem::Kind::Picture, 0, 0, 0, 0, 0, st.font, {}, st.picture};
        Place(l, w, h, std::move(it), st.link);
        lastWasSpace_ = false;
    }

    // Lays out the inline content and the block children of node in [x, x+width)
    // from y on; returns the y below it.
    int Block(int node, int x, int width, int y) {
        Line l;
        l.x0 = x;
        l.width = width;
        l.y = y;
        l.align = S(node).align;
        StartLine(l);
        lastWasSpace_ = true;
        Flow(node, l);
        return EndLine(l);
    }

    int Margin(int node) const {
        const std::string& t = N(node).tag;
        if (t == "p" || t == "ul" || t == "ol" || t == "pre" || t == "blockquote" || t == "table" ||
            t == "dl")
            return S(node).font.size * 3 / 4;
        if (t.size() == 2 && t[0] == 'h' && t[1] >= '1' && t[1] <= '6') return S(node).font.size / 2;
        return 0;
    }

    std::size_t Backdrop(int node, int x, int y, int w) {
        if (!S(node).background) return SIZE_MAX;
        out_.items.push_back(DrawItem{DrawItem::Kind::Fill, x, y, w, 0, *S(node).background, {}, {}, -1});
        return out_.items.size() - 1;
    }

    void Flow(int node, Line& l) {
        if (++depth_ > 200) { // the parser bounds depth; this guards the recursion itself
            --depth_;
            return;
        }
        for (int c : N(node).children) {
            const Page::Style& st = S(c);
            if (st.display == D::None) continue;
            const Node& n = N(c);
            if (n.isText) {
                Text(l, c);
                continue;
            }
            if (n.tag == "br") {
                if (l.height == 0) l.height = m_.LineHeight(st.font);
                EndLine(l);
                lastWasSpace_ = true;
                continue;
            }
            if (st.picture >= 0) {
                Picture(l, c);
                continue;
            }
            if (st.display == D::Inline || st.display == D::Cell || st.display == D::Row) {
                Flow(c, l);
                continue;
            }
            // A block: ends the line, lays out inside, starts a new line.
            int y = EndLine(l);
            const int margin = Margin(c);
            y += margin;
            const std::size_t fill = Backdrop(c, l.x0, y, l.width);
            if (n.tag == "hr") {
                out_.items.push_back(
                    DrawItem{DrawItem::Kind::Fill, l.x0, y + 4, l.width, 2, 0x808080, {}, {}, -1});
                y += 10;
            } else if (st.display == D::Table) {
                y = Table(c, l.x0, l.width, y);
            } else if (st.display == D::ListItem) {
                const std::string& parentTag = N(n.parent).tag;
                std::string marker = "\xE2\x80\xA2";
                if (parentTag == "ol") {
                    int index = 1;
                    for (int sib : N(n.parent).children) {
                        if (sib == c) break;
                        if (!N(sib).isText && N(sib).tag == "li") ++index;
                    }
                    marker = std::to_string(index) + ".";
                }
                const int lh = m_.LineHeight(st.font);
                out_.items.push_back(DrawItem{DrawItem::Kind::Text, l.x0 + 4, y,
                                              m_.TextWidth(st.font, marker), lh, st.color, st.font, marker,
                                              -1});
                y = std::max(Block(c, l.x0 + 24, std::max(l.width - 24, 16), y), y + lh);
            } else {
                const int indent =
                    n.tag == "ul" || n.tag == "ol" || n.tag == "blockquote" || n.tag == "dd" ? 24 : 0;
                y = Block(c, l.x0 + indent, std::max(l.width - indent, 16), y);
            }
            if (fill != SIZE_MAX) out_.items[fill].h = y - out_.items[fill].y;
            y += margin;
            l.y = y;
            StartLine(l);
            lastWasSpace_ = true;
        }
        --depth_;
    }

    void Rows(int node, std::vector<int>& rows) const {
        for (int c : N(node).children) {
            if (N(c).isText || S(c).display == D::None) continue;
            if (S(c).display == D::Row)
                rows.push_back(c);
            else if (N(c).tag == "thead" || N(c).tag == "tbody" || N(c).tag == "tfoot")
                Rows(c, rows);
        }
    }

    int Table(int node, int x, int width, int y) {
        std::vector<int> rows;
        Rows(node, rows);
        std::size_t cols = 1;
        for (int r : rows) {
            std::size_t n = 0;
            for (int c : N(r).children)
                if (!N(c).isText && S(c).display == D::Cell) ++n;
            cols = std::max(cols, n);
        }
        const std::string* borderAttr = N(node).Attr("border");
        const bool border = borderAttr && std::atoi(borderAttr->c_str()) > 0;
        const int spacing = 2, pad = border ? 3 : 1;
        const int colW = std::max((width - spacing * static_cast<int>(cols + 1)) / static_cast<int>(cols), 8);
        for (int r : rows) {
            const std::size_t rowFill = Backdrop(r, x, y, width);
            int rowBottom = y + spacing;
            std::size_t col = 0;
            struct Cell {
                std::size_t fill, first;
                int cx;
            };
            std::vector<Cell> cells;
            for (int c : N(r).children) {
                if (N(c).isText || S(c).display != D::Cell) continue;
                const int cx = x + spacing + static_cast<int>(col) * (colW + spacing);
                const std::size_t fill = Backdrop(c, cx, y + spacing, colW);
                const std::size_t first = out_.items.size();
                const int bottom = Block(c, cx + pad, std::max(colW - 2 * pad, 4), y + spacing + pad) + pad;
                rowBottom = std::max(rowBottom, bottom);
                cells.push_back(Cell{fill, first, cx});
                ++col;
            }
            for (const Cell& cell : cells) {
                if (cell.fill != SIZE_MAX) out_.items[cell.fill].h = rowBottom - out_.items[cell.fill].y;
                if (border) {
                    const int top = y + spacing, h = rowBottom - top;
                    const std::uint32_t grey = 0x808080;
                    out_.items.push_back(
                        DrawItem{DrawItem::Kind::Fill, cell.cx, top, colW, 1, grey, {}, {}, -1});
                    out_.items.push_back(
                        DrawItem{DrawItem::Kind::Fill, cell.cx, top + h - 1, colW, 1, grey, {}, {}, -1});
                    out_.items.push_back(
                        DrawItem{DrawItem::Kind::Fill, cell.cx, top, 1, h, grey, {}, {}, -1});
                    out_.items.push_back(
                        DrawItem{DrawItem::Kind::Fill, cell.cx + colW - 1, top, 1, h, grey, {}, {}, -1});
                }
            }
            if (rowFill != SIZE_MAX) out_.items[rowFill].h = rowBottom - y;
            y = rowBottom;
        }
        return y + spacing;
    }

    const Page& page_;
    Measurer& m_;
    const Page::PictureSize& ps_;
    int maxSide_;
    Layout out_;
    bool lastWasSpace_ = true;
    int depth_ = 0;
};

} // namespace

Layout Page::LayOut(int width, Measurer& measurer, const PictureSize& pictureSize) const {
    Layout layout = LayoutRun(*this, measurer, pictureSize, limits_.maxPictureSide).Run(width);
    if (styles_[0].background) layout.background = *styles_[0].background;
    return layout;
}

} // namespace zul::web

#include "net/link_scan.h"

#include <algorithm>
#include <cstring>

#include "net/sparse_stream.h"

namespace zul::net {
namespace {

constexpr int kPiece = 1024;
// An element whose end has not shown up within this many bytes is treated as
// broken and skipped, so that one unclosed "<A " cannot hide every later link
// of a large page (and the rescans of its growing text stay bounded).
constexpr size_t kMaxElement = 64 * 1024;
// Longest title read from a page's HEAD before giving up on its end.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kHeadSearch = 4097;

const char* const kTags[] = {"<A ", "<IMG ", "<MAP ", "<LINK ", "<FRAME ", "<REF "};
enum { kTagA, kTagImg, kTagMap, kTagLink, kTagFrame, kTagRef, kTagCount };

char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Upper(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = UpperChar(c);
    return r;
}

std::string Lower(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = LowerChar(c);
    return r;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
}

// Length of an unfinished tag start ("<", "<IM", "<FRAME") at the end of the
// upper-cased text: it must stay for the next piece to complete it.
size_t UnfinishedTagTail(const std::string& up) {
    const size_t n = up.size();
    for (size_t i = n > 7 ? n - 7 : 0; i < n; ++i) {
        if (up[i] != '<') continue;
        const std::string tail = up.substr(i);
        for (const char* t : kTags) {
            const std::string tag(t);
            if (tail.size() < tag.size() && tag.compare(0, tail.size(), tail) == 0) return n - i;
        }
    }
    return 0;
}

// The extension of the last segment: what follows the last of "\", "." and ":"
// when that is a dot; empty otherwise.
std::string SegmentExt(const std::string& seg) {
    size_t p = seg.find_last_of("\\.:");
    if (p == std::string::npos || seg[p] != '.') return {};
    return Lower(seg.substr(p + 1));
}

// Kind of a path (host and folders or a relative link) by its last segment.
int PathKind(const std::string& path, bool query, bool cgiIsQuery) {
    if (!path.empty() && path.back() == '/') return kLinkFolder;
    size_t slash = path.rfind('/');
    const std::string ext = SegmentExt(slash == std::string::npos ? path : path.substr(slash + 1));
    if (ext.empty() || ext.find("htm") != std::string::npos) return kLinkFolder;
    if (ext.find("cgi") != std::string::npos) return cgiIsQuery || query ? kLinkQuery : kLinkFolder;
    return kLinkFile;
}

// The link text of an A element: the pieces between each ">" and the next "<".
std::string LinkText(const std::string& block) {
    std::string out;
    size_t gt = block.find('>');
    while (gt != std::string::npos) {
        size_t lt = block.find('<', gt + 1);
        out += block.substr(gt + 1, lt == std::string::npos ? std::string::npos : lt - gt - 1);
        if (lt == std::string::npos) break;
        gt = block.find('>', lt);
    }
    return out;
}

void ClearLinkTexts(IFILEDATA& e) {
    e.Name.clear();
    e.Description.clear();
    e.PreviewImage.clear();
    e.PreviewText.clear();
}

void FromArea(const std::string& area, IFILEDATA& e) {
    e.Name = GetTagAttribute(area, "HREF");
    e.Description = GetTagAttribute(area, "ALT");
    e.PreviewText = GetTagAttribute(area, "PREVTEXT");
    e.PreviewImage = GetTagAttribute(area, "PREVIMAGE");
}

// The AREAs of a MAP element: the first fills the entry unless it already
// holds a link of this step, every other one waits in PendingAreas.
void TakeAreas(const std::string& mapBlock, IFILEDATA& e, IHANDLE& h, bool entryTaken) {
    std::string rest = mapBlock;
    std::string area = GetTag(rest, "AREA");
    if (area.empty()) return;
    if (entryTaken)
        h.PendingAreas.push_back(area);
    else
        FromArea(area, e);
    while (!(area = GetTag(rest, "AREA")).empty())
        h.PendingAreas.push_back(area);
}

// The checks every link passes before it is yielded.
bool AcceptLink(IFILEDATA& e, const IHANDLE& h) {
    if (e.Name.empty() || !ClassifyLink(e)) return false;
    e.Description = Trim(NormalizeSpaces(e.Description, true));
    if (e.Kind == kLinkFile && !MatchesFileFilter(e.Name, h.Mask)) return false;
    return true;
}

// The first acceptable AREA still waiting; rejected ones are dropped.
bool TakePendingArea(IFILEDATA& e, IHANDLE& h) {
    while (!h.PendingAreas.empty()) {
        const std::string area = h.PendingAreas.front();
        h.PendingAreas.erase(h.PendingAreas.begin());
        ClearLinkTexts(e);
        FromArea(area, e);
        if (AcceptLink(e, h)) return true;
    }
    return false;
}

// Reads what has arrived from ScanOffset on and scans it, piece by piece,
// until a link is taken or nothing more is there. AREAs a step left waiting
// come before anything later in the page, however the page was cut.
bool ScanFrom(PageSource& src, IFILEDATA& e, IHANDLE& h) {
    std::string text; // always the stream's bytes from ScanOffset on
    char buf[kPiece];
    for (;;) {
        const std::int32_t at = h.ScanOffset + static_cast<std::int32_t>(text.size());
        int n = src.ReadAvailableAt(at, buf, kPiece);
        if (n <= 0) return false;
        text.append(buf, static_cast<size_t>(n));
        // Scan on while the text yields elements; read more once it stops
        // moving (nothing left, or an element waits for its end).
        for (;;) {
            const std::int32_t before = h.ScanOffset;
            if (ScanHTMLLinks(text, e, h)) return true;
            if (TakePendingArea(e, h)) return true;
            if (h.ScanOffset == before || text.empty()) break;
        }
    }
}

} // namespace

void ResetLinkScan(IHANDLE& h) {
    h.ScanOffset = 0;
    h.MapBlocks.clear();
    h.WaitingMaps.clear();
    h.PendingAreas.clear();
    h.SearchTerms.clear();
}

int StreamPageSource::ReadAvailableAt(std::int32_t offset, char* buffer, int count) {
    stream_.SetReadPosition(offset);
    return stream_.ReadAvailable(buffer, count);
}

int TextPageSource::ReadAvailableAt(std::int32_t offset, char* buffer, int count) {
    if (offset < 0 || count < 0) return -1;
    if (static_cast<size_t>(offset) >= text_.size()) return 0;
    size_t n = std::min(static_cast<size_t>(count), text_.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, text_.data() + offset, n);
    return static_cast<int>(n);
}

std::string NormalizeSpaces(const std::string& text, bool collapse) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        if (collapse && c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string GetTagAttribute(const std::string& tag, const std::string& upperName) {
    if (upperName.empty()) return {};
    const std::string up = Upper(tag);
    // The attribute is the name standing alone and followed by "=": "DATA-HREF",
    // "SALT" or a value that happens to hold the name do not count.
    size_t at = 0, eq = std::string::npos;
    while ((at = up.find(upperName, at)) != std::string::npos) {
        size_t after = at + upperName.size();
        bool startOk = at == 0 || !IsNameChar(up[at - 1]);
        size_t p = after;
        while (p < up.size() && up[p] == ' ')
            ++p;
        if (startOk && p < up.size() && up[p] == '=') {
            eq = p;
            break;
        }
        at = after;
    }
    if (eq == std::string::npos) return {};
    auto quoted = [&](size_t open) -> std::string {
        size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) return {};
        return tag.substr(open + 1, close - open - 1);
    };
    auto isQuote = [](char c) { return c == '"' || c == '\''; };
    size_t v = eq + 1;
    if (v < tag.size() && isQuote(tag[v])) return quoted(v);
    // One space between the equals sign and the opening quote.
    if (v + 1 < tag.size() && tag[v] == ' ' && isQuote(tag[v + 1])) return quoted(v + 1);
    size_t end = tag.find_first_of("> ", v);
    return tag.substr(v, end == std::string::npos ? std::string::npos : end - v);
}

std::string GetTag(std::string& text, const std::string& upperName) {
    const std::string up = Upper(text);
    size_t start = up.find("<" + upperName + " ");
    if (start == std::string::npos) return {};
    size_t end = text.find('>', start);
    if (end == std::string::npos) return {};
    std::string tag = text.substr(start, end - start + 1);
    if (upperName == "AREA") text.erase(0, end + 1);
    return tag;
}

std::string GetElementBlock(const std::string& text, const std::string& upperName) {
    const std::string up = Upper(text);
    size_t start = up.find("<" + upperName + " ");
    if (start == std::string::npos) return {};
    size_t pos = start + upperName.size() + 2;
    size_t close;
    while ((close = up.find("</", pos)) != std::string::npos) {
        size_t after = close + 2;
        if (Trim(up.substr(after, upperName.size())) == upperName)
            return text.substr(start, after + upperName.size() - start);
        pos = after;
    }
    return {};
}

std::string GetEmptyElement(const std::string& text, const std::string& upperName) {
    const std::string up = Upper(text);
    size_t start = up.find("<" + upperName + " ");
    if (start == std::string::npos) return {};
    size_t end = text.find("/>", start);
    if (end == std::string::npos) return {};
    return text.substr(start, end + 2 - start);
}

bool ClassifyLink(IFILEDATA& e) {
    const std::string& name = e.Name;
    const std::string lower = Lower(name.substr(0, 8));
    if (StartsWith(lower, "http://") || StartsWith(lower, "https://")) {
        std::string rest = name.substr(lower[4] == 's' ? 8 : 7);
        bool query = false;
        size_t q = rest.find('?');
        if (q != std::string::npos) {
            query = true;
            rest.erase(q);
        }
        e.Kind = rest.find('/') == std::string::npos ? kLinkFolder : PathKind(rest, query, false);
        return true;
    }
    if (StartsWith(lower, "ftp://")) {
        std::string rest = name.substr(6);
        size_t slash = rest.rfind('/');
        // A bare server ("ftp://ftp.host.org") is its root folder, dots and all.
        if (slash == std::string::npos) {
            e.Kind = kLinkFolder;
            return true;
        }
        const std::string last = rest.substr(slash + 1);
        e.Kind = last.empty() || SegmentExt(last).empty() ? kLinkFolder : kLinkFile;
        return true;
    }
    if (!name.empty() && name[0] == '#') return false;
    std::string rest = name;
    bool query = false;
    size_t q = rest.find('?');
    if (q != std::string::npos) {
        query = true;
        rest.erase(q);
    }
    if (rest.find(':') != std::string::npos) return false;
    // Without a folder part the extension alone decides; a script is a query.
    e.Kind = PathKind(rest, query, true);
    return true;
}

int IsFolderLink(const std::string& text) {
    IFILEDATA e;
    e.Name = text;
    (void)ClassifyLink(e);
    return e.Kind;
}

bool ScanHTMLLinks(std::string& text, IFILEDATA& e, IHANDLE& h) {
    ClearLinkTexts(e);
    text = NormalizeSpaces(text, false);
    const std::string up = Upper(text);
    size_t best = std::string::npos;
    int which = -1;
    for (int i = 0; i < kTagCount; ++i) {
        size_t p = up.find(kTags[i]);
        if (p < best) {
            best = p;
            which = i;
        }
    }
    if (which < 0) {
        size_t keep = UnfinishedTagTail(up);
        size_t used = text.size() - keep;
        h.ScanOffset += static_cast<std::int32_t>(used);
        text.erase(0, used);
        return false;
    }

    const std::string rest = text.substr(best);
    size_t taken = 0;
    bool ref = false;
    switch (which) {
    case kTagA: {
        std::string block = GetElementBlock(rest, "A");
        if (block.empty()) break;
        taken = block.size();
        e.Name = GetTagAttribute(block, "HREF");
        e.PreviewText = GetTagAttribute(block, "PREVTEXT");
        e.PreviewImage = GetTagAttribute(block, "PREVIMAGE");
        e.Description = GetTagAttribute(block, "ALT");
        if (e.Description.empty()) e.Description = LinkText(block);
        break;
    }
    case kTagImg: {
        std::string r = rest;
        std::string tag = GetTag(r, "IMG");
        if (tag.empty()) break;
        taken = tag.size();
        std::string map = GetTagAttribute(tag, "USEMAP");
        if (!map.empty() && map[0] == '#') map.erase(0, 1);
        if (map.empty()) break;
        auto found = std::find_if(h.MapBlocks.begin(), h.MapBlocks.end(),
                                  [&](const std::string& b) { return GetTagAttribute(b, "NAME") == map; });
        if (found != h.MapBlocks.end())
            TakeAreas(*found, e, h, false);
        else
            h.WaitingMaps.push_back(map);
        break;
    }
    case kTagMap: {
        std::string block = GetElementBlock(rest, "MAP");
        if (block.empty()) break;
        taken = block.size();
        const std::string name = GetTagAttribute(block, "NAME");
        bool matched = false;
        // One walk; the name that moves into a removed one's place is passed over.
        for (size_t i = 0; i < h.WaitingMaps.size(); ++i) {
            if (h.WaitingMaps[i] != name) continue;
            TakeAreas(block, e, h, matched);
            matched = true;
            h.WaitingMaps.erase(h.WaitingMaps.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (!matched) h.MapBlocks.push_back(block);
        break;
    }
    case kTagLink: {
        std::string r = rest;
        std::string tag = GetTag(r, "LINK");
        if (tag.empty()) break;
        taken = tag.size();
        e.Name = GetTagAttribute(tag, "HREF");
        e.Description = GetTagAttribute(tag, "REL");
        if (e.Description.empty()) e.Description = GetTagAttribute(tag, "REV");
        break;
    }
    case kTagFrame: {
        std::string r = rest;
        std::string tag = GetTag(r, "FRAME");
        if (tag.empty()) break;
        taken = tag.size();
        e.Name = GetTagAttribute(tag, "SRC");
        e.Description = GetTagAttribute(tag, "NAME");
        break;
    }
    case kTagRef: {
        std::string el = GetEmptyElement(rest, "REF");
        if (el.empty()) break;
        taken = el.size();
        e.Name = GetTagAttribute(el, "HREF");
        e.Kind = kLinkFile;
        ref = true;
        break;
    }
    default:
        break;
    }
    if (taken == 0 && rest.size() > kMaxElement) taken = 1; // never closed: step over its "<"
    h.ScanOffset += static_cast<std::int32_t>(best + taken);
    text.erase(0, best + taken);

    // A REF names a file to fetch whatever the mask says.
    if (ref) return !e.Name.empty();
    return AcceptLink(e, h);
}

bool FindFirstPageLink(PageSource& src, IFILEDATA& entry, IHANDLE& h, const std::string& mask,
                       const std::string& searchExpression) {
    entry.Match = 0;
    ResetLinkScan(h);
    h.Mask = mask;
    h.SearchExpression = searchExpression;
    return ScanFrom(src, entry, h);
}

bool FindFirstPageLink(TIMapedMemStream& stream, IFILEDATA& entry, IHANDLE& h, const std::string& mask,
                       const std::string& searchExpression) {
    StreamPageSource src(stream);
    return FindFirstPageLink(src, entry, h, mask, searchExpression);
}

bool FindNextPageLink(PageSource& src, IFILEDATA& entry, IHANDLE& h) {
    if (TakePendingArea(entry, h)) return true;
    return ScanFrom(src, entry, h);
}

bool FindNextPageLink(TIMapedMemStream& stream, IFILEDATA& entry, IHANDLE& h) {
    StreamPageSource src(stream);
    return FindNextPageLink(src, entry, h);
}

bool GetPageTitle(PageSource& src, std::string& title) {
    title.clear();
    std::string text;
    char buf[kPiece];
    size_t head;
    for (;;) {
        // Only the first 4097 characters are searched for the HEAD.
        head = Upper(text).find("<HEAD");
        if (head != std::string::npos && head >= kHeadSearch) return true;
        if (head != std::string::npos && head + 5 < text.size()) break;
        if (head == std::string::npos && text.size() >= kHeadSearch) return true;
        int n = src.ReadAvailableAt(static_cast<std::int32_t>(text.size()), buf, kPiece);
        if (n <= 0) return false;
        text.append(buf, static_cast<size_t>(n));
    }
    text[head + 5] = ' ';
    std::string block;
    // The HEAD element must be whole; read on while more has arrived.
    while ((block = GetElementBlock(text, "HEAD")).empty()) {
        if (text.size() >= kMaxHead) return false;
        int n = src.ReadAvailableAt(static_cast<std::int32_t>(text.size()), buf, kPiece);
        if (n <= 0) return false;
        text.append(buf, static_cast<size_t>(n));
    }
    size_t plain = Upper(block).find("<TITLE>");
    if (plain != std::string::npos) block[plain + 6] = ' ';
    const std::string el = GetElementBlock(block, "TITLE");
    if (el.empty()) return true;
    std::string content;
    if (plain != std::string::npos) {
        content = el.substr(7);
    } else {
        size_t gt = el.find('>');
        content = gt == std::string::npos ? std::string() : el.substr(gt + 1);
    }
    size_t endTag = content.find("</");
    if (endTag != std::string::npos) content.erase(endTag);
    title = Trim(NormalizeSpaces(content, true));
    return true;
}

bool GetPageTitle(TIMapedMemStream& stream, std::string& title) {
    StreamPageSource src(stream);
    return GetPageTitle(src, title);
}

} // namespace zul::net

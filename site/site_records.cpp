#include "site/site_records.h"

#include "core/util/string_params.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zul::site {

namespace {

// The decimal value of a parameter as the program converts numbers: leading
// blanks, a sign, the digits up to the first other character; no digits give
// 0, a value beyond 32 bits saturates.
std::int32_t ToInt(const char* p) {
    long long v = std::strtoll(p, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// Reads the next parameter into v; false (v unchanged) at the record's end.
template <class T> bool NextInt(TIStringParams& p, T& v) {
    const char* s = p.GetNextParam();
    if (!s) return false;
    v = static_cast<T>(ToInt(s));
    return true;
}

bool NextFlag(TIStringParams& p, bool& v) {
    std::int32_t n = 0;
    if (!NextInt(p, n)) return false;
    v = n != 0;
    return true;
}

bool NextText(TIStringParams& p, std::string& v) {
    const char* s = p.GetNextParam();
    if (!s) return false;
    v = s;
    return true;
}

} // namespace

int ReadCaptionRecord(const std::string& text, CaptionRecord& r) {
    TIStringParams p(text);
    // Once the record has ended every further read finds nothing and leaves
    // its field as it was; n counts the fields read before that.
    int n = 0;
    bool more = true;
    auto got = [&](bool ok) {
        more = more && ok;
        n += more ? 1 : 0;
    };
    got(NextFlag(p, r.staysOnTop));
    got(NextInt(p, r.alignX));
    got(NextInt(p, r.alignY));
    got(NextInt(p, r.shiftX));
    got(NextInt(p, r.shiftY));
    got(NextInt(p, r.width));
    got(NextInt(p, r.height));
    got(NextInt(p, r.resolution));
    got(NextInt(p, r.colorDepth));
    got(NextText(p, r.caption));
    for (bool* flag : {&r.hasCaption, &r.allowMove, &r.allowResize, &r.createNewThread, &r.popup,
                       &r.pasteParent, &r.hasOwnBackground})
        got(NextFlag(p, *flag));
    got(NextText(p, r.backgroundFile));
    got(NextInt(p, r.appearEffect));
    got(NextText(p, r.desktopPictureFile));
    got(NextText(p, r.region));
    return n;
}

std::string WriteCaptionRecord(const CaptionRecord& r) {
    TIStringParams p("Caption");
    p.SetNextParam(r.staysOnTop ? 1 : 0);
    p.SetNextParam(int(r.alignX));
    p.SetNextParam(int(r.alignY));
    p.SetNextParam(int(r.shiftX));
    p.SetNextParam(int(r.shiftY));
    p.SetNextParam(int(r.width));
    p.SetNextParam(int(r.height));
    p.SetNextParam(int(r.resolution));
    p.SetNextParam(int(r.colorDepth));
    p.SetNextParam(r.caption);
    for (bool flag : {r.hasCaption, r.allowMove, r.allowResize, r.createNewThread, r.popup, r.pasteParent,
                      r.hasOwnBackground})
        p.SetNextParam(flag ? 1 : 0);
    p.SetNextParam(r.backgroundFile);
    p.SetNextParam(int(r.appearEffect));
    p.SetNextParam(r.desktopPictureFile);
    p.SetNextParam(r.region);
    p.End();
    return p;
}

ControlReadResult ReadControlFields(TIStringParams& p, ControlRecord& r) {
    ControlReadResult result;
    result.hasKindName = true;
    result.numbersComplete = NextInt(p, r.kindNumber) && NextInt(p, r.alignX) && NextInt(p, r.alignY) &&
                             NextInt(p, r.x) && NextInt(p, r.y) && NextInt(p, r.width) &&
                             NextInt(p, r.height) && NextInt(p, r.id);
    if (!result.numbersComplete) return result;
    // The text fields read as empty when the record ends before them. Each
    // text is taken before the next read, which reuses the record's buffer.
    r.clients.clear();
    r.custom.clear();
    r.link.clear();
    r.bounds.clear();
    const char* clients = p.GetNextParam();
    if (!clients) return result;
    TIStringParams list{std::string(clients)};
    while (const char* c = list.GetNextParam()) {
        if (static_cast<int>(r.clients.size()) >= kMaxClientNumbers) break;
        r.clients.push_back(ToInt(c));
    }
    if (!NextText(p, r.custom) || !NextText(p, r.link)) return result;
    (void)NextText(p, r.bounds);
    return result;
}

ControlReadResult ReadControlRecord(const std::string& text, ControlRecord& r) {
    TIStringParams p(text);
    const char* kind = p.GetNextParam();
    if (!kind) return {};
    r.kindName = kind;
    return ReadControlFields(p, r);
}

std::string WriteControlRecord(const ControlRecord& r) {
    TIStringParams p("Control");
    p.SetNextParam(r.kindName);
    for (std::int32_t v :
         {r.kindNumber, std::int32_t(r.alignX), std::int32_t(r.alignY), r.x, r.y, r.width, r.height, r.id})
        p.SetNextParam(int(v));
    TIStringParams clients("ClientIDs");
    for (std::int32_t c : r.clients)
        clients.SetNextParam(int(c));
    clients.End();
    p.SetNextParam(clients.Text());
    p.SetNextParam(r.custom);
    p.SetNextParam(r.link);
    p.SetNextParam(r.bounds);
    p.End();
    return p;
}

} // namespace zul::site

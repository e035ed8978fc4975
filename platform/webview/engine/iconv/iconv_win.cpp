// iconv on the Win32 code-page functions (see iconv.h). The engine's core
// converts whole texts at once (a form's values into the page's encoding,
// with room for four times the input), so each call converts all it is
// given or nothing: an output that does not fit is E2BIG, a sequence the
// source encoding does not allow or a character the target has no place for
// is EILSEQ (unless the name asks to transliterate or to leave it out).
#include "platform/webview/engine/iconv/iconv.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum : UINT { kUtf16Le = 1200, kUtf16Be = 1201, kUtf32Le = 12000, kUtf32Be = 12001 };

struct Converter {
    UINT from = 0, to = 0;
    bool translit = false, ignore = false;
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The code page of an encoding's name; 0 when Windows has none for it.
UINT CodePage(std::string name, bool* translit, bool* ignore) {
    name = Lower(name);
    for (;;) {
        const std::size_t slashes = name.rfind("//");
        if (slashes == std::string::npos) break;
        const std::string flag = name.substr(slashes + 2);
        if (flag == "translit") *translit = true;
        if (flag == "ignore") *ignore = true;
        name.erase(slashes);
    }
    static const struct {
        const char* name;
        UINT cp;
    } names[] = {
        {"utf-8", CP_UTF8},     {"utf8", CP_UTF8},      {"utf-16", kUtf16Le},   {"utf-16le", kUtf16Le},
        {"ucs-2", kUtf16Le},    {"ucs-2le", kUtf16Le},  {"utf-16be", kUtf16Be}, {"ucs-2be", kUtf16Be},
        {"utf-32", kUtf32Le},   {"utf-32le", kUtf32Le}, {"ucs-4", kUtf32Le},    {"ucs-4le", kUtf32Le},
        {"utf-32be", kUtf32Be}, {"ucs-4be", kUtf32Be},  {"us-ascii", 20127},    {"ascii", 20127},
        {"iso-8859-1", 28591},  {"latin1", 28591},      {"iso-8859-2", 28592},  {"iso-8859-3", 28593},
        {"iso-8859-4", 28594},  {"iso-8859-5", 28595},  {"iso-8859-6", 28596},  {"iso-8859-7", 28597},
        {"iso-8859-8", 28598},  {"iso-8859-9", 28599},  {"iso-8859-13", 28603}, {"iso-8859-15", 28605},
        {"koi8-r", 20866},      {"koi8-u", 21866},      {"shift_jis", 932},     {"sjis", 932},
        {"euc-jp", 20932},      {"iso-2022-jp", 50220}, {"gb2312", 936},        {"gbk", 936},
        {"gb18030", 54936},     {"big5", 950},          {"euc-kr", 949},        {"ibm866", 866},
        {"x-mac-roman", 10000}, {"macintosh", 10000},
    };
    for (const auto& n : names)
        if (name == n.name) return n.cp;
    // windows-1251, cp1251, cp866, ...
    for (const char* prefix : {"windows-", "cp", "ibm", "x-cp"})
        if (name.rfind(prefix, 0) == 0) {
            const std::string digits = name.substr(std::strlen(prefix));
            if (!digits.empty() && digits.size() <= 5 &&
                std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
                const UINT cp = static_cast<UINT>(std::atoi(digits.c_str()));
                if (IsValidCodePage(cp)) return cp;
            }
        }
    return 0;
}

// The text as UTF-16; false when the encoding forbids what is there.
bool Decode(UINT cp, const char* in, std::size_t n, bool ignore, std::wstring& out) {
    out.clear();
    if (cp == kUtf16Le || cp == kUtf16Be) {
        if (n % 2 != 0 && !ignore) return false;
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            const auto a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
            out.push_back(static_cast<wchar_t>(cp == kUtf16Le ? (a | (b << 8)) : ((a << 8) | b)));
        }
        return true;
    }
    if (cp == kUtf32Le || cp == kUtf32Be) {
        if (n % 4 != 0 && !ignore) return false;
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            const auto* p = reinterpret_cast<const unsigned char*>(in + i);
            std::uint32_t c = cp == kUtf32Le
                                  ? (p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24))
                                  : ((std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
            if (c >= 0x110000 || (c >= 0xD800 && c < 0xE000)) {
                if (!ignore) return false;
                continue;
            }
            if (c >= 0x10000) {
                c -= 0x10000;
                out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
                out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
            } else {
                out.push_back(static_cast<wchar_t>(c));
            }
        }
        return true;
    }
    if (n == 0) return true;
    const DWORD flags = (cp == CP_UTF8 && !ignore) ? MB_ERR_INVALID_CHARS : 0;
    const int len = MultiByteToWideChar(cp, flags, in, static_cast<int>(n), nullptr, 0);
    if (len <= 0) return false;
    out.resize(static_cast<std::size_t>(len));
    MultiByteToWideChar(cp, flags, in, static_cast<int>(n), out.data(), len);
    return true;
}

bool Encode(UINT cp, const std::wstring& in, bool translit, bool ignore, std::string& out) {
    out.clear();
    if (cp == kUtf16Le || cp == kUtf16Be) {
        for (wchar_t c : in) {
            const auto u = static_cast<std::uint16_t>(c);
            out.push_back(static_cast<char>(cp == kUtf16Le ? (u & 0xFF) : (u >> 8)));
            out.push_back(static_cast<char>(cp == kUtf16Le ? (u >> 8) : (u & 0xFF)));
        }
        return true;
    }
    if (cp == kUtf32Le || cp == kUtf32Be) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            std::uint32_t c = static_cast<std::uint16_t>(in[i]);
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < in.size()) {
                const std::uint32_t low = static_cast<std::uint16_t>(in[i + 1]);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<char>(cp == kUtf32Le ? (c >> (8 * b)) : (c >> (8 * (3 - b)))));
        }
        return true;
    }
    if (in.empty()) return true;
    // Without a best fit, a character the code page lacks shows as its
    // default character, which is an error unless asked otherwise.
    const bool utf8 = cp == CP_UTF8;
    const DWORD flags = (utf8 || translit) ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int len =
        WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0, nullptr, used);
    if (len <= 0) return false;
    out.resize(static_cast<std::size_t>(len));
    WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), len, nullptr, used);
    if (usedDefault && !translit && !ignore) return false;
    return true;
}

} // namespace

extern "C" iconv_t iconv_open(const char* tocode, const char* fromcode) {
    auto* c = new Converter;
    c->to = CodePage(tocode ? tocode : "", &c->translit, &c->ignore);
    bool unused = false;
    c->from = CodePage(fromcode ? fromcode : "", &unused, &c->ignore);
    if (c->to == 0 || c->from == 0) {
        delete c;
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    return c;
}

extern "C" size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft) {
    auto* c = static_cast<Converter*>(cd);
    if (!c || c == reinterpret_cast<Converter*>(-1)) {
        errno = EBADF;
        return static_cast<size_t>(-1);
    }
    if (!inbuf || !*inbuf || !inbytesleft) return 0; // no shift state to reset
    std::wstring text;
    std::string out;
    if (!Decode(c->from, *inbuf, *inbytesleft, c->ignore, text) ||
        !Encode(c->to, text, c->translit, c->ignore, out)) {
        errno = EILSEQ;
        return static_cast<size_t>(-1);
    }
    if (!outbuf || !*outbuf || !outbytesleft || out.size() > *outbytesleft) {
        errno = E2BIG;
        return static_cast<size_t>(-1);
    }
    std::memcpy(*outbuf, out.data(), out.size());
    *outbuf += out.size();
    *outbytesleft -= out.size();
    *inbuf += *inbytesleft;
    *inbytesleft = 0;
    return 0;
}

extern "C" int iconv_close(iconv_t cd) {
    delete static_cast<Converter*>(cd);
    return 0;
}

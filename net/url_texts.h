// Texts of internet locations: schemes, hosts, folders and file names of URLs,
// absolute links, open-dialog filters, byte counts for display and the texts
// of numbered transfer errors. Stateless.
#pragma once

#include <cstdint>
#include <string>

namespace zul::net {

// Protocol numbers of the five schemes. "https://" is http's secure form: a
// URL of its own scheme (GetURLProtocol gives "https://") under http's
// number, so that every caller that takes http takes it too; the transfer
// engine keeps the scheme and speaks TLS for it.
enum : int { kProtoFtp = 0, kProtoHttp = 1, kProtoRdo = 2, kProtoZul = 3, kProtoMms = 4, kProtoNone = -1 };
inline constexpr const char kSecureHttp[] = "https://";

[[nodiscard]] std::string GetURLProtocol(const std::string& text);
[[nodiscard]] bool IsURL(const std::string& text);
[[nodiscard]] int GetURLProtocolType(const std::string& text);
[[nodiscard]] std::string ProtocolToPrefix(int protocol);
[[nodiscard]] std::string GetURLHost(const std::string& text);
[[nodiscard]] std::string GetURLDirPath(const std::string& text);
[[nodiscard]] std::string GetURLFileName(const std::string& text);
[[nodiscard]] std::string GetURLFileExt(const std::string& text);
[[nodiscard]] std::string GetURLLastFolder(const std::string& text);
[[nodiscard]] std::string MakeAbsoluteURL(const std::string& base, const std::string& link);
[[nodiscard]] bool MatchesFileFilter(const std::string& name, const std::string& filter);
[[nodiscard]] std::string FormatByteSize(std::int64_t n);
[[nodiscard]] std::string FloatToStrDecimals(double value, int digits);
[[nodiscard]] std::string EscapeFileNameChars(const std::string& text);
[[nodiscard]] std::string UnescapeSpaces(const std::string& text);
[[nodiscard]] std::string ReplaceAll(const std::string& text, const std::string& search,
                                     const std::string& repl);

// The location with any "user:password@" in its host part removed: what status
// texts, displays and cache keys show. Non-URLs come back unchanged.
[[nodiscard]] std::string StripURLCredentials(const std::string& text);

// Text of a numbered error from "data\errors.ini" [Errors] beside the program;
// "kuKu" when the file or the key is missing.
[[nodiscard]] std::string GetErrorMessage(int number);
// The same lookup in the given ini text (the portable half of GetErrorMessage).
[[nodiscard]] std::string LookupErrorText(const std::string& iniText, int number);

// One listed internet entry: a link of a web page or an entry of a folder
// listing, as the listings, the page scanner and the content-type probe hand
// it on. A plain value.
struct IFILEDATA {
    std::string Name;         // location: URL, link as written in the page, or listing name
    std::string Description;  // ALT or link text, REL/REV, frame name, listing name, content type
    std::string PreviewImage; // PREVIMAGE attribute of the link
    std::string PreviewText;  // PREVTEXT attribute of the link
    std::string Extra;
    std::string Texts[5]; // listing record: date, link target, permissions, owner, group
    std::int64_t Size = 0;
    int Kind = 0;  // 0 file, 1 folder (FTP folder, web page, server root), 2 query
    int Match = 0; // cleared when a page scan starts
};

// Fills an entry from one cached-listing record ("d*name*size*date*link*perm*owner*group"
// or "*name*..."). False when the size field is not a decimal number.
[[nodiscard]] bool ParseListingRecord(const std::string& record, IFILEDATA& entry);

} // namespace zul::net

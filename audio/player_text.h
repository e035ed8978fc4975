// Portable rules of the players: play-time triples, balance arithmetic,
// extension and filter texts, display titles and ID3v1 titles.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::audio {

// Hours, minutes, seconds as unsigned bytes.
using PlayTime = std::array<std::uint8_t, 3>;

[[nodiscard]] std::uint32_t HMSToSeconds(const PlayTime& t) noexcept;
// 0 ms gives 0:00:00; each field keeps its low 8 bits (4294967295 gives 169:02:47).
[[nodiscard]] PlayTime MillisecondsToHMS(std::uint32_t ms) noexcept;

// Packed volume: two 16-bit channel words; a mono word v packs as v * 65537.
[[nodiscard]] constexpr std::uint32_t PackMono(std::uint16_t v) noexcept {
    return std::uint32_t{v} * 65537u;
}
[[nodiscard]] std::uint16_t MonoOfPacked(std::uint32_t packed) noexcept;
// (high - low) / 512 truncated; 0 when both are 0.
[[nodiscard]] int BalanceOfPacked(std::uint32_t packed) noexcept;
// Balance n (-128..128) applied to mono word m: the packed volume to set.
[[nodiscard]] std::uint32_t PackedForBalance(std::uint16_t mono, int n) noexcept;

[[nodiscard]] std::string UpperAscii(std::string_view s);
// Text after the last '.', the whole text when there is none.
[[nodiscard]] std::string TypeOfLocation(std::string_view location);
// Text after the last '\', the whole text when there is none.
[[nodiscard]] std::string FileNameOf(std::string_view path);
[[nodiscard]] std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);
// Display-name mapping: "%20" to blank (optional), brackets to parentheses,
// "_" to blank (optional).
[[nodiscard]] std::string MapDisplayTitle(std::string title, bool spaceFrom20, bool underscoreToSpace);

// The name an element played takes from its file's title: the title when the
// element still bears its file's name (alone, or after a leading number such
// as "03" in "03song.mp3") and the title says something else; nothing
// otherwise.
[[nodiscard]] std::optional<std::string> NameFromTitle(std::string_view name, std::string_view fileName,
                                                       std::string_view title);

// Splits a comma text into its entries (blanks around entries dropped, empty entries skipped).
[[nodiscard]] std::vector<std::string> SplitCommaText(std::string_view text);

// The MPEG kind's mask and filter texts with the user's further extensions.
[[nodiscard]] std::string MpegExtensionMask(const std::vector<std::string>& advExts);
[[nodiscard]] std::string MpegFilesFilter(const std::vector<std::string>& advExts);
// True for MP3, MP2, M3U, PLS, the kind's own content types audio/mpeg and
// audio/x-scpls and any further extension (compared upper-cased).
[[nodiscard]] bool MpegClaimsType(std::string_view type, const std::vector<std::string>& advExts);
// A canonical WAV header whose format tag (bytes 20-21) is 85, MPEG Layer-3.
[[nodiscard]] bool IsMpegWaveHeader(std::span<const std::uint8_t> header) noexcept;
// Title of an ID3v1 tag given 100 bytes read 128 before the file's end:
// empty when the bytes do not start with "TAG".
[[nodiscard]] std::string Id3v1Title(std::span<const std::uint8_t> tail);

// Front player texts over the kinds' masks and filters, in player order.
[[nodiscard]] std::string JoinFilesFilter(const std::vector<std::string>& masks,
                                          const std::vector<std::string>& filters);
[[nodiscard]] std::string JoinStreamsMask(const std::vector<std::string>& masks);
[[nodiscard]] std::string JoinStreamsFilter(const std::vector<std::string>& masks,
                                            const std::vector<std::string>& filters);
// Each extension as "*." + ext joined with ';' after exact duplicates are dropped.
[[nodiscard]] std::string ExtensionsMask(const std::vector<std::string>& extensions);
void RemoveDuplicates(std::vector<std::string>& list);

} // namespace zul::audio

// Portable rules of the plug-in host: folder texts, the Winamp folder from a
// registry command, the deletion list, the input modules' extension lists and
// filters, the stream-information and volume arithmetic of the Winamp kind,
// the visualisation feed's byte rows, the DSP buffer's size, the requests
// other programs send to the imitation window, and the streaming kinds' texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zul::plugins {

// The five type names, in the order every list and dialog uses.
inline constexpr const char* kPluginTypes[] = {"Input", "Output", "Visualization", "DSP", "General"};
// Index of a type name in kPluginTypes; -1 for anything else.
[[nodiscard]] int TypeIndex(std::string_view type) noexcept;

// An empty path is returned unchanged; with remove a trailing "\" is dropped,
// without it a missing one is added.
[[nodiscard]] std::string FixTrailingBackslash(std::string path, bool remove);

// The folder of the program that a registry command names: upper-cased, cut
// after the "." of the first ".EXE", back to the last "\" (dropped too),
// without a leading double quote. Empty without ".EXE" or a backslash.
[[nodiscard]] std::string FolderOfCommand(std::string_view command);

// ---- the deletion list ([Winamp Plugins] ListToDelete, upper case, "," between)
// Listed: the list begins with the name, or holds "," followed by it.
[[nodiscard]] bool ListedForDeletion(std::string_view list, std::string_view upperName);
// The list without the name's entry: ",NAME" cut, or the leading name with the
// character after it.
[[nodiscard]] std::string CutFromDeletionList(std::string list, std::string_view upperName);

// ---- input modules' extension texts
struct ExtensionPair {
    std::string extensions; // one extension, or several joined by ";"
    std::string description;
};
// The pairs of a module's FileExtensions: zero-terminated texts in pairs,
// ended by an empty text. The block belongs to a plug-in, so reading stops
// after maxBytes whatever it holds (a missing end is taken as the end).
[[nodiscard]] std::vector<ExtensionPair> ParseFileExtensions(const char* block, std::size_t maxBytes = 16384);

// A module as the extension walk sees it: its pairs, and whether its first
// text is exactly "ack" (an MPEG audio module: MPG, MP2 and MP3).
struct ModuleExtensions {
    std::vector<ExtensionPair> pairs;
    [[nodiscard]] bool IsMpegAudio() const { return !pairs.empty() && pairs.front().extensions == "ack"; }
};

struct CollectedExtensions {
    std::string mask;                              // "*.A;*.B" (last ";" dropped)
    std::vector<std::vector<std::string>> modules; // upper-case extensions each module plays
};
// The mask text and each module's list: a single extension already in the
// mask is skipped for a later module, so the first module in order plays it.
[[nodiscard]] CollectedExtensions CollectExtensions(const std::vector<ModuleExtensions>& modules);
// The same walk, adding each upper-case extension whose mask was new to list.
void AddExtensions(const std::vector<ModuleExtensions>& modules, std::vector<std::string>& list);
// "description|*.a;*.b|" per pair with at least one new mask ("ack" modules
// give the MPEG audio entry).
[[nodiscard]] std::string FilesFilter(const std::vector<ModuleExtensions>& modules);

// ---- the Winamp kind's arithmetic
struct StreamInfo {
    int sampleRate = 0; // Hz
    int bitRate = 0;
    int channels = 0;
};
// SetInfo: a rate of 0 or more is stored (times 1000 below 1000), a bit rate
// of 0 or more is stored, stereo v of 0 or more gives v + 1 channels; -1
// leaves a value as it was.
void ApplySetInfo(StreamInfo& info, int bitRate, int sampleRate, int stereo) noexcept;

struct ModuleVolume {
    int volume = 0;           // 0 to 255
    int pan = 0;              // -128 to 128
    std::uint32_t stored = 0; // the kind's stored packed volume
};
// SetVolume (word, packed) of the Winamp kind.
[[nodiscard]] ModuleVolume VolumeForModule(std::uint16_t word, std::uint32_t packed) noexcept;
// An equalizer band value read as a signed byte v: (v + 128) / 4, 0 to 63.
[[nodiscard]] int EqualizerValue(std::uint8_t band) noexcept;

// ---- the visualisation feed
// A spectrum value / 1152 and a waveform sample / 255, truncated, low 8 bits.
[[nodiscard]] std::uint8_t SpectrumByte(std::int32_t value) noexcept;
[[nodiscard]] std::uint8_t WaveformByte(std::int16_t value) noexcept;
// Which of the four rows a tick fills: a module wanting spectrumNch and
// waveformNch rows of a stream of `channels` channels.
struct VisRows {
    bool spectrumLeft, spectrumRight, waveLeft, waveRight;
};
[[nodiscard]] VisRows RowsToFill(int spectrumNch, int waveformNch, int channels) noexcept;

// ---- the DSP work buffer, in 32-bit units: kept when it holds 3 x frames,
// else 3 x frames + 1.
[[nodiscard]] std::size_t DspBufferUnits(std::size_t frames, std::size_t current) noexcept;

// ---- requests of other programs
// Request 202's text: "file,index". Nothing without a comma or for an empty
// text; the index is the leading digits after the comma (0 without any).
struct VisRequest {
    std::string file;
    int module = 0;
};
[[nodiscard]] std::optional<VisRequest> ParseVisRequest(std::string_view text);
// The file of request 202 as a full path: a bare file name lies in visDir.
[[nodiscard]] std::string VisRequestPath(const std::string& file, const std::string& visDir);

// A request's text handed over in a block of `size` bytes: the bytes up to the
// first zero or the block's end, at most maxBytes. Empty for a null block.
[[nodiscard]] std::string TextOfBlock(const void* block, std::size_t size, std::size_t maxBytes);

// ---- streaming plug-ins ("RA", "NS")
// The kind that takes an upper-case extension or a MIME type; empty for none.
[[nodiscard]] std::string StreamKindOf(std::string_view type);
[[nodiscard]] std::string StreamLibraryName(std::string_view kind); // "RAPLUG.DLL"
[[nodiscard]] std::string BufferingText(int percent);
// The host of a status text: after "Contacting ", else after "Connecting ",
// else the whole text.
[[nodiscard]] std::string HostOfStatus(std::string_view status);

} // namespace zul::plugins

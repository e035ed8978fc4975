#include "audio/plugin_rules.h"

#include <algorithm>
#include <cstring>

#include "audio/player_text.h"

namespace zul::plugins {

using zul::audio::UpperAscii;

int TypeIndex(std::string_view type) noexcept {
    for (int i = 0; i < 5; ++i)
        if (type == kPluginTypes[i]) return i;
    return -1;
}

std::string FixTrailingBackslash(std::string path, bool remove) {
    if (path.empty()) return path;
    const bool has = path.back() == '\\';
    if (remove && has) path.pop_back();
    if (!remove && !has) path += '\\';
    return path;
}

std::string FolderOfCommand(std::string_view command) {
    std::string up = UpperAscii(command);
    const auto exe = up.find(".EXE");
    if (exe == std::string::npos) return {};
    up.resize(exe + 1);
    const auto slash = up.rfind('\\');
    if (slash == std::string::npos) return {};
    up.resize(slash);
    if (!up.empty() && up.front() == '"') up.erase(0, 1);
    return up;
}

bool ListedForDeletion(std::string_view list, std::string_view upperName) {
    if (list.empty() || upperName.empty()) return false;
    if (list.substr(0, upperName.size()) == upperName) return true;
    return list.find("," + std::string(upperName)) != std::string_view::npos;
}

std::string CutFromDeletionList(std::string list, std::string_view upperName) {
    const std::string entry = "," + std::string(upperName);
    if (const auto at = list.find(entry); at != std::string::npos) {
        list.erase(at, entry.size());
        return list;
    }
    if (list.compare(0, upperName.size(), upperName) == 0)
        list.erase(0, std::min(list.size(), upperName.size() + 1));
    return list;
}

std::vector<ExtensionPair> ParseFileExtensions(const char* block, std::size_t maxBytes) {
    std::vector<ExtensionPair> pairs;
    if (!block) return pairs;
    std::size_t at = 0;
    auto next = [&](std::string& out) {
        if (at >= maxBytes) return false;
        const char* start = block + at;
        const std::size_t len = strnlen(start, maxBytes - at);
        out.assign(start, len);
        at += len + 1;
        return !out.empty();
    };
    for (;;) {
        ExtensionPair p;
        if (!next(p.extensions)) break;
        (void)next(p.description);
        pairs.push_back(std::move(p));
        if (at >= maxBytes) break;
    }
    return pairs;
}

namespace {

std::vector<std::string> SplitExtensions(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

const char* const kMpegExtensions[] = {"MPG", "MP2", "MP3"};
constexpr char kMpegMasks[] = "*.MPG;*.mp2;*.mp3;";

// The walk of GetSupportedExtensions: calls add(module, extension, maskWasNew)
// for each extension a module lists, in order; returns the mask text.
template <class Add> std::string Walk(const std::vector<ModuleExtensions>& modules, Add add) {
    std::string text;
    for (std::size_t m = 0; m < modules.size(); ++m) {
        const ModuleExtensions& mod = modules[m];
        if (mod.IsMpegAudio()) {
            const bool fresh = text.find("*.MPG") == std::string::npos;
            text += kMpegMasks;
            for (const char* e : kMpegExtensions)
                add(m, std::string(e), fresh);
            continue;
        }
        for (const ExtensionPair& p : mod.pairs) {
            if (p.extensions.find(';') == std::string::npos) {
                const std::string mask = "*." + p.extensions;
                if (text.find(mask) != std::string::npos) continue;
                text += mask + ";";
                add(m, UpperAscii(p.extensions), true);
                continue;
            }
            for (const std::string& e : SplitExtensions(p.extensions)) {
                const std::string mask = "*." + e;
                const bool fresh = text.find(mask) == std::string::npos;
                if (fresh) text += mask + ";";
                add(m, UpperAscii(e), fresh);
            }
        }
    }
    if (!text.empty()) text.pop_back();
    return text;
}

} // namespace

CollectedExtensions CollectExtensions(const std::vector<ModuleExtensions>& modules) {
    CollectedExtensions out;
    out.modules.resize(modules.size());
    out.mask =
        Walk(modules, [&](std::size_t m, std::string e, bool) { out.modules[m].push_back(std::move(e)); });
    return out;
}

void AddExtensions(const std::vector<ModuleExtensions>& modules, std::vector<std::string>& list) {
    (void)Walk(modules, [&](std::size_t, std::string e, bool fresh) {
        if (fresh) list.push_back(std::move(e));
    });
}

std::string FilesFilter(const std::vector<ModuleExtensions>& modules) {
    std::string filter;
    for (const ModuleExtensions& mod : modules) {
        if (mod.IsMpegAudio()) {
            filter += "MPEG Audio Files(*.MPG;*.mp2;*.mp3)|*.MPG;*.mp2;*.mp3|";
            continue;
        }
        for (const ExtensionPair& p : mod.pairs) {
            std::string masks;
            for (const std::string& e : SplitExtensions(p.extensions)) {
                const std::string mask = "*." + e;
                if (filter.find(mask) == std::string::npos && masks.find(mask + ";") == std::string::npos)
                    masks += mask + ";";
            }
            if (masks.empty()) continue;
            filter += p.description + "|" + masks + "|";
            filter.replace(filter.size() - 2, 2, "|");
        }
    }
    return filter;
}

void ApplySetInfo(StreamInfo& info, int bitRate, int sampleRate, int stereo) noexcept {
    if (sampleRate >= 0) info.sampleRate = sampleRate < 1000 ? sampleRate * 1000 : sampleRate;
    if (bitRate >= 0) info.bitRate = bitRate;
    if (stereo >= 0) info.channels = stereo + 1;
}

ModuleVolume VolumeForModule(std::uint16_t word, std::uint32_t packed) noexcept {
    ModuleVolume v;
    if (packed) {
        const int low = static_cast<int>(packed & 0xFFFF), high = static_cast<int>(packed >> 16);
        v.pan = (low - high) / 512;
        v.stored = packed;
        v.volume = std::max(low, high) / 256;
    } else {
        v.pan = 0;
        v.volume = word / 256;
        v.stored = std::uint32_t{word} * 65537u;
    }
    return v;
}

int EqualizerValue(std::uint8_t band) noexcept {
    return (static_cast<std::int8_t>(band) + 128) / 4;
}

std::uint8_t SpectrumByte(std::int32_t value) noexcept {
    return static_cast<std::uint8_t>(value / 1152);
}

std::uint8_t WaveformByte(std::int16_t value) noexcept {
    return static_cast<std::uint8_t>(value / 255);
}

VisRows RowsToFill(int spectrumNch, int waveformNch, int channels) noexcept {
    return {spectrumNch > 0, channels > 1 && spectrumNch > 1, waveformNch > 0,
            channels > 1 && waveformNch > 1};
}

std::size_t DspBufferUnits(std::size_t frames, std::size_t current) noexcept {
    return current >= frames * 3 ? current : frames * 3 + 1;
}

std::optional<VisRequest> ParseVisRequest(std::string_view text) {
    const auto comma = text.find(',');
    if (text.empty() || comma == std::string_view::npos) return std::nullopt;
    VisRequest r;
    r.file.assign(text.substr(0, comma));
    long long n = 0;
    for (std::size_t i = comma + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    }
    r.module = static_cast<int>(n);
    return r;
}

std::string VisRequestPath(const std::string& file, const std::string& visDir) {
    const bool hasDrive = file.size() >= 2 && file[1] == ':';
    const bool hasFolder = file.find_first_of("\\/") != std::string::npos;
    if (hasDrive || hasFolder) return file;
    return FixTrailingBackslash(visDir, true) + "\\" + file;
}

std::string TextOfBlock(const void* block, std::size_t size, std::size_t maxBytes) {
    if (!block) return {};
    const char* p = static_cast<const char*>(block);
    const std::size_t n = std::min(size, maxBytes);
    return std::string(p, strnlen(p, n));
}

std::string StreamKindOf(std::string_view type) {
    static const char* const ra[] = {"SMI", "SMIL", "RAM", "RMM", "RA", "RM", "RMI"};
    static const char* const ns[] = {"AVI",  "MPEG", "MPG", "MPE", "MPV", "1MV", "MP2",
                                     "MPV2", "MP2V", "MPA", "MOV", "QT",  "ASX", "ASF"};
    const std::string up = UpperAscii(type);
    for (const char* e : ra)
        if (up == e) return "RA";
    for (const char* e : ns)
        if (up == e) return "NS";
    std::string lower(type);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "audio/x-pn-realaudio") return "RA";
    if (lower == "video/x-ms-asf") return "NS";
    return {};
}

std::string StreamLibraryName(std::string_view kind) {
    return std::string(kind) + "PLUG.DLL";
}

std::string BufferingText(int percent) {
    return "Buffering  ( " + std::to_string(percent) + "% completed )";
}

std::string HostOfStatus(std::string_view status) {
    for (std::string_view prefix : {std::string_view("Contacting "), std::string_view("Connecting ")}) {
        const auto at = status.find(prefix);
        if (at != std::string_view::npos) return std::string(status.substr(at + prefix.size()));
    }
    return std::string(status);
}

} // namespace zul::plugins

// The WAV files our test plug-ins play: canonical PCM, read from a FILE*.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace testplugin {

struct Wave {
    int rate = 0, channels = 0, bits = 0;
    long dataAt = 0, dataBytes = 0;
};

inline bool ReadHeader(FILE* f, Wave& w) {
    char riff[12];
    if (std::fread(riff, 1, 12, f) != 12 || std::memcmp(riff, "RIFF", 4) || std::memcmp(riff + 8, "WAVE", 4))
        return false;
    for (;;) {
        char id[4];
        std::uint32_t size = 0;
        if (std::fread(id, 1, 4, f) != 4 || std::fread(&size, 4, 1, f) != 1) return false;
        if (!std::memcmp(id, "fmt ", 4)) {
            std::uint8_t fmt[16];
            if (size < 16 || std::fread(fmt, 1, 16, f) != 16) return false;
            w.channels = fmt[2] | fmt[3] << 8;
            w.rate = fmt[4] | fmt[5] << 8 | fmt[6] << 16 | fmt[7] << 24;
            w.bits = fmt[14] | fmt[15] << 8;
            std::fseek(f, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR);
        } else if (!std::memcmp(id, "data", 4)) {
            w.dataAt = std::ftell(f);
            w.dataBytes = static_cast<long>(size);
            return w.bits == 16 && w.channels > 0 && w.rate > 0;
        } else {
            std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR);
        }
    }
}

} // namespace testplugin

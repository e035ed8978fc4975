// A film for the tests: an uncompressed AVI whose frames the system's media
// control interface plays without any codec.
#pragma once

#include "platform/picture/bitmap.h"

#include <cstdint>
#include <string>

namespace zul::site::testing {

namespace avi_detail {
inline void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline std::string Chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    Put32(s, static_cast<std::uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
}

} // namespace avi_detail

// A film of uncompressed 8-bit frames whose every pixel is palette entry 1
// (the colour c), 10 frames a second.
inline std::string MakeAvi(int w, int h, int frames, zul::pic::Rgb c) {
    using namespace avi_detail;
    const int stride = (w + 3) & ~3;
    const std::string frame(static_cast<size_t>(stride * h), '\x01');
    std::string avih;
    for (std::uint32_t v :
         {100000u, static_cast<std::uint32_t>(frame.size() * 10), 0u, 0x10u,
          static_cast<std::uint32_t>(frames), 0u, 1u, static_cast<std::uint32_t>(frame.size()),
          static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 0u, 0u, 0u, 0u})
        Put32(avih, v);
    std::string strh = "vids";
    Put32(strh, 0); // no handler: the frames are plain bitmaps
    Put32(strh, 0);
    Put16(strh, 0);
    Put16(strh, 0);
    for (std::uint32_t v : {0u, 1u, 10u, 0u, static_cast<std::uint32_t>(frames),
                            static_cast<std::uint32_t>(frame.size()), 0xFFFFFFFFu, 0u})
        Put32(strh, v);
    for (std::uint16_t v : {std::uint16_t(0), std::uint16_t(0), std::uint16_t(w), std::uint16_t(h)})
        Put16(strh, v);
    std::string strf;
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)})
        Put32(strf, v);
    Put16(strf, 1);
    Put16(strf, 8);
    for (std::uint32_t v : {0u, static_cast<std::uint32_t>(frame.size()), 0u, 0u, 2u, 2u})
        Put32(strf, v);
    Put32(strf, 0);                                                            // entry 0: black
    Put32(strf, (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b); // entry 1
    std::string strl = "strl" + Chunk("strh", strh) + Chunk("strf", strf);
    std::string hdrl = "hdrl" + Chunk("avih", avih) + Chunk("LIST", strl);
    std::string movi = "movi", idx;
    for (int i = 0; i < frames; ++i) {
        Put32(idx, 0x62643030); // "00db"
        Put32(idx, 0x10);
        Put32(idx, static_cast<std::uint32_t>(movi.size()));
        Put32(idx, static_cast<std::uint32_t>(frame.size()));
        movi += Chunk("00db", frame);
    }
    std::string body = "AVI " + Chunk("LIST", hdrl) + Chunk("LIST", movi) + Chunk("idx1", idx);
    return Chunk("RIFF", body);
}

} // namespace zul::site::testing

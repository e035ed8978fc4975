// Tests' own .zip writer: archives made in memory, entry by entry, stored or
// deflated, with any name (also names an archive should never hold), so that
// the tests of the readers and of the programs that unpack need no fixture
// files.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/unzip32/zip_archive.h"

namespace zul::zip::testing {

class ZipWriter {
  public:
    // deflate: the entry is stored deflated (method 8), else as it is.
    ZipWriter& Add(const std::string& name, const std::string& content, bool deflate = true) {
        std::string packed = content;
        if (deflate) packed = Deflate(content);
        const std::uint32_t crc =
            Crc32({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
        const auto offset = static_cast<std::uint32_t>(body_.size());
        const std::uint16_t method = deflate ? 8 : 0;
        Put32(body_, 0x04034b50);
        Put16(body_, 20);
        Put16(body_, 0);
        Put16(body_, method);
        Put32(body_, 0); // time and date
        Put32(body_, crc);
        Put32(body_, static_cast<std::uint32_t>(packed.size()));
        Put32(body_, static_cast<std::uint32_t>(content.size()));
        Put16(body_, static_cast<std::uint16_t>(name.size()));
        Put16(body_, 0);
        body_ += name;
        body_ += packed;

        Put32(central_, 0x02014b50);
        Put16(central_, 20);
        Put16(central_, 20);
        Put16(central_, 0);
        Put16(central_, method);
        Put32(central_, 0);
        Put32(central_, crc);
        Put32(central_, static_cast<std::uint32_t>(packed.size()));
        Put32(central_, static_cast<std::uint32_t>(content.size()));
        Put16(central_, static_cast<std::uint16_t>(name.size()));
        Put32(central_, 0); // extra and comment lengths
        Put32(central_, 0); // disk, internal attributes
        Put32(central_, 0); // external attributes
        Put32(central_, offset);
        central_ += name;
        ++count_;
        return *this;
    }

    [[nodiscard]] std::string Bytes() const {
        std::string out = body_ + central_;
        Put32(out, 0x06054b50);
        Put32(out, 0);
        Put16(out, count_);
        Put16(out, count_);
        Put32(out, static_cast<std::uint32_t>(central_.size()));
        Put32(out, static_cast<std::uint32_t>(body_.size()));
        Put16(out, 0);
        return out;
    }

    static std::string Deflate(const std::string& in) {
        z_stream s{};
        deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&s, static_cast<uLong>(in.size())) + 16, '\0');
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        s.avail_in = static_cast<uInt>(in.size());
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = static_cast<uInt>(out.size());
        deflate(&s, Z_FINISH);
        out.resize(s.total_out);
        deflateEnd(&s);
        return out;
    }

  private:
    static void Put16(std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void Put32(std::string& s, std::uint32_t v) {
        Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
        Put16(s, static_cast<std::uint16_t>(v >> 16));
    }

    std::string body_, central_;
    std::uint16_t count_ = 0;
};

} // namespace zul::zip::testing

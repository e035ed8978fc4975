#include "platform/picture/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace zul::pic {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return; it
// jumps back to the setjmp in the calling function. The functions that call
// setjmp keep no objects with destructors alive across the jump.
struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void NoOutput(j_common_ptr) {}

// Warnings (corrupt data that libjpeg can step over) are fatal: a picture that
// decodes only partly is refused at load.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ErrorExit(cinfo);
}

// A progressive file may hold any number of scans, and each one passes over
// the whole picture again: a small file of many tiny scans would keep the
// decoder busy for minutes. Encoders write a few dozen at most.
constexpr int kMaxScans = 500;

void LimitScans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= kMaxScans) return;
    auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
    std::strcpy(err->message, "too many JPEG scans");
    std::longjmp(err->jump, 1);
}

void ConvertRow(const jpeg_decompress_struct& cinfo, const std::uint8_t* rowBuf, std::uint8_t* d) {
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
        const std::uint8_t* s = rowBuf + std::size_t(x) * cinfo.output_components;
        if (cinfo.output_components == 1) {
            d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = s[0];
        } else if (cinfo.output_components == 3) {
            d[3 * x] = s[2];
            d[3 * x + 1] = s[1];
            d[3 * x + 2] = s[0];
        } else { // Adobe CMYK is stored inverted
            unsigned k = s[3];
            d[3 * x] = std::uint8_t(s[2] * k / 255);
            d[3 * x + 1] = std::uint8_t(s[1] * k / 255);
            d[3 * x + 2] = std::uint8_t(s[0] * k / 255);
        }
    }
}

bool DecodeInto(jpeg_decompress_struct& cinfo, ErrorMgr& err, jpeg_progress_mgr& progress,
                std::span<const std::uint8_t> data, PixelBudget& budget, std::optional<Bitmap>& out,
                std::uint8_t*& rowBuf) {
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = LimitScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!budget.Take(cinfo.image_width, cinfo.image_height)) {
        std::strcpy(err.message, "picture larger than the picture budget");
        return false;
    }
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : (cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB);
    jpeg_start_decompress(&cinfo);
    rowBuf =
        static_cast<std::uint8_t*>(std::malloc(std::size_t(cinfo.output_width) * cinfo.output_components));
    if (!rowBuf) return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {rowBuf};
        std::int32_t y = std::int32_t(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (!out) out.emplace(std::int32_t(cinfo.output_width), std::int32_t(cinfo.output_height));
        ConvertRow(cinfo, rowBuf, out->Row(y));
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool EncodeInto(jpeg_compress_struct& cinfo, ErrorMgr& err, const Bitmap& bmp, int quality,
                unsigned char*& mem, unsigned long& memSize, std::uint8_t* rowBuf) {
    if (setjmp(err.jump)) return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(bmp.Width());
    cinfo.image_height = JDIMENSION(bmp.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        std::int32_t y = std::int32_t(cinfo.next_scanline);
        for (std::int32_t x = 0; x < bmp.Width(); ++x) {
            Rgb c = bmp.Pixel(x, y);
            rowBuf[3 * x] = c.r;
            rowBuf[3 * x + 1] = c.g;
            rowBuf[3 * x + 2] = c.b;
        }
        JSAMPROW rows[1] = {rowBuf};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

std::optional<Bitmap> DecodeJpeg(std::span<const std::uint8_t> data, std::string* error,
                                 PixelBudget* budget) {
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        if (error) *error = "not a JPEG file";
        return std::nullopt;
    }
    jpeg_decompress_struct cinfo{};
    ErrorMgr err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = NoOutput;
    err.pub.emit_message = EmitMessage;
    jpeg_progress_mgr progress{};
    PixelBudget own;
    std::optional<Bitmap> out;
    std::uint8_t* rowBuf = nullptr;
    bool ok = false;
    try {
        ok = DecodeInto(cinfo, err, progress, data, budget ? *budget : own, out, rowBuf);
    } catch (const std::exception&) {
        std::strcpy(err.message, "out of memory");
    }
    jpeg_destroy_decompress(&cinfo);
    std::free(rowBuf);
    if (!ok) {
        out.reset();
        if (error) *error = err.message[0] ? err.message : "cannot decode JPEG";
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Bitmap& bmp, int quality, std::string* error) {
    if (bmp.Empty()) {
        if (error) *error = "empty bitmap";
        return std::nullopt;
    }
    jpeg_compress_struct cinfo{};
    ErrorMgr err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = NoOutput;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    std::vector<std::uint8_t> row(std::size_t(bmp.Width()) * 3);
    bool ok = EncodeInto(cinfo, err, bmp, quality < 1 ? 1 : (quality > 100 ? 100 : quality), mem, memSize,
                         row.data());
    jpeg_destroy_compress(&cinfo);
    std::optional<std::vector<std::uint8_t>> result;
    if (ok && mem)
        result.emplace(mem, mem + memSize);
    else if (error)
        *error = err.message[0] ? err.message : "cannot encode JPEG";
    std::free(mem);
    return result;
}

} // namespace zul::pic

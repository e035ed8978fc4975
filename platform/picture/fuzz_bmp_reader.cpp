#include <cstddef>
#include <cstdint>

#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> in(data, size);
    // Small budgets: the paths are those of full-size pictures, while a picture
    // of the default budget's size takes longer to fill than a unit may.
    zul::pic::PixelBudget bmpBudget(std::int64_t(1) << 20), pictureBudget(std::int64_t(1) << 20);
    auto r = zul::pic::ReadBmp(in, &bmpBudget);
    if (r.bitmap) {
        // What was read must write and read back to the same pixels.
        auto bytes = zul::pic::WriteBmp(*r.bitmap);
        auto again = zul::pic::ReadBmp(bytes);
        if (!again.bitmap || !(*again.bitmap == *r.bitmap)) __builtin_trap();
    }
    zul::pic::TPicture pic;
    (void)pic.LoadFromBytes(in, nullptr, &pictureBudget);
    return 0;
}

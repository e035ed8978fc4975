// Pose files of any length: a short one is refused and leaves the table as it
// was; a long one is read up to the layout's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "site/figure/figure_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zul::figure;
    auto poses = std::make_unique<PoseFile>();
    std::memset(poses.get(), 0x5A, sizeof(PoseFile));
    const FileError error = ReadPoses({data, size}, *poses);
    if ((error == FileError::None) != (size >= sizeof(PoseFile))) std::abort();
    const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(poses.get());
    if (error == FileError::None ? std::memcmp(raw, data, sizeof(PoseFile)) != 0
                                 : raw[sizeof(PoseFile) - 1] != 0x5A)
        std::abort();
    return 0;
}

// Move files of any content: whatever the reader takes holds only moves whose
// frames are key poses and masks within the 15 x 15 mask.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "site/figure/figure_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zul::figure;
    auto moves = std::make_unique<MoveFile>();
    if (ReadMoves({data, size}, *moves) != FileError::None) return 0;
    for (const MoveRecord& m : moves->moves) {
        if (m.frameCount != 0 &&
            (m.firstFrame < kFirstKeyPose || m.firstFrame + m.frameCount - 1 > kLastKeyPose))
            std::abort();
        if (m.scoreRows < 0 || m.scoreRows > kMaskSide || m.scoreColumns < 0 || m.scoreColumns > kMaskSide ||
            m.trackRows < 0 || m.trackRows > kMaskSide || m.trackColumns < 0 || m.trackColumns > kMaskSide)
            std::abort();
        for (float w : m.successorWeight)
            if (!(w >= 0 && w <= kMaxSuccessorWeight)) std::abort();
    }
    return 0;
}

#include "core/util/pic_effects_win.h"

#include <vector>

#include "core/util/handle_win.h"
#include "core/util/pic_effects.h"

HRGN iSCalcImageRegion(zul::pic::Bitmap& picture, const RECT& rect, HRGN* out) {
    zul::pic::Rect r{rect.left, rect.top, rect.right, rect.bottom};
    std::vector<zul::pic::Rect> runs = zul::pic::WhiteRuns(picture, r);
    HRGN result = CreateRectRgn(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    if (!runs.empty()) {
        // One region from the whole block of runs, subtracted once; when the
        // system refuses a block that large, the runs go one by one.
        std::vector<BYTE> block(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
        auto* data = reinterpret_cast<RGNDATA*>(block.data());
        data->rdh.dwSize = sizeof(RGNDATAHEADER);
        data->rdh.iType = RDH_RECTANGLES;
        data->rdh.nCount = DWORD(runs.size());
        data->rdh.nRgnSize = 0;
        data->rdh.rcBound = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
        auto* rects = reinterpret_cast<RECT*>(data->Buffer);
        for (std::size_t i = 0; i < runs.size(); ++i)
            rects[i] = RECT{runs[i].left, runs[i].top, runs[i].right, runs[i].bottom};
        UniqueRegion white(ExtCreateRegion(nullptr, DWORD(block.size()), data));
        if (white) {
            CombineRgn(result, result, white.get(), RGN_DIFF);
        } else {
            for (const auto& run : runs) {
                UniqueRegion one(CreateRectRgn(run.left, run.top, run.right, run.bottom));
                CombineRgn(result, result, one.get(), RGN_DIFF);
            }
        }
    }
    if (out) *out = result;
    return result;
}

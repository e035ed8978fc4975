#include "site/figure/figure_state.h"

namespace zul::figure {

FigureState& Figure() {
    static FigureState state;
    return state;
}

bool FigureRunning() {
    return !Figure().stopped.load() && !Figure().slotFree.load();
}

} // namespace zul::figure

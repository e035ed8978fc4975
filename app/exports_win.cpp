// Classes ZULPlayer.exe exports to the libraries it loads.
//
// The exported classes live in static libraries, whose objects reach the
// executable only when something in it refers to them; this function is that
// reference. It is never called.
#include "core/util/string_params.h"

namespace zul {

void KeepExportedClasses() {
    TIStringParams params("Keep");
    params.End();
}

} // namespace zul

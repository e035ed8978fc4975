// Classes ZULPlayer.exe exports to the libraries it loads, and the factories
// of the site-control kinds, which the site pages find among its exports.
//
// The exported classes live in static libraries, whose objects reach the
// executable only when something in it refers to them; this function is that
// reference. It is never called.
#include "core/util/string_params.h"
#include "library/atree_list_win.h"
#include "site/controls/control_module_win.h"

namespace zul {

void KeepExportedClasses() {
    TIStringParams params("Keep");
    params.End();
    (void)zul::site::KeepControlFactories();
    (void)zul::library::KeepTreeListFactory();
}

} // namespace zul

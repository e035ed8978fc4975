#include "site/site_report.h"

#include <iostream>

namespace zul::site {

namespace {
ReportFn& Handler() {
    static ReportFn fn;
    return fn;
}
} // namespace

// Main thread only, as the site is.
void SetReportHandler(ReportFn fn) {
    Handler() = std::move(fn);
}

void Report(const std::string& text, const std::string& caption) {
    if (Handler())
        Handler()(text, caption);
    else
        std::cerr << caption << ": " << text << "\n";
}

} // namespace zul::site

// Where the site's portable code reports what the user must see (a damaged
// record, a file that cannot be written): a text and a caption, shown by the
// program as a message box with an OK button. Until a handler is set the
// reports go to stderr.
#pragma once

#include <functional>
#include <string>

namespace zul::site {

using ReportFn = std::function<void(const std::string& text, const std::string& caption)>;
void SetReportHandler(ReportFn fn);
void Report(const std::string& text, const std::string& caption);

// The caption of every report of a damaged SiteDesc.ini.
inline constexpr const char* kCorruptCaption = "Error! Corrupt .\\sitedesc.ini";

} // namespace zul::site

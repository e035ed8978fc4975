// The least of the download manager's preview window that the rest of the
// program calls, under the name it has; replaced when the preview lands.
#pragma once

#include <string>

// Opens a preview window (class "IBrowserPreviewDialog") for the reduced
// command line, registered as kind 3.
void OpenPreviewWindow(const std::string& text);

// Error messages of the picture code (collections, picture groups). The
// application routes them to its message box; by default they go to stderr.
#pragma once

#include <functional>
#include <string>

namespace zul::pic {

using PictureMessageFn = std::function<void(const std::string& text, const std::string& caption)>;
void SetPictureMessageHandler(PictureMessageFn fn);
void ShowPictureMessage(const std::string& text, const std::string& caption);

} // namespace zul::pic

// Memory blocks handed from window to window through messages (a text an
// in-place edit reports, a rectangle a view asks an edit for). The receiver
// frees a block; it frees only blocks this process handed out and still has
// out, so a message from elsewhere carrying some address frees nothing.
#pragma once

#include <cstddef>
#include <string>

namespace zul {

// A malloc'ed copy of the bytes (a text gets its terminating NUL), kept on
// the list of blocks handed out; null when there is no memory.
[[nodiscard]] void* HandOutBlock(const void* data, std::size_t size);
[[nodiscard]] char* HandOutText(const std::string& text);
// Whether the address is a block handed out and not yet taken back.
[[nodiscard]] bool IsHandedOut(const void* block);
// Frees a block handed out (true); anything else is left alone (false).
bool TakeBackBlock(void* block);

} // namespace zul

// The file command's files read through the system's own handles.
#pragma once

#include "server/peer_session.h"

#include <memory>

namespace zulserver {

// The C library's streams are limited in number (about 500 open at once in
// the system's C runtime), fewer than the transfers the server runs at once;
// a handle has no such limit, and a read at an offset needs no seek before it.
[[nodiscard]] std::unique_ptr<peer::FileReader> MakeFileReader();

} // namespace zulserver

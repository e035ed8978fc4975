// Native flavour: no per-user data protection; tests fill Protection() with
// what they need.
#include "net/protected_text.h"

namespace zul::net {

TextProtection PlatformProtection() {
    return {};
}

} // namespace zul::net

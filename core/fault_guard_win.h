// Runs a call so that neither a C++ exception nor a system fault (access
// violation, illegal instruction, division by zero...) leaves it. MinGW has
// no __try; a vectored handler jumps back to the guard instead.
#pragma once

namespace zul {

// True when fn(context) returned normally; false when it threw or faulted.
// Objects on the stack of a call that faulted are not destroyed.
bool RunGuarded(void (*fn)(void* context), void* context) noexcept;

} // namespace zul

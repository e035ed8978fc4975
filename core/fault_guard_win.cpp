#include "core/fault_guard_win.h"

#include <windows.h>

#include <mutex>

namespace zul {
namespace {

// The innermost guard of this thread: where a fault jumps back to.
struct GuardFrame {
    void* jump[5]; // __builtin_setjmp's buffer
    GuardFrame* outer;
};

thread_local GuardFrame* innermost = nullptr;

bool IsRecoverableFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
        return true;
    default:
        // C++ exceptions, breakpoints, debugger notices and stack
        // overflow (no stack left to recover on) take their normal path.
        return false;
    }
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    GuardFrame* frame = innermost;
    if (!frame || !IsRecoverableFault(info->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
    innermost = frame->outer;
    __builtin_longjmp(frame->jump, 1);
}

void InstallHandler() {
    static std::once_flag once;
    std::call_once(once, [] { ::AddVectoredExceptionHandler(1, OnException); });
}

// Kept apart from the setjmp frame: C++ exceptions end here.
__attribute__((noinline)) bool CallCatching(void (*fn)(void*), void* context) noexcept {
    try {
        fn(context);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

__attribute__((noinline)) bool RunGuarded(void (*fn)(void*), void* context) noexcept {
    InstallHandler();
    GuardFrame frame;
    frame.outer = innermost;
    if (__builtin_setjmp(frame.jump) != 0) {
        // Back from a fault; the handler already unlinked the frame.
        return false;
    }
    innermost = &frame;
    const bool ok = CallCatching(fn, context);
    innermost = frame.outer;
    return ok;
}

} // namespace zul

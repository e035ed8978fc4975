// Calls into foreign modules (the decoder library, plug-ins) that must not take
// the process down with them. A call runs inside a guard that names the
// foreign module's image range; a hardware fault (access violation, illegal
// instruction, integer division by zero, ...) raised by code inside that range
// while the guard is active ends the call as a plain failure instead.
//
// How: one vectored exception handler for the process. Each guarded call pushes
// a frame onto a per-thread chain (a Win32 TLS slot, so the handler never
// allocates) with a __builtin_setjmp jump point. On a fault inside a frame's
// range, the handler rewrites the faulting thread's context to resume in a
// landing function below the faulting stack, which jumps back to the guard.
// Nothing of the foreign call's frames is unwound: the module's state after a
// fault is its own business, the caller only learns that the call failed.
// Faults outside every active guard's range are passed on untouched.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace zul::audio {

// The mapped image of a loaded module; empty for none.
struct ModuleRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;

    [[nodiscard]] bool Empty() const noexcept { return begin >= end; }
    [[nodiscard]] bool Contains(std::uintptr_t address) const noexcept {
        return address >= begin && address < end;
    }
};

// The image range of a loaded module from its PE header; empty for null.
[[nodiscard]] ModuleRange RangeOfModule(HMODULE module) noexcept;

// What ended a guarded call.
struct ForeignFault {
    DWORD code = 0;             // EXCEPTION_ACCESS_VIOLATION, ...
    std::uintptr_t address = 0; // instruction that faulted
};

// Runs fn(context) on the calling thread under a guard for `range`. True when
// fn returned; false when a fault inside the range ended it (the fault in
// *fault when given). fn must not let a C++ exception escape (CallGuarded
// below carries exceptions over). An empty range runs fn unguarded.
[[nodiscard]] bool RunGuarded(const ModuleRange& range, void (*fn)(void*), void* context,
                              ForeignFault* fault = nullptr) noexcept;

// Faults turned into failures since the process started.
[[nodiscard]] std::uint32_t CaughtForeignFaults() noexcept;

// Runs f() under a guard for `range`. A C++ exception thrown by f (from one of
// our own callbacks) is rethrown here, after the guard is gone.
template <class F>
[[nodiscard]] bool CallGuarded(const ModuleRange& range, F&& f, ForeignFault* fault = nullptr) {
    using Fn = std::remove_reference_t<F>;
    struct Context {
        Fn* f;
        std::exception_ptr error;
    } ctx{&f, nullptr};
    const bool ran = RunGuarded(
        range,
        [](void* p) {
            auto* c = static_cast<Context*>(p);
            try {
                (*c->f)();
            } catch (...) {
                c->error = std::current_exception();
            }
        },
        &ctx, fault);
    if (ctx.error) std::rethrow_exception(ctx.error);
    return ran;
}

// Calls a foreign function under a guard: its result, or onFault when a fault
// inside the range ended the call.
template <class R, class... P, class... A>
R CallForeign(const ModuleRange& range, R (*fn)(P...), R onFault, A&&... args) {
    if (!fn) return onFault;
    R result = onFault;
    if (!CallGuarded(range, [&] { result = fn(std::forward<A>(args)...); })) return onFault;
    return result;
}

} // namespace zul::audio

// Tests of the picture readers: the most heap a piece of work held at once,
// measured by the address sanitizer's allocator (every malloc and operator
// new of the process, libjpeg's and giflib's included). Without the sanitizer
// (the Windows flavour) Available() is false and callers fall back to what the
// readers' budget accounted.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUL_ALLOC_PEAK_HOOKS 1
#endif
#endif

#ifdef ZUL_ALLOC_PEAK_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace zul::pic::test {

class AllocationPeak {
  public:
    static constexpr bool Available() {
#ifdef ZUL_ALLOC_PEAK_HOOKS
        return true;
#else
        return false;
#endif
    }

    // Runs work and answers the most bytes it held on the heap at one time,
    // above what was allocated when it started.
    template <class F> static std::size_t Of(F&& work) {
#ifdef ZUL_ALLOC_PEAK_HOOKS
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
            return true;
        }();
        (void)installed;
        const std::size_t base = __sanitizer_get_current_allocated_bytes();
        Peak().store(base);
        Watching().store(true);
        work();
        Watching().store(false);
        return Peak().load() - base;
#else
        work();
        return 0;
#endif
    }

  private:
#ifdef ZUL_ALLOC_PEAK_HOOKS
    static std::atomic<std::size_t>& Peak() {
        static std::atomic<std::size_t> v{0};
        return v;
    }
    static std::atomic<bool>& Watching() {
        static std::atomic<bool> v{false};
        return v;
    }
    static void OnMalloc(const volatile void*, std::size_t) {
        if (!Watching().load(std::memory_order_relaxed)) return;
        const std::size_t now = __sanitizer_get_current_allocated_bytes();
        std::size_t seen = Peak().load(std::memory_order_relaxed);
        while (now > seen && !Peak().compare_exchange_weak(seen, now)) {
        }
    }
    static void OnFree(const volatile void*) {}
#endif
};

} // namespace zul::pic::test

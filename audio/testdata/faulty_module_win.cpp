// A small module that faults on purpose, for the foreign-call guard's tests.
// Plain C entry points, as a foreign plug-in or decoder library would have.
#include <cstdint>

extern "C" {

int fm_add(int a, int b) {
    return a + b;
}

int fm_read_at(const volatile int* p) {
    return *p;
}

void fm_write_at(volatile int* p, int v) {
    *p = v;
}

int fm_divide(volatile int a, volatile int b) {
    return a / b;
}

void fm_trap() {
    __builtin_trap();
}

// Calls back into its caller; 1 + what the callback returned.
int fm_call_back(int (*cb)(int), int v) {
    volatile int r = cb(v);
    return r + 1;
}

// Deep recursion that faults at the bottom: the fault lies many frames below
// the caller.
int fm_deep_fault(int depth, const volatile int* p) {
    volatile char pad[256];
    pad[0] = static_cast<char>(depth);
    if (depth <= 0) return *p + pad[0];
    return fm_deep_fault(depth - 1, p) + 1;
}

} // extern "C"

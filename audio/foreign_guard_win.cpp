#include "audio/foreign_guard_win.h"

#include <atomic>
#include <mutex>

namespace zul::audio {

namespace {

// One guarded call on the thread's chain. The jump buffer is GCC's
// __builtin_setjmp layout (frame pointer, resume address, stack pointer and
// spare words); __builtin_longjmp restores just those and does not unwind.
struct GuardFrame {
    void* jump[5] = {};
    ModuleRange range;
    GuardFrame* outer = nullptr;
    ForeignFault fault;
#if defined(__i386__)
    // Head of the thread's SEH registration chain when the guard started: the
    // foreign frames may have registered handlers on the stack we abandon.
    void* sehHead = nullptr;
#endif
};

DWORD g_tls = TLS_OUT_OF_INDEXES;
std::once_flag g_install;
std::atomic<std::uint32_t> g_caught{0};

GuardFrame* Top() noexcept {
    return static_cast<GuardFrame*>(TlsGetValue(g_tls));
}
void SetTop(GuardFrame* f) noexcept {
    TlsSetValue(g_tls, f);
}

bool IsFault(DWORD code) noexcept {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return true;
    default:
        // A stack overflow is left alone: the stack the landing would run
        // on is the one that just ran out.
        return false;
    }
}

// Runs on the faulting thread, on fresh stack below the faulting frame.
[[noreturn]] void __attribute__((noinline, used)) Landing(GuardFrame* frame) {
    __builtin_longjmp(frame->jump, 1);
}

// Room left between the faulting stack pointer and the landing's frame, so
// that nothing the fault left just below it is overwritten.
constexpr std::uintptr_t kLandingGap = 1024;

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* rec = info->ExceptionRecord;
    if (!rec || !info->ContextRecord || !IsFault(rec->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
    const auto address = reinterpret_cast<std::uintptr_t>(rec->ExceptionAddress);
    for (GuardFrame* f = Top(); f; f = f->outer) {
        if (!f->range.Contains(address)) continue;
        f->fault = ForeignFault{rec->ExceptionCode, address};
        ++g_caught;
        CONTEXT* c = info->ContextRecord;
#if defined(__x86_64__)
        std::uintptr_t sp = (static_cast<std::uintptr_t>(c->Rsp) - kLandingGap) & ~std::uintptr_t{15};
        sp -= 8; // as if Landing had been called: the return slot
        *reinterpret_cast<std::uintptr_t*>(sp) = 0;
        c->Rsp = sp;
        c->Rip = reinterpret_cast<DWORD64>(&Landing);
        c->Rcx = reinterpret_cast<DWORD64>(f);
#elif defined(__i386__)
        std::uintptr_t sp = (static_cast<std::uintptr_t>(c->Esp) - kLandingGap) & ~std::uintptr_t{15};
        sp -= 4;
        *reinterpret_cast<GuardFrame**>(sp) = f; // the argument
        sp -= 4;
        *reinterpret_cast<std::uintptr_t*>(sp) = 0; // the return slot
        c->Esp = static_cast<DWORD>(sp);
        c->Eip = reinterpret_cast<DWORD>(&Landing);
#else
#error "unsupported architecture"
#endif
        c->EFlags &= ~0x400u; // the direction flag, which the ABI wants clear
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

bool Install() noexcept {
    std::call_once(g_install, [] {
        const DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) return;
        // First in line, so that no other handler sees a fault we own.
        if (!AddVectoredExceptionHandler(1, &OnException)) {
            TlsFree(slot);
            return;
        }
        g_tls = slot;
    });
    return g_tls != TLS_OUT_OF_INDEXES;
}

#if defined(__i386__)
void* SehHead() noexcept {
    void* head;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}
void SetSehHead(void* head) noexcept {
    __asm__ volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}
#endif

} // namespace

ModuleRange RangeOfModule(HMODULE module) noexcept {
    if (!module) return {};
    const auto base = reinterpret_cast<const std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return {};
    const auto begin = reinterpret_cast<std::uintptr_t>(base);
    return ModuleRange{begin, begin + nt->OptionalHeader.SizeOfImage};
}

std::uint32_t CaughtForeignFaults() noexcept {
    return g_caught;
}

// Kept out of line and apart from its callers: the jump point must live in a
// frame that stays put for the whole call.
__attribute__((noinline)) bool RunGuarded(const ModuleRange& range, void (*fn)(void*), void* context,
                                          ForeignFault* fault) noexcept {
    if (!fn) return false;
    if (range.Empty() || !Install()) {
        fn(context);
        return true;
    }
    GuardFrame frame;
    frame.range = range;
    frame.outer = Top();
#if defined(__i386__)
    frame.sehHead = SehHead();
#endif
    if (__builtin_setjmp(frame.jump)) {
        // Back from the landing: the foreign frames are gone.
#if defined(__i386__)
        SetSehHead(frame.sehHead);
#endif
        SetTop(frame.outer);
        if (fault) *fault = frame.fault;
        return false;
    }
    SetTop(&frame);
    fn(context);
    SetTop(frame.outer);
    return true;
}

} // namespace zul::audio

// The foreign-call guard against a real module that faults on purpose.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "audio/foreign_guard_win.h"

using zul::audio::CallForeign;
using zul::audio::CallGuarded;
using zul::audio::ForeignFault;
using zul::audio::ModuleRange;
using zul::audio::RangeOfModule;

namespace {

struct FaultyModule {
    HMODULE lib = LoadLibraryA("faulty_module.dll");
    ModuleRange range = RangeOfModule(lib);
    template <class Fn> Fn Get(const char* name) const {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    }
    int (*add)(int, int) = Get<int (*)(int, int)>("fm_add");
    int (*readAt)(const volatile int*) = Get<int (*)(const volatile int*)>("fm_read_at");
    void (*writeAt)(volatile int*, int) = Get<void (*)(volatile int*, int)>("fm_write_at");
    int (*divide)(int, int) = Get<int (*)(int, int)>("fm_divide");
    void (*trap)() = Get<void (*)()>("fm_trap");
    int (*callBack)(int (*)(int), int) = Get<int (*)(int (*)(int), int)>("fm_call_back");
    int (*deepFault)(int, const volatile int*) = Get<int (*)(int, const volatile int*)>("fm_deep_fault");
};

const FaultyModule& Module() {
    static FaultyModule m;
    return m;
}

volatile int* volatile g_null = nullptr;

TEST(ForeignGuard, FaultsInsideTheModuleEndTheCallAsFailures) {
    const FaultyModule& m = Module();
    ASSERT_NE(m.lib, nullptr) << "faulty_module.dll beside the test";
    ASSERT_FALSE(m.range.Empty());
    ASSERT_TRUE(m.add && m.readAt && m.writeAt && m.divide && m.trap && m.callBack && m.deepFault);

    struct Case {
        const char* what;
        void (*call)();
        DWORD code;
    } cases[] = {
        {"read through null", [] { (void)Module().readAt(g_null); }, EXCEPTION_ACCESS_VIOLATION},
        {"write to a low address", [] { Module().writeAt(reinterpret_cast<volatile int*>(0x10), 1); },
         EXCEPTION_ACCESS_VIOLATION},
        {"integer division by zero", [] { (void)Module().divide(7, 0); }, EXCEPTION_INT_DIVIDE_BY_ZERO},
        {"trap instruction", [] { Module().trap(); }, EXCEPTION_ILLEGAL_INSTRUCTION},
        {"fault 200 frames down", [] { (void)Module().deepFault(200, g_null); }, EXCEPTION_ACCESS_VIOLATION},
    };
    for (const auto& c : cases) {
        const std::uint32_t before = zul::audio::CaughtForeignFaults();
        ForeignFault fault;
        EXPECT_FALSE(CallGuarded(m.range, c.call, &fault)) << c.what;
        EXPECT_EQ(fault.code, c.code) << c.what;
        EXPECT_TRUE(m.range.Contains(fault.address)) << c.what;
        EXPECT_EQ(zul::audio::CaughtForeignFaults(), before + 1) << c.what;
    }

    int sum = 0;
    ForeignFault none;
    EXPECT_TRUE(CallGuarded(
        m.range, [&] { sum = m.add(2, 3); }, &none));
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(none.code, 0u);
}

TEST(ForeignGuard, CallForeignGivesTheFallbackAndCarriesOurExceptions) {
    const FaultyModule& m = Module();
    ASSERT_NE(m.lib, nullptr);
    EXPECT_EQ(CallForeign(m.range, m.divide, -1, 12, 4), 3);
    EXPECT_EQ(CallForeign(m.range, m.divide, -1, 12, 0), -1);
    EXPECT_EQ(CallForeign(m.range, static_cast<int (*)(int, int)>(nullptr), -2, 1, 1), -2);
    // An exception of our own code is not a fault: it arrives after the guard.
    EXPECT_THROW((void)CallGuarded(m.range, [] { throw std::runtime_error("ours"); }), std::runtime_error);
    EXPECT_FALSE(CallGuarded(m.range, [&] { (void)m.readAt(g_null); }));
}

// Thousands of faults in a row: each landing gives its stack back, and the
// thread's exception handling still works afterwards.
TEST(ForeignGuard, ThreadKeepsWorkingAfterManyFaults) {
    const FaultyModule& m = Module();
    ASSERT_NE(m.lib, nullptr);
    int failed = 0;
    for (int i = 0; i < 5000; ++i)
        failed += CallGuarded(m.range, [&] { (void)m.deepFault(20, g_null); }) ? 0 : 1;
    EXPECT_EQ(failed, 5000);
    bool caught = false;
    try {
        throw std::runtime_error("still unwinds");
    } catch (const std::runtime_error&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(CallForeign(m.range, m.add, -1, 40, 2), 42);
}

int g_nestedFailures = 0;
int CallbackWithAGuardedFault(int v) {
    if (!CallGuarded(Module().range, [] { (void)Module().readAt(g_null); })) ++g_nestedFailures;
    return v * 2;
}

int FaultingCallback(int) {
    return *g_null;
}

TEST(ForeignGuard, GuardsNestThroughCallbacks) {
    const FaultyModule& m = Module();
    ASSERT_NE(m.lib, nullptr);
    // A fault caught inside a callback leaves the outer foreign call running.
    g_nestedFailures = 0;
    EXPECT_EQ(CallForeign(m.range, m.callBack, -1, &CallbackWithAGuardedFault, 10), 21);
    EXPECT_EQ(g_nestedFailures, 1);

    // A fault in our own callback is not the module's: the module's guard lets
    // it pass; a guard over our own image takes it.
    const ModuleRange self = RangeOfModule(GetModuleHandleA(nullptr));
    bool innerReturned = true;
    ForeignFault fault;
    const bool outer = CallGuarded(
        self, [&] { innerReturned = CallGuarded(m.range, [&] { (void)m.callBack(&FaultingCallback, 1); }); },
        &fault);
    EXPECT_FALSE(outer);
    EXPECT_TRUE(innerReturned); // never assigned: the inner call was abandoned whole
    EXPECT_TRUE(self.Contains(fault.address));
    EXPECT_FALSE(m.range.Contains(fault.address));
    // The abandoned inner guard left nothing behind on the chain.
    EXPECT_FALSE(CallGuarded(m.range, [&] { (void)m.readAt(g_null); }));
}

TEST(ForeignGuard, EachThreadHasItsOwnGuards) {
    const FaultyModule& m = Module();
    ASSERT_NE(m.lib, nullptr);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                if (CallGuarded(m.range, [&] { (void)m.divide(i, 0); })) ++wrong;
                if (CallForeign(m.range, m.add, -1, t, i) != t + i) ++wrong;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

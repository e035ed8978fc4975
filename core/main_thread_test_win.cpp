#include "core/main_thread_win.h"

#include "core/fault_guard_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

struct Probe {
    DWORD ranOn = 0;
    int answer = 0;
};

int RecordThread(void* data) {
    auto* p = static_cast<Probe*>(data);
    p->ranOn = ::GetCurrentThreadId();
    return p->answer;
}

int Throws(void*) {
    throw std::runtime_error("callback failed");
}

int Faults(void* data) {
    volatile int* nowhere = static_cast<int*>(data);
    *nowhere = 1; // data is null: an access violation
    return 99;
}

// Faults while the probe's answer is negative.
int AnswerOrFault(void* data) {
    auto* p = static_cast<Probe*>(data);
    if (p->answer < 0) *static_cast<volatile int*>(nullptr) = 1;
    return p->answer;
}

int WithNode(void* data, TTreeNode* node) {
    return *static_cast<int*>(data) + (node ? 1000 : 0);
}

// Pumps this thread's messages until the worker is done (bounded).
void PumpUntil(const std::atomic<bool>& done) {
    const DWORD start = ::GetTickCount();
    while (!done && ::GetTickCount() - start < 10000) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
}

TEST(MainThreadCalls, WorkerRunsCallbacksOnTheWindowThread) {
    zul::MainThreadCallWindow window;
    const DWORD mainId = ::GetCurrentThreadId();

    Probe probe{0, 42};
    int results[4] = {-1, -1, -1, -1};
    int sendResult = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        TRunVCL1 call(RecordThread, &probe, window.Handle());
        call.BeforeRun();
        sendResult = call.RunInMainThread();
        results[0] = call.GetResult();

        // Throwing and faulting callbacks: the sender returns normally and
        // the result keeps its earlier value (0 for a fresh call, 42 after a run).
        TRunVCL1 throwing(Throws, nullptr, window.Handle());
        throwing.RunInMainThread();
        results[1] = throwing.GetResult();
        TRunVCL1 faulting(Faults, nullptr, window.Handle());
        faulting.RunInMainThread();
        results[2] = faulting.GetResult();

        int base = 5;
        TRunVCL2 withNode(WithNode, &base, window.Handle());
        withNode.SetNode(reinterpret_cast<TTreeNode*>(&base));
        withNode.RunInMainThread();
        results[3] = withNode.GetResult();
        done = true;
        ::PostThreadMessageA(mainId, WM_NULL, 0, 0);
    });
    PumpUntil(done);
    worker.join();

    EXPECT_EQ(probe.ranOn, mainId);
    EXPECT_EQ(sendResult, 1);
    EXPECT_EQ(results[0], 42);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(results[2], 0);
    EXPECT_EQ(results[3], 1005);
}

TEST(MainThreadCalls, FromTheWindowThreadItRunsAtOnce) {
    zul::MainThreadCallWindow window;
    Probe probe{0, 7};
    TRunVCL1 call(RecordThread, &probe, window.Handle());
    call.RunInMainThread();
    EXPECT_EQ(call.GetResult(), 7);
    EXPECT_EQ(probe.ranOn, ::GetCurrentThreadId());

    // A fault in a later run of the same call leaves the earlier result.
    TRunVCL1 again(AnswerOrFault, &probe, window.Handle());
    again.RunInMainThread();
    EXPECT_EQ(again.GetResult(), 7);
    probe.answer = -1;
    again.RunInMainThread();
    EXPECT_EQ(again.GetResult(), 7);
}

TEST(FaultGuard, RecoversAndNests) {
    EXPECT_TRUE(zul::RunGuarded([](void*) {}, nullptr));
    EXPECT_FALSE(zul::RunGuarded([](void* p) { *static_cast<volatile int*>(p) = 1; }, nullptr));
    // An inner guard catches its own fault; the outer call goes on normally.
    bool innerCaught = false;
    EXPECT_TRUE(zul::RunGuarded(
        [](void* c) {
            *static_cast<bool*>(c) =
                !zul::RunGuarded([](void* p) { *static_cast<volatile int*>(p) = 1; }, nullptr);
        },
        &innerCaught));
    EXPECT_TRUE(innerCaught);
    // After recovering, faults outside any guard are no longer ours: a guard
    // still works on the next call.
    EXPECT_FALSE(zul::RunGuarded([](void*) { throw 0; }, nullptr));
}

} // namespace

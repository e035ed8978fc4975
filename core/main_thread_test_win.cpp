#include "core/main_thread_win.h"

#include "core/fault_guard_win.h"
#include "core/posted_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

TEST(PostedCalls, RunOnTheWindowThreadAndFreeTheirRecords) {
    zul::MainThreadCallWindow window;
    const DWORD mainId = ::GetCurrentThreadId();
    auto alive = std::make_shared<int>(0); // each queued call holds a share
    std::vector<DWORD> ranOn;
    std::atomic<int> posted{0};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            const bool ok = zul::PostCall(window.Handle(), [&ranOn, i, keep = alive] {
                ranOn.push_back(::GetCurrentThreadId());
                if (i == 1) throw std::runtime_error("a failing call ends alone");
            });
            if (ok) ++posted;
        }
    });
    worker.join();
    EXPECT_EQ(posted.load(), 3);
    ASSERT_TRUE(zul::testkit::PumpUntil([&] { return ranOn.size() == 3; }, zul::testkit::kStepBound,
                                        "three posted calls"));
    EXPECT_EQ(ranOn, std::vector<DWORD>(3, mainId));
    EXPECT_EQ(alive.use_count(), 1) << "every record was freed after its run";
}

TEST(PostedCalls, ARecordThatCannotBeDeliveredIsFreed) {
    auto alive = std::make_shared<int>(0);
    bool ran = false;
    {
        // No window: the post fails at once.
        EXPECT_FALSE(zul::PostCall(nullptr, [&ran, keep = alive] { ran = true; }));
        EXPECT_EQ(alive.use_count(), 1);
    }
    {
        // Calls still queued when the window goes are freed, never run.
        zul::MainThreadCallWindow window;
        EXPECT_TRUE(zul::PostCall(window.Handle(), [&ran, keep = alive] { ran = true; }));
        EXPECT_TRUE(zul::PostCall(window.Handle(), [&ran, keep = alive] { ran = true; }));
        EXPECT_EQ(alive.use_count(), 3);
    }
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_FALSE(ran);
}

// A quit already posted (the program is ending) is handed out whatever the
// filter: a window that frees its queued calls puts it back for the loop.
TEST(PostedCalls, FreeingQueuedCallsLeavesTheQuitForTheLoop) {
    auto alive = std::make_shared<int>(0);
    {
        zul::MainThreadCallWindow window;
        ::PostQuitMessage(7);
        EXPECT_TRUE(zul::PostCall(window.Handle(), [keep = alive] {}));
    }
    EXPECT_EQ(alive.use_count(), 1) << "the queued call was freed";
    MSG m;
    ASSERT_TRUE(::PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was lost";
    EXPECT_EQ(m.wParam, 7u);
}

constexpr UINT kWmDouble = WM_APP + 7;
using DoubleQuestion = zul::PostedQuestion<int, int>;

LRESULT CALLBACK AnswerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kWmDouble) {
        auto q = zul::TakePosted<DoubleQuestion>(lParam);
        q->reply->Give(q->question * 2);
        return 0;
    }
    return ::DefWindowProcA(window, msg, wParam, lParam);
}

// A worker asks the window's thread and waits with a bound; one that gave up
// leaves a reply the window still answers into.
TEST(PostedCalls, AQuestionIsAnsweredOrOutlivesTheAsker) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = AnswerProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZUL Posted Question Test";
    ::RegisterClassA(&wc);
    UniqueWindow window(::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          wc.hInstance, nullptr));
    ASSERT_TRUE(window);

    std::optional<int> answered;
    std::atomic<bool> done{false};
    std::thread asker([&] {
        answered = zul::AskWindow<int>(window.get(), kWmDouble, 21, std::chrono::seconds(30));
        done = true;
    });
    ASSERT_TRUE(
        zul::testkit::PumpUntil([&] { return done.load(); }, zul::testkit::kStepBound, "the posted call"));
    asker.join();
    EXPECT_EQ(answered, 42);

    // This thread does not pump while the asker waits: it gives up.
    std::optional<int> late = 5;
    std::thread impatient(
        [&] { late = zul::AskWindow<int>(window.get(), kWmDouble, 1, std::chrono::milliseconds(20)); });
    impatient.join();
    EXPECT_FALSE(late.has_value());
    // The question is still queued; answering it now reaches only its own record.
    MSG m;
    ASSERT_TRUE(::PeekMessageA(&m, window.get(), kWmDouble, kWmDouble, PM_REMOVE));
    auto q = zul::TakePosted<DoubleQuestion>(m.lParam);
    std::weak_ptr<zul::PostedReply<int>> reply = q->reply;
    EXPECT_FALSE(reply.expired()) << "the window's share keeps the reply";
    q->reply->Give(2);
    q.reset();
    EXPECT_TRUE(reply.expired());
    EXPECT_FALSE(zul::AskWindow<int>(nullptr, kWmDouble, 1, std::chrono::seconds(30)).has_value())
        << "no window: no wait";
}

} // namespace

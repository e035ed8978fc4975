#include "core/thread_registry_win.h"

#include "core/machine_names.h"
#include "testkit/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Waits in a message loop, as most workers do: ends on WM_QUIT.
class LoopThread : public TIRegThread {
  public:
    LoopThread() : TIRegThread("loop") {}
    ~LoopThread() override {
        Terminate();
        (void)WaitFor(INFINITE);
    }
    std::atomic<bool> ended{false};

  protected:
    void Execute() override {
        MSG msg;
        while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        }
        ended = true;
    }
};

// Loops on its own and tests Terminated.
class PollingThread : public TIRegThread {
  public:
    PollingThread() : TIRegThread("polling") {}
    ~PollingThread() override {
        Terminate();
        (void)WaitFor(INFINITE);
    }
    std::atomic<bool> ended{false};

  protected:
    void Execute() override {
        while (!Terminated())
            ::Sleep(5);
        ended = true;
    }
};

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registry = std::make_unique<TIThreadManager>(false);
        ThreadManager = registry.get();
    }
    void TearDown() override { registry.reset(); }
    std::unique_ptr<TIThreadManager> registry;
};

TEST(ThreadRegistry, ThreadWithoutRegistryIsTerminatedAndTouchesNone) {
    ASSERT_EQ(ThreadManager, nullptr);
    auto t = std::make_unique<PollingThread>();
    EXPECT_TRUE(t->Terminated());
    EXPECT_EQ(t->Name(), "");
    t->Start();
    EXPECT_TRUE(t->WaitFor(5000));
    EXPECT_TRUE(t->ended);

    // Made while a registry lived, deleted after it went: no registry is touched.
    auto registry = std::make_unique<TIThreadManager>(false);
    ThreadManager = registry.get();
    auto survivor = std::make_unique<PollingThread>();
    EXPECT_EQ(survivor->Name(), "polling");
    registry.reset();
    EXPECT_EQ(ThreadManager, nullptr) << "the registry clears the global it was reached by";
    survivor.reset(); // never started: ends without running Execute
}

TEST_F(RegistryTest, AddAndRemove) {
    PollingThread a, b;
    EXPECT_FALSE(a.Terminated());
    EXPECT_EQ(registry->GetThreadCount(), 2);
    // Registering twice gives two entries; one removal takes the first.
    EXPECT_EQ(registry->AddThread(&a), 0);
    EXPECT_EQ(registry->GetThreadCount(), 3);
    registry->RemoveThread(&a);
    EXPECT_EQ(registry->GetThreadCount(), 2);
    // Not listed, or removed again: nothing changes.
    registry->RemoveThread(reinterpret_cast<TIRegThread*>(&registry));
    EXPECT_EQ(registry->GetThreadCount(), 2);

    EXPECT_EQ(registry->AddAPIThread(nullptr, 1234), 0);
    EXPECT_EQ(registry->AddAPIThread(nullptr, 1234), 0);
    registry->RemoveAPIThread(1234);
    EXPECT_EQ(registry->GetAPIThreadCount(), 1);
    registry->RemoveAPIThread(999);
    EXPECT_EQ(registry->GetAPIThreadCount(), 1);
}

struct ClosureTarget {
    std::vector<int> calls;
    void OnStop(int arg) { calls.push_back(arg); }
};

TEST_F(RegistryTest, StopAllThreadsEndsThemTogetherWithoutForce) {
    auto loop = std::make_unique<LoopThread>();
    auto polling = std::make_unique<PollingThread>();
    loop->Start();
    polling->Start();

    // A raw thread with a message loop that deregisters itself at its end.
    struct Raw {
        static DWORD WINAPI Run(void* queueReady) {
            MSG msg;
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // make the queue
            ::SetEvent(static_cast<HANDLE>(queueReady));
            while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
            }
            if (ThreadManager) ThreadManager->RemoveAPIThread(::GetCurrentThreadId());
            return 7;
        }
    };
    DWORD rawId = 0;
    UniqueKernelHandle queueReady(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    UniqueKernelHandle raw(::CreateThread(nullptr, 0, Raw::Run, queueReady.get(), 0, &rawId));
    ASSERT_EQ(::WaitForSingleObject(queueReady.get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    ASSERT_EQ(registry->AddAPIThread(raw.get(), rawId), 0);

    ClosureTarget target;
    ASSERT_EQ(registry->AddShutDownClosure(TShutDownClosure::Of<&ClosureTarget::OnStop>(&target)), 0);

    // The loop thread needs its queue before WM_QUIT can reach it.
    ASSERT_TRUE(
        zul::testkit::WaitUntil([&] { return ::PostThreadMessageA(loop->ThreadID(), WM_NULL, 0, 0) != 0; },
                                zul::testkit::Bound{5000}, "the loop thread's queue"));

    registry->StopAllThreads();
    EXPECT_TRUE(registry->IsStopping());
    EXPECT_EQ(target.calls, std::vector<int>{0});
    EXPECT_TRUE(loop->Terminated());
    EXPECT_TRUE(polling->Terminated());

    // Each ended by itself: its own code ran to the end, exit code intact.
    EXPECT_EQ(::WaitForSingleObject(raw.get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD rawExit = 0;
    ::GetExitCodeThread(raw.get(), &rawExit);
    EXPECT_EQ(rawExit, 7u);
    EXPECT_TRUE(loop->WaitFor(5000));
    EXPECT_TRUE(polling->WaitFor(5000));
    EXPECT_TRUE(loop->ended);
    EXPECT_TRUE(polling->ended);
    EXPECT_EQ(registry->GetAPIThreadCount(), 0);

    // Stopping refuses every addition from now on.
    auto late = std::make_unique<PollingThread>();
    EXPECT_TRUE(late->Terminated());
    EXPECT_EQ(registry->AddAPIThread(nullptr, 1), -1);
    EXPECT_EQ(registry->AddShutDownClosure({}), -1);
    EXPECT_EQ(registry->GetShutDownClosureCount(), 1);

    loop.reset();
    polling.reset();
    EXPECT_EQ(registry->GetThreadCount(), 0) << "deleted threads leave the list";
}

TEST_F(RegistryTest, StopKeepsTheCallersQuitMessage) {
    // A WM_QUIT for the caller's own loop survives the message handling of
    // the wait passes.
    ::PostQuitMessage(3);
    registry->StopAllThreads();
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(RegistryTest, LockHeldElsewhereRefusesAndIsNotReleased) {
    // Another holder (here: a handle of our own on the machine-wide event, under
    // this test's name prefix as the registry makes it).
    UniqueKernelHandle lock(
        ::CreateEventA(nullptr, FALSE, TRUE, zul::MachineName(TIThreadManager::kLockName).c_str()));
    ASSERT_EQ(::WaitForSingleObject(lock.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(registry->AddAPIThread(nullptr, 5), -1); // waits its 15 s bound
    // The failed wait must not have set the event: we still hold the lock.
    EXPECT_EQ(::WaitForSingleObject(lock.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ::SetEvent(lock.get());
    EXPECT_EQ(registry->GetAPIThreadCount(), 0);
}

} // namespace

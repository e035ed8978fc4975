#include "core/main_thread_win.h"

#include "core/fault_guard_win.h"
#include "core/messages.h"
#include "core/posted_win.h"

#include <stdexcept>

int TRunVCLBase::RunInMainThread() {
    Synchronize();
    return 1;
}

void TRunVCLBase::Synchronize() {
    // Blocking on purpose: the caller needs the result. On the target's own
    // thread the system calls the procedure directly.
    ::SendMessageA(target_, WM_ZUL_RUN_IN_MAIN_THREAD, 0, reinterpret_cast<LPARAM>(this));
}

void TRunVCL1::Run() {
    struct Call {
        TRunVCL1* self;
        int value;
    } call{this, 0};
    if (zul::RunGuarded(
            [](void* c) {
                auto* call = static_cast<Call*>(c);
                call->value = call->self->callback_(call->self->data_);
            },
            &call))
        result_ = call.value;
}

void TRunVCL2::Run() {
    struct Call {
        TRunVCL2* self;
        int value;
    } call{this, 0};
    if (zul::RunGuarded(
            [](void* c) {
                auto* call = static_cast<Call*>(c);
                call->value = call->self->callback_(call->self->data_, call->self->node_);
            },
            &call))
        result_ = call.value;
}

namespace zul {

bool PostCall(HWND target, std::function<void()> f) {
    if (!f) return false;
    return PostOwned(target, WM_ZUL_POSTED_CALL, 0, std::make_unique<std::function<void()>>(std::move(f)));
}

bool HandleRunInMainThread(UINT msg, LPARAM lParam) {
    if (msg == WM_ZUL_POSTED_CALL) {
        const std::unique_ptr<std::function<void()>> call = TakePosted<std::function<void()>>(lParam);
        try {
            if (call && *call) (*call)();
        } catch (...) {
            // Nothing crosses a window procedure: the call ends, the window goes on.
        }
        return true;
    }
    if (msg != WM_ZUL_RUN_IN_MAIN_THREAD) return false;
    if (auto* call = reinterpret_cast<TRunVCLBase*>(lParam)) call->Run();
    return true;
}

void DropPostedCalls(HWND window) {
    DropPosted<std::function<void()>>(window, WM_ZUL_POSTED_CALL);
}

namespace {

constexpr char kCallWindowClass[] = "ZUL Main Thread Calls";

LRESULT CALLBACK CallWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HandleRunInMainThread(msg, lParam)) return 0;
    return ::DefWindowProcA(window, msg, wParam, lParam);
}

} // namespace

MainThreadCallWindow::MainThreadCallWindow() {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = CallWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kCallWindowClass;
    ::RegisterClassA(&wc); // a second window finds the class registered already
    window_.reset(
        ::CreateWindowExA(0, kCallWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
    if (!window_) throw std::runtime_error("cannot create the main-thread call window");
}

MainThreadCallWindow::~MainThreadCallWindow() {
    if (window_) DropPostedCalls(window_.get());
}

} // namespace zul

#include "core/main_thread_win.h"

#include "core/fault_guard_win.h"
#include "core/instance_names.h"

#include <stdexcept>

int TRunVCLBase::RunInMainThread() {
    Synchronize();
    return 1;
}

void TRunVCLBase::Synchronize() {
    // Blocking on purpose: the caller needs the result. On the target's own
    // thread the system calls the procedure directly.
    ::SendMessageA(target_, zul::kWmRunInMainThread, 0, reinterpret_cast<LPARAM>(this));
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

bool HandleRunInMainThread(UINT msg, LPARAM lParam) {
    if (msg != kWmRunInMainThread) return false;
    if (auto* call = reinterpret_cast<TRunVCLBase*>(lParam)) call->Run();
    return true;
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

} // namespace zul

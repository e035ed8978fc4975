#include "net/peer_status_win.h"

#include <atomic>

#include "core/status_manager_win.h"
#include "core/undef_progress_win.h"

namespace zul::net {

namespace {
std::atomic<BusyIndicatorResolver> g_resolver{nullptr};
}

void SetBusyIndicatorResolver(BusyIndicatorResolver resolver) {
    g_resolver = resolver;
}

TIUndefProgress* BusyIndicatorOf(TPListTree* tree) {
    const BusyIndicatorResolver r = g_resolver;
    return tree && r ? r(tree) : nullptr;
}

void StatusSlot::Open(TPListTree* tree) {
    Close();
    indicator_ = BusyIndicatorOf(tree);
    if (!indicator_) return;
    indicator_->Start();
    slot_ = indicator_->SetText1("", -1);
}

void StatusSlot::Show(const std::string& text) {
    if (indicator_) indicator_->SetText1(text, slot_);
}

void StatusSlot::Close() {
    if (!indicator_) return;
    indicator_->SetText1("", slot_);
    indicator_->End(slot_);
    indicator_ = nullptr;
    slot_ = -1;
}

void SetStatusValue(const char* name, const std::string& value) {
    if (StatusManager) StatusManager->SetValue(QuorString::istring(name), QuorString::istring(value.c_str()));
}

void SetStatusCode(int code) {
    if (StatusManager) StatusManager->SetStatusCode(code);
}

void ResetStatusCode(int code) {
    if (StatusManager) StatusManager->ResetStatusCode(code);
}

} // namespace zul::net

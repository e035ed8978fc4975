#include "net/peer_status_win.h"

#include "core/undef_progress_win.h"

namespace zul::net {

TIUndefProgress* BusyIndicatorOf(TPListTree* tree) {
    return tree ? Status().BusyIndicatorOf(tree) : nullptr;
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
    Status().SetStatusValue(name, value);
}

void SetStatusCode(int code) {
    Status().SetStatusCode(code);
}

void ResetStatusCode(int code) {
    Status().ResetStatusCode(code);
}

} // namespace zul::net

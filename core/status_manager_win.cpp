#include "core/status_manager_win.h"

#include "core/status_text.h"

#include <string>
#include <vector>

TIStatusManager* StatusManager = nullptr;

TIStatusManager::TIStatusManager() : lock_(zul::CreateNumberedEvent("StatusManager_CanChange")) {
    for (const auto& t : zul::status::kStatusTemplates) {
        auto* s = new StatusCodes;
        s->text = t.text;
        s->code = t.code;
        templates_.Add(s);
    }
}

TIStatusManager::~TIStatusManager() = default;

void TIStatusManager::NotifyLocked(WPARAM what) {
    for (HWND w : windows_)
        PostMessageA(w, WM_ZUL_STATUS_CHANGED, what, 0);
}

void TIStatusManager::SetValue(const QuorString::istring& paramName, int value) {
    SetValue(paramName, QuorString::istring(std::to_string(value).c_str()));
}

void TIStatusManager::SetValue(const QuorString::istring& paramName, const QuorString::istring& value) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    SetString(paramName.c_str(), value.c_str());
    NotifyLocked(kStatusValueChanged);
}

int TIStatusManager::GetValue(const QuorString::istring& paramName, QuorString::istring& value) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return 0;
    char* v = GetString(paramName.c_str());
    value = v ? v : "";
    std::free(v);
    return 1;
}

void TIStatusManager::SetStatusCode(int code) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    if (code == zul::status::kStatusNone) {
        statusMask_ = 0;
        Clear();
    } else {
        statusMask_ |= code;
    }
    NotifyLocked(kStatusCodesChanged);
}

void TIStatusManager::ResetStatusCode(int code) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    statusMask_ &= ~code;
    NotifyLocked(kStatusCodesChanged);
}

QuorString::istring TIStatusManager::GetStatusText(int code) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return QuorString::istring("");
    if (code == zul::status::kStatusNone) code = statusMask_; // none asks for the current mask
    std::vector<zul::status::StatusTemplate> table;
    for (const StatusCodes* t : templates_)
        table.push_back({t->text.c_str(), t->code});
    auto lookup = [this](const std::string& name) -> const char* {
        std::int32_t i = Find(name.c_str());
        if (i < 0) return nullptr;
        const TNamedValue* e = (*this)[i];
        return e->value.GetData() ? e->value.GetData() : "";
    };
    // Code 0 with an empty mask matches no template and gives "".
    return QuorString::istring(zul::status::BuildStatusText(code, table, lookup).c_str());
}

void TIStatusManager::AddHandle(HWND window) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    windows_.Add(window);
}

void TIStatusManager::RemoveHandle(HWND window) {
    zul::EventLock lock(lock_.handle.get());
    if (!lock.Held()) return;
    for (std::int32_t i = 0; i < windows_.GetCount(); ++i) {
        if (windows_[i] == window) {
            windows_.DeleteAt(i);
            return;
        }
    }
}

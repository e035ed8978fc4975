// A message-only window that keeps every URL type answer
// (WM_URL_TYPE_ANSWER) it is sent, and the thread each came on.
#pragma once

#include "browser/browser_messages.h"
#include "browser/url_type.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zul::browser::testing {

struct UrlTypeAnswers {
    std::vector<TSFOURLType> got;
    std::vector<DWORD> threads;
    HWND window = nullptr;

    UrlTypeAnswers() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "UrlTypeAnswers";
        RegisterClassA(&wc); // a second window of the class finds it registered
        window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~UrlTypeAnswers() { DestroyWindow(window); }
    UrlTypeAnswers(const UrlTypeAnswers&) = delete;
    UrlTypeAnswers& operator=(const UrlTypeAnswers&) = delete;

    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        if (msg == WM_URL_TYPE_ANSWER) {
            auto* self = reinterpret_cast<UrlTypeAnswers*>(GetWindowLongPtrA(h, GWLP_USERDATA));
            self->got.push_back(*reinterpret_cast<const TSFOURLType*>(l));
            self->threads.push_back(GetCurrentThreadId());
            return 0;
        }
        return DefWindowProcA(h, msg, w, l);
    }

    [[nodiscard]] const TSFOURLType* For(const std::string& url) const {
        for (const auto& a : got)
            if (a.url == url) return &a;
        return nullptr;
    }
};

} // namespace zul::browser::testing

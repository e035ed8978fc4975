// Our add-on stand-in (WGlean.dll, platform/webgleaner) as the browser tests
// use it: its browser side and what it holds, seen from the test's process
// (the stand-in shares its listeners and information block between every
// process that loads it), and the web view's add-on key that makes the web
// view show it each navigation.
#pragma once

#include "browser/url_catcher.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zul::browser::testing {

// The library loaded in this process; a reference of its own keeps it
// loaded while a catcher lets it go.
struct AddOn {
    HMODULE module = nullptr;
    explicit AddOn(const std::string& path = "WGlean.dll") : module(LoadLibraryA(path.c_str())) {}
    AddOn(const AddOn&) = delete;
    AddOn& operator=(const AddOn&) = delete;
    ~AddOn() {
        if (module) FreeLibrary(module);
    }
    int (*count)() = Fn<int (*)()>("WGListenerCount");
    BOOL (*get)(int, ICListenerRecord*) = Fn<BOOL (*)(int, ICListenerRecord*)>("WGGetListener");
    int (*catchUrl)(const char*, const char*) = Fn<int (*)(const char*, const char*)>("WGCatch");
    int (*inits)() = Fn<int (*)()>("WGInitCount");

    template <class F> F Fn(const char* name) {
        return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    }
    [[nodiscard]] std::vector<ICListenerRecord> Listeners() const {
        std::vector<ICListenerRecord> out(static_cast<std::size_t>(count()));
        for (std::size_t i = 0; i < out.size(); ++i)
            get(static_cast<int>(i), &out[i]);
        return out;
    }
};

// The web view's add-ons are the DLLs its key names (under the user's key);
// the library at the path is one of them while this lives.
inline constexpr char kWebViewAddOnsKey[] = "Software\\ZULPlayer\\WebView\\AddOns";
struct AddOnInWebView {
    explicit AddOnInWebView(const std::string& dll) {
        HKEY key = nullptr;
        if (RegCreateKeyA(HKEY_CURRENT_USER, kWebViewAddOnsKey, &key) == ERROR_SUCCESS) {
            RegSetValueExA(key, "WGlean", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                           static_cast<DWORD>(dll.size() + 1));
            RegCloseKey(key);
        }
    }
    ~AddOnInWebView() { RegDeleteKeyA(HKEY_CURRENT_USER, kWebViewAddOnsKey); }
    AddOnInWebView(const AddOnInWebView&) = delete;
    AddOnInWebView& operator=(const AddOnInWebView&) = delete;
};

} // namespace zul::browser::testing

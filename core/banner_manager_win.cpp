#include "core/banner_manager_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "core/util/ipath.h"
#include "platform/webview/web_url.h"
#include "platform/webview/web_browser_win.h"

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A file address as the path it names, so that it compares with the program
// folder; other addresses as they are.
std::string ComparableAddress(const std::string& url) {
    const auto path = zul::web::FileUrlPath(url);
    return Lower(path && zul::web::UrlScheme(url) == "file" ? *path : url);
}

bool SeamsOn() {
    const char* v = std::getenv("ZUL_TEST_SEAMS");
    return v && std::string(v) == "1";
}

} // namespace

void OpenInDefaultBrowser(const std::string& url) {
    if (SeamsOn()) {
        char log[MAX_PATH]{};
        if (GetEnvironmentVariableA("ZUL_TEST_SHELL_LOG", log, sizeof log) > 0) {
            std::ofstream(log, std::ios::app | std::ios::binary) << url << "\n";
            return;
        }
    }
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

bool TSimplBanner::LoadsInside(const std::string& url) {
    return ComparableAddress(url).find(Lower(ProgramFolder())) != std::string::npos;
}

TSimplBanner::TSimplBanner(vcl::TWinControl* panel)
    : browser_(std::make_unique<zul::web::TCppWebBrowser_V1>(panel)) {
    browser_->OnBeforeNavigate2 = [](zul::web::TCppWebBrowser_V1*, const std::string& url, bool& cancel) {
        if (LoadsInside(url)) return;
        cancel = true;
        OpenInDefaultBrowser(url);
    };
    browser_->SetBounds(0, 0, panel->Width(), panel->Height());
    browser_->Show();
    const std::string path = ProgramFolder() + "\\Data\\" + page_;
    browser_->Navigate(std::wstring(path.begin(), path.end()));
}

TSimplBanner::~TSimplBanner() = default;

// Frees the list only: each window deletes its own banner when it closes.
TiBannerManager::~TiBannerManager() = default;

int TiBannerManager::AddBanner(vcl::TWinControl* panel) {
    auto banner = std::make_unique<TSimplBanner>(panel);
    Add(banner.get());
    (void)banner.release(); // the list owns it now
    return GetCount() - 1;
}

void TiBannerManager::DeleteBanner(int index) {
    TSimplBanner*& slot = (*this)[index]; // throws the int 0 outside the list
    delete slot;
    slot = nullptr;
}

bool TiBannerManager::SetBannerWidth(int index, int /*width*/) const {
    return index >= 0 && index < GetCount();
}

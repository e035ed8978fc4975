#include "core/site_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

zul::SiteAppSettings SiteAppSettings;

namespace zul {

namespace {
bool ParseInt(const std::string& t, int& out) {
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

std::string Text(const SiteAppRead& read, const char* key) {
    std::string v = read(key);
    return v == "??" ? "None" : v;
}

int Number(const SiteAppRead& read, const char* key, int def) {
    int v = def;
    std::string t = read(key);
    if (t == "??" || !ParseInt(t, v)) return def;
    return v;
}

std::string Upper(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Key names the class library writes in its short-cut texts.
int KeyByName(const std::string& name) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (std::isalnum(c)) return c;
        switch (c) {
        case '+':
            return 0xBB;
        case ',':
            return 0xBC;
        case '-':
            return 0xBD;
        case '.':
            return 0xBE;
        case '/':
            return 0xBF;
        case ';':
            return 0xBA;
        case '=':
            return 0xBB;
        case '[':
            return 0xDB;
        case '\\':
            return 0xDC;
        case ']':
            return 0xDD;
        case '\'':
            return 0xDE;
        case '`':
            return 0xC0;
        default:
            return 0;
        }
    }
    std::string u = Upper(name);
    if (u.size() >= 2 && u[0] == 'F') {
        int n = 0;
        if (ParseInt(u.substr(1), n) && n >= 1 && n <= 24) return 0x70 + n - 1;
    }
    static const std::pair<const char*, int> names[] = {
        {"BKSP", 0x08},  {"TAB", 0x09},   {"ENTER", 0x0D}, {"ESC", 0x1B},   {"SPACE", 0x20}, {"PGUP", 0x21},
        {"PGDN", 0x22},  {"END", 0x23},   {"HOME", 0x24},  {"LEFT", 0x25},  {"UP", 0x26},    {"RIGHT", 0x27},
        {"DOWN", 0x28},  {"INS", 0x2D},   {"DEL", 0x2E},   {"NUM 0", 0x60}, {"NUM 1", 0x61}, {"NUM 2", 0x62},
        {"NUM 3", 0x63}, {"NUM 4", 0x64}, {"NUM 5", 0x65}, {"NUM 6", 0x66}, {"NUM 7", 0x67}, {"NUM 8", 0x68},
        {"NUM 9", 0x69}, {"NUM *", 0x6A}, {"NUM +", 0x6B}, {"NUM -", 0x6D}, {"NUM .", 0x6E}, {"NUM /", 0x6F},
    };
    for (const auto& [n, vk] : names)
        if (u == n) return vk;
    return 0;
}
} // namespace

std::uint16_t TextToShortCut(const std::string& text) {
    std::string rest = text;
    std::uint16_t mods = 0;
    while (true) {
        std::string u = Upper(rest);
        if (u.rfind("SHIFT+", 0) == 0 && rest.size() > 6) {
            mods |= kScShift;
            rest.erase(0, 6);
        } else if (u.rfind("CTRL+", 0) == 0 && rest.size() > 5) {
            mods |= kScCtrl;
            rest.erase(0, 5);
        } else if (u.rfind("ALT+", 0) == 0 && rest.size() > 4) {
            mods |= kScAlt;
            rest.erase(0, 4);
        } else
            break;
    }
    int key = KeyByName(rest);
    if (key == 0) return 0;
    return static_cast<std::uint16_t>(mods | key);
}

SiteAppSettings ReadSiteAppSettings(const SiteAppRead& read) {
    SiteAppSettings s;
    s.openMode = Number(read, "OpenMode", 1);
    s.homePageName = Text(read, "HomePageName");
    s.defBackDesktop = Text(read, "DefBackDesktop");
    s.backgroundStyle = static_cast<std::uint8_t>(Number(read, "BackgroundStyle", 0));
    s.backgroundColor = Number(read, "BackgroundColor", 0);
    s.multiplePagesMode = Number(read, "MultiplePagesMode", 0) != 0;
    s.dockingPagesMode = Number(read, "DockingPagesMode", 1) != 0;
    s.snapSize = Number(read, "SnapSize", 10);
    if (s.snapSize > 100) s.snapSize = 100;
    for (size_t i = 0; i < kHotKeyNames.size(); ++i) {
        std::string base = std::string("ShortCut") + kHotKeyNames[i];
        s.localHotKeys[i] = Text(read, (base + "Local").c_str());
        s.globalHotKeys[i] = Text(read, base.c_str());
    }
    auto exec = [&](const char* key, const char* def) {
        std::string t = read(key);
        return TextToShortCut(t == "??" ? def : t);
    };
    s.execPlayerShortCut = exec("ExecPlayerShortCut", "Ctrl+1");
    s.execBrowserShortCut = exec("ExecBrowserShortCut", "Ctrl+2");
    s.execDownloaderShortCut = exec("ExecDownloaderShortCut", "Ctrl+3");
    return s;
}

} // namespace zul

// The browser window's portable rules: the address boxes' history and its
// completion, the URL list's file names, the window state read from and kept
// in the browser settings file, the place of a cloned window, the radio
// channel panel's layout, and the numbers and flags the tabs' settings hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniImage;

namespace zul::browser {

// "http://" or "ftp://" taken off the lower-cased text: the form in which the
// history keeps addresses.
[[nodiscard]] std::string NormalisedHistoryEntry(std::string_view text);

// What the view opens for an address typed into an address box: a text
// without a scheme (as the history keeps its entries) gets "http://", or
// "ftp://" on a pane whose default protocol is FTP. Texts with a scheme of
// their own ("about:blank" and other scheme-only forms too) and local paths
// are kept; surrounding blanks go.
[[nodiscard]] std::string AddressToOpen(std::string_view typed, bool defaultFtp);

// The typed addresses of an address box, oldest first.
class AddressHistory {
  public:
    static constexpr std::size_t kLimit = 200;

    // The first entry of the smallest length (below 1000) that begins with the
    // text, exactly as typed; -1 when none does.
    struct Completion {
        int index = -1;
        std::string entry;
    };
    [[nodiscard]] Completion FindCompletion(std::string_view text) const;

    // Adds the normalised text when no entry equals it, then drops the oldest
    // entry while the history holds the limit or more. True when it was added.
    bool Add(std::string_view text);

    // The section's key names, in file order (a longer list stays as it is
    // until the next addition).
    void Load(const IniImage& file, std::string_view section);
    // Replaces the section with one empty-valued key per entry.
    void Save(IniImage& file, std::string_view section) const;

    [[nodiscard]] const std::vector<std::string>& Entries() const { return entries_; }

  private:
    std::vector<std::string> entries_;
};

// A URL list row: "%20" becomes a blank in the address, the name is what
// follows the last "/" or "\" (one in the first place does not count).
struct UrlListRow {
    std::string name;
    std::string address;
};
[[nodiscard]] UrlListRow MakeUrlListRow(std::string_view address);

// A settings value as a whole decimal number; nothing when it is not one.
[[nodiscard]] std::optional<std::int32_t> SettingNumber(std::string_view text);

// The browser window's [FileOpenForm] state.
struct WindowPlacement {
    bool maximized = false;
    int left = 130, top = 100, width = 540, height = 410;
};
// Reads [FileOpenForm] from the image and fits the bounds to a screen area of
// screenW x screenH (a corner off the area goes to 0, a size above it is cut).
[[nodiscard]] WindowPlacement ReadWindowPlacement(const IniImage& file, int screenW, int screenH);
void WriteWindowPlacement(IniImage& file, const WindowPlacement& placement);

// The left (or top) of a window cloned from one at pos with size: 50 past it
// when that leaves room in the screen's extent, else 50 before it, never below 0.
[[nodiscard]] int ClonedWindowPos(int pos, int size, int screenExtent);

// A proposed size raised to the browser window's least, 400 x 350.
struct Size {
    int width = 0, height = 0;
};
[[nodiscard]] Size BrowserWindowMinSize(Size proposed);

// The radio channel panel's places for a panel of width W: channel button i
// and play button i (i = 0 to 6), the address edit and the Edit button.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
struct ChannelPanelLayout {
    Rect channel[7];
    Rect play[7];
    Rect edit;
    Rect editButton;
};
[[nodiscard]] ChannelPanelLayout LayOutChannelPanel(int width);

// The four source tabs' sections of the settings file, by tab number.
inline constexpr const char* kTabSections[4] = {"LocalSettings", "HTTPSettings", "FTPSettings",
                                                "RadioSettings"};
inline constexpr const char* kFavoriteSections[3] = {"HTTPFavorites", "FTPFavorites", "RadioFavorites"};

// What OpenNewBrowserWindow puts into the settings file while the new window
// is made, and what it puts back afterwards.
struct CloneStartValues {
    int tab = 0;      // 0 Local, 1 HTTP, 2 FTP, 3 Radio
    std::string text; // the folder or address the new window starts at
    int sourceLeft = 0, sourceTop = 0, sourceWidth = 0, sourceHeight = 0;
    int screenW = 0, screenH = 0;
};
// Writes the new window's start values into the image and returns the image's
// values that they replaced (missing ones as their defaults), to be written
// back with RestoreCloneValues.
struct SavedCloneValues {
    std::string state, left, top, tabNumber, startValue;
    int tab = 0;
};
[[nodiscard]] SavedCloneValues PrepareClone(IniImage& file, const CloneStartValues& start);
void RestoreCloneValues(IniImage& file, const SavedCloneValues& saved);

} // namespace zul::browser

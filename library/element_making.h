// How locations become list elements when many are added in one go (files,
// folders, imported playlists): the display name, one element per location
// within the call, names unique within the receiving list, and one write of
// the list at the end instead of one per element.
#pragma once

#include "playlist/plist.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zul::library {

// The marker a location may carry its MIME type behind.
inline constexpr std::string_view kContentTypeMarker = " Content Type: ";

// [OptionsSheet] ReadFileTitles, UnderscoreToSpace and SpaceFrom20, read once per adding call.
struct TitleOptions {
    int readTitles = 0; // 0 none, 1 load when adding, 2 on demand (never at adding time)
    bool underscoreToSpace = false;
    bool spaceFrom20 = false;
};

// The text in capitals (how names and locations are compared without letter case).
[[nodiscard]] std::string UpperCase(std::string_view text);

// One pass from left to right: "[" to "(", "]" to ")", "_" to a blank when
// asked, "%20" to one blank when asked (scanning goes on after the blank).
[[nodiscard]] std::string MapDisplayName(std::string_view name, bool underscoreToSpace, bool spaceFrom20);

// The name an element keeps in the library from a mapped display name: control
// characters dropped, "\" (the library path separator) turned into "-", blanks
// around it trimmed. Nothing when no name is left.
[[nodiscard]] std::optional<std::string> KeepableElementName(std::string_view mapped);

// The location without its " Content Type: " suffix: the key that tells two
// locations of one adding call apart.
[[nodiscard]] std::string LocationKey(std::string_view location);

// The name a location without a title gets: a URL's file name, else the text
// after the last "\".
[[nodiscard]] std::string NameFromLocation(const std::string& key);

// Locations added during one adding call, compared without letter case.
class SeenSet {
  public:
    // true when the key was new (and is now recorded).
    bool Insert(const std::string& key);
    [[nodiscard]] bool Contains(const std::string& key) const;
    [[nodiscard]] std::size_t Size() const { return keys_.size(); }

  private:
    std::set<std::string> keys_; // folded to upper case
};

// Reads a media file's title (the front player's description of the file);
// empty when it has none.
using TitleReader = std::function<std::string(const std::string& location)>;

// What one adding call shares between all lists it fills.
struct AddingCall {
    TitleOptions options;
    TitleReader readTitle;
    SeenSet seen;
    // The playlist files read so far: one named again inside a playlist
    // (itself, or one that leads back to it) is not read a second time.
    SeenSet playlistsRead;
};

// Number of names tried in front of a taken name before the element is refused.
inline constexpr int kUniqueNameTries = 1000;

// The new elements of one receiving list, opened for adding (its element-name
// list is the one names are made unique in). Write() stores the list's names
// and the new elements at once.
class ListBatch {
  public:
    ListBatch(TPList& list, AddingCall& call) : list_(list), call_(call) {}

    // Makes the element of one location: nothing when the location is empty,
    // was added earlier in this call, or no name the library can keep is left.
    // length: milliseconds, 0 none, -1 not given.
    std::optional<TPListElem> Add(const std::string& location, const std::string& title, std::int32_t length);

    [[nodiscard]] const std::vector<TPListElem>& Elements() const { return batch_; }
    // Writes the list's names and the new elements; false when the list could not be saved.
    [[nodiscard]] bool Write();

  private:
    TPList& list_;
    AddingCall& call_;
    std::vector<TPListElem> batch_;
    std::set<std::string> names_; // the list's element names folded to upper case
    bool namesRead_ = false;
};

} // namespace zul::library

// What the playlist library needs from the rest of the program, behind hooks the
// program (or a test) fills: the roots of "#" and "$", the numbered and plain
// message boxes, the shared random index, the data-files setting, the library
// tree's few services, and the peer client of network nodes. A hook left empty
// makes the operation that needs it fail (or stay silent, for messages); none of
// them reports a success it did not have.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TPList;
class TPListTree;

namespace plist {

struct LibraryHooks {
    // Numbered message of ZulMessages.ini (1 loading failed, 3 data folder, 4 copy target, 5..8 special
    // lists).
    std::function<void(int number)> numberedMessage;
    // Plain box with one OK button.
    std::function<void(const std::string& text, const std::string& caption)> messageBox;
    // An index in [0, n).
    std::function<int(int n)> randomIndex;
    // Options.ini [Directories] "Data Files Directory"; empty: read through the options store.
    std::function<std::string()> dataFilesSetting;

    // The library tree (views): whether it has its library root node, build its
    // roots, add a child under the library root node.
    std::function<bool(TPListTree*)> treeHasRoot;
    std::function<void(TPListTree*)> treeInitView;
    std::function<void(TPListTree*, const std::string& name, int image)> treeAddRootChild;

    // Share entries: place or remove the server's Startup shortcut and start the
    // server when it is not running. Empty hooks do nothing.
    std::function<void()> addServerShortcut;
    std::function<bool()> removeServerShortcut;
    std::function<void()> startServerIfIdle;
};

LibraryHooks& Hooks();

// The program folder ("#"), without a trailing "\": the one set here, else the
// one start-up gave stored paths, else the running module's folder (Win32).
[[nodiscard]] std::string ProgramFolder();
void SetProgramFolder(std::string folder);
// The data-files folder ("$"), the setting without a trailing "\".
[[nodiscard]] std::string DataFilesFolder();

// "#..." and "$..." expanded; anything else unchanged.
[[nodiscard]] std::string ExpandPath(std::string_view text);
// A leading program folder (any letter case) replaced by "#".
[[nodiscard]] std::string HashForm(std::string_view path);
// A leading data-files folder replaced by "$", else the "#" form.
[[nodiscard]] std::string DollarForm(std::string_view path);

void NumberedMessage(int number);
void ShowMessageBox(const std::string& text, const std::string& caption);
[[nodiscard]] int RandomIndex(int n);

// The program's default program folder (module folder, upper-cased) where the
// platform has one; empty otherwise.
[[nodiscard]] std::string DefaultProgramFolder();

} // namespace plist

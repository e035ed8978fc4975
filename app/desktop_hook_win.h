// The player's bindings to wallhook.dll, its own hook library in the program
// folder: the three system-wide hooks that put player buttons on other
// programs' captions, installed while the option asks for them; and the type
// lists with which the URL catcher registers the player with the browser
// add-on. Main thread only.
#pragma once

#include <string>
#include <vector>

// Installs the hooks when [OptionsSheet] PlayButtonsAtWindowCaption is "Yes"
// and they are not installed yet. A library that does not load is reported
// with "Can not load wallhook.dll" and nothing else happens.
void LoadDesktopHook();
// Removes the hooks this process installed; nothing when it installed none.
void UnloadDesktopHook();
[[nodiscard]] bool DesktopHookInstalled();

// The front player's content types (the list is cleared first).
void FillPlayerContentTypes(std::vector<std::string>& list);
// The extensions the front player plays from URLs, added to the list.
void FillPlayerStreamExtensions(std::vector<std::string>& list);
// What the catcher leaves to other programs.
void FillCatcherSkippedContentTypes(std::vector<std::string>& list);
void FillCatcherSkippedExtensions(std::vector<std::string>& list);

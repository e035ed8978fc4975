// What the program does with the addresses chosen in a browser window: play
// them through the library's "Last Opened" list, or queue them for download.
#pragma once

#include <string>
#include <vector>

// Opens a new browser window whose choices go to HandleSelectedUrls.
void OpenBrowserWindow();

// Hands the URLs to the library, which plays them through "Last Opened"
// (download false) or downloads them; item i of types, when given, is the
// content type of URL i (empty: none known).
void HandleSelectedUrls(void* sender, const std::vector<std::string>& urls,
                        const std::vector<std::string>* types, bool download, bool keepStructure,
                        bool recurse);

class TPListTreeEdit;
// Gives the library's browser selections their download.
void ConnectBrowserSelections(TPListTreeEdit& edit);

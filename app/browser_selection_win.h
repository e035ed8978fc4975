// What the program does with the addresses chosen in a browser window: play
// them through the library's "Last Opened" list, or queue them for download.
#pragma once

#include <string>
#include <vector>

// Opens a new browser window whose choices go to HandleSelectedUrls.
void OpenBrowserWindow();

// Plays (download false) or downloads the URLs; item i of types, when given,
// is the content type of URL i (empty: none known).
void HandleSelectedUrls(void* sender, const std::vector<std::string>& urls,
                        const std::vector<std::string>* types, bool download, bool keepStructure,
                        bool recurse);

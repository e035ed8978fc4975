// The application switch of a ZULPlayer command line.
#pragma once

#include <string>

// Finds the first of "/*PREVIEW", "/BROWSER", "/DOWNLOADER", "/PLAYER" (tested
// in that order, case-sensitive, anywhere in the text). When one is found the
// text becomes what follows it and its application kind (3, 2, 1, 0) is
// returned; otherwise the text stays as it is and the kind is 0 (the player).
int ParseAppSwitch(std::string& text);

// Start-up of ZULPlayer: is this process the first instance, or does it hand
// its command line to the first one and end?
#pragma once

#include <string>

// The process's command line (the text after the program name), kept by
// CheckStartUp for the back window.
extern std::string CommandLine;
// 2 when this is the first instance and it was started with a command line,
// else 0. The back window counts it down while it takes the start-up file.
extern int HandOverPlayState;

// True when the process goes on as the first instance; false when it must end
// at once (a second instance that handed over, or a start that gave up).
[[nodiscard]] bool CheckStartUp(const std::string& commandLine);

// The start of every ZULPlayer process, before CheckStartUp: the program
// folder and the data-files folder for stored paths.
void InitProcessFolders();

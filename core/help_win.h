// The program's help file (Zul.chm in the program folder) opened at a topic in
// the system's help viewer, shown maximised.
#pragma once

#include <string>

// hh.exe with the file and topic as one quoted argument, so a program folder
// with blanks stays one argument: hh.exe "C:\P\Zul.chm::/About.htm".
[[nodiscard]] std::string HelpCommandLine(const std::string& programFolder, const std::string& topic);
// Starts the viewer for a topic ("::/About.htm"); false when it could not be started.
bool RunHelp(const std::string& topic);

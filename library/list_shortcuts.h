// The list short cuts of ShortCuts.ini in the library folder: [Local] and
// [Global] map a short-cut text ("Ctrl+1") to the library path of a list.
// A key press with Shift, Ctrl or Alt held opens every list whose local short
// cut it is; the global ones are kept and edited but not acted on here.
#pragma once

#include "library/popup_rules.h"

#include <string>
#include <vector>

namespace zul::library {

class ListShortCuts {
  public:
    // file: the full path of ShortCuts.ini.
    explicit ListShortCuts(std::string file) : file_(std::move(file)) {}

    // Writes the short cut's text as the key and the path as its value; false
    // when the file could not be written.
    [[nodiscard]] bool SetShortCut(ShortCut cut, const std::string& listPath, bool global);
    [[nodiscard]] bool DeleteShortCut(ShortCut cut, bool global);
    // The short cut of the first key, in file order, whose value is the path
    // exactly (letter case counts); a key of 0 when none.
    [[nodiscard]] ShortCut FindShortCut(const std::string& listPath, bool global) const;
    // The lists a key press opens, one per matching key in file order; none
    // without Shift, Ctrl or Alt.
    [[nodiscard]] std::vector<std::string> ListsFor(ShortCut pressed, bool global) const;
    [[nodiscard]] const std::string& File() const { return file_; }

  private:
    std::string file_;
};

} // namespace zul::library

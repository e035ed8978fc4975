// The hints of a form's components, read from the program's hints file
// (Data\Hints.ini). A form and each component it owns have a Name; a
// component's hint is the value under the key of its Name in the section of
// its owner's Name. Components may own components of their own, and their
// hints are read the same way, one level further down.
//
// Portable: the Options dialog (preferences_win.*) hands its components over
// as names and sets the hints this finds.
#pragma once

#include <string>
#include <vector>

class TIniFile;

namespace zul::options {

// A component as the hints see it: its Name and the components it owns.
struct HintComponent {
    std::string name;
    std::vector<HintComponent> owned;
};

// One hint found: the owned component (by its owner's and its own Name) and
// the text to show.
struct HintFound {
    std::string owner;
    std::string component;
    std::string text;
};

// Every component of the tree below the root (the root itself has no owner
// to be looked up under) whose key holds a non-empty value, in tree order.
// A missing file, section or key finds nothing, so the designed hints stay.
[[nodiscard]] std::vector<HintFound> ReadHints(const TIniFile& file, const HintComponent& root);

} // namespace zul::options

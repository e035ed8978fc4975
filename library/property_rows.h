// The rows of the property list: what is known about the node the user last
// pointed at, as rows of a property name and a value. The values of a
// library node come from its playlist model object and the list short cuts;
// a link's from what its user's server reports.
#pragma once

#include "library/list_shortcuts.h"

#include <string>
#include <utility>
#include <vector>

class TPList;

namespace zul::library {

inline constexpr const char* kOwnOwner = "My own";

struct PropertyValues {
    std::string name, owner, musicFile, image, info, icon, shortKey;
};

struct UserValues {
    std::string name, email, comment, address;
};

// What the shown node is, as far as the rows go.
enum class PropertyCase { NetworkRoot, OtherRoot, AddLink, Link, Node };

using PropertyRow = std::pair<std::string, std::string>;

// The rows for the case (a link's rows with its user's values, a node's with
// its own; the owner decides the order of a node's rows).
[[nodiscard]] std::vector<PropertyRow> PropertyRows(PropertyCase c, const PropertyValues& node,
                                                    const UserValues& user);

// The owner of a list by its path: the user of a network path, nobody for a
// web or FTP location, else "My own".
[[nodiscard]] std::string OwnerOfPath(const std::string& listPath);

// The values of an opened node (its properties read): owner, name (the last
// part of its path), the short-cut text of its local short cut or "None", and
// its Path, Image, HTML and Icon properties.
[[nodiscard]] PropertyValues ReadNodeProperties(const TPList& list, const ListShortCuts& cuts);

} // namespace zul::library

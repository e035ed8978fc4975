#include "library/property_rows.h"

#include "playlist/plist.h"

namespace zul::library {

std::vector<PropertyRow> PropertyRows(PropertyCase c, const PropertyValues& v, const UserValues& u) {
    switch (c) {
    case PropertyCase::NetworkRoot:
        return {{"Section contains references to network Users", ""}};
    case PropertyCase::OtherRoot:
        return {{"", ""}};
    case PropertyCase::AddLink:
        return {{"Make the references to other network Users", ""}};
    case PropertyCase::Link:
        return {{"Name", u.name}, {"E-Mail", u.email}, {"Comment", u.comment}, {"Address", u.address}};
    case PropertyCase::Node:
        break;
    }
    if (v.owner != kOwnOwner)
        return {{"Owner", v.owner}, {"Music File", v.musicFile}, {"Image", v.image}, {"Info", v.info},
                {"Icon", v.icon},   {"ShortKey", v.shortKey},    {"Name", v.name}};
    return {{"Music File", v.musicFile}, {"Image", v.image}, {"Info", v.info}, {"Icon", v.icon},
            {"ShortKey", v.shortKey},    {"Owner", v.owner}, {"Name", v.name}};
}

std::string OwnerOfPath(const std::string& listPath) {
    if (!IsNetworkPath(listPath)) return kOwnOwner;
    return plist::NetworkPathUser(listPath);
}

PropertyValues ReadNodeProperties(const TPList& list, const ListShortCuts& cuts) {
    PropertyValues v;
    const std::string& path = list.GetPath();
    v.owner = OwnerOfPath(path);
    v.name = plist::LastComponent(path);
    const ShortCut cut = cuts.FindShortCut(path, false);
    v.shortKey = cut.key ? ShortCutToText(cut) : "None";
    v.musicFile = list.Path;
    v.image = list.Image;
    v.info = list.HTML;
    v.icon = list.Icon;
    return v;
}

} // namespace zul::library

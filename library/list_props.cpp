#include "library/list_props.h"

#include "playlist/plist.h"

namespace zul::library {

namespace {

// The model reads a node's own properties (Path, Image, HTML, Icon, AdvProp).
constexpr std::int8_t kModeProperties = 4;

struct RowChoice {
    std::string_view row;
    FocusChoice choice;
};

const RowChoice kRows[] = {
    {"Owner", {0, PropField::Owner}}, {"Name", {0, PropField::Name}}, {"Image", {2, PropField::Image}},
    {"Info", {3, PropField::Info}},   {"Icon", {3, PropField::Icon}},
};

} // namespace

std::optional<FocusChoice> FocusForRow(std::string_view row, bool musicFileEnabled) {
    if (row == "Music File") return musicFileEnabled ? FocusChoice{0, PropField::MusicFile} : FocusChoice{};
    for (const RowChoice& r : kRows)
        if (r.row == row) return r.choice;
    return std::nullopt;
}

std::string ShownListName(const std::string& nodePath) {
    const std::string last = plist::LastComponent(nodePath);
    return last == "Lists" ? kRootListName : last;
}

ListProps ReadListProps(const std::string& nodePath, const ListShortCuts& cuts) {
    ListProps p;
    p.name = ShownListName(nodePath);
    p.localCut = cuts.FindShortCut(nodePath, false);
    p.globalCut = cuts.FindShortCut(nodePath, true);
    TPList node(nodePath, 0, kKindUnclassified, kModeProperties);
    p.kind = node.GetKind();
    if (p.kind == kKindElement) p.musicFile = node.Path;
    p.image = node.Image;
    p.info = node.HTML;
    p.icon = node.Icon;
    p.displayMode = node.AdvProp.PicMode;
    p.color = node.AdvProp.Color;
    p.shared = node.GetSharedListInfo(nodePath, p.password, p.comment, p.passwordLocked) == 1;
    return p;
}

ApplyOutcome ApplyListProps(const std::string& nodePath, const ListProps& shown, const ListProps& edited,
                            ListShortCuts& cuts) {
    ApplyOutcome out{edited.name, nodePath};
    if (edited.name != kRootListName) {
        TPList node(nodePath, 0, kKindUnclassified, kModeProperties);
        TPListElem e;
        e.Name = edited.name;
        e.Path = edited.musicFile;
        e.Image = edited.image;
        e.HTML = edited.info;
        e.Icon = edited.icon;
        // The dialog edits the picture mode and the colour; the rest of the
        // stored advanced properties (a known play length) is kept.
        e.AdvProp = node.AdvProp;
        e.AdvProp.PicMode = edited.displayMode;
        e.AdvProp.Color = edited.color;
        e.ListPath = plist::ParentPath(nodePath);
        node.UpdateFromElement(e, false);
        out.name = e.Name;
        out.path = plist::ParentPath(nodePath) + "\\" + e.Name;
    }

    // A renamed list keeps its short cuts: they name the list by its path.
    const bool moved = out.path != nodePath;
    struct Cut {
        ShortCut before, after;
        bool global;
    } const both[] = {{shown.localCut, edited.localCut, false}, {shown.globalCut, edited.globalCut, true}};
    for (const Cut& c : both) {
        if (c.after == c.before && !moved) continue;
        if (c.before.key != 0 && !cuts.DeleteShortCut(c.before, c.global)) out.shortCutsSaved = false;
        if (c.after.key != 0 && !cuts.SetShortCut(c.after, out.path, c.global)) out.shortCutsSaved = false;
    }

    // An element is shared with its list, never on its own (the dialog
    // disables the choice for one).
    if (shown.kind == kKindElement) return out;
    TPList model;
    if (!edited.shared) {
        out.sharingSaved = model.UnshareList(out.path);
    } else if (shown.passwordLocked && edited.password.empty()) {
        // The stored password cannot be read here, so the field came up
        // empty; sharing again would drop the protection. The share stays
        // as stored.
    } else {
        out.sharingSaved = model.ShareList(out.path, edited.password, edited.comment);
    }
    return out;
}

} // namespace zul::library

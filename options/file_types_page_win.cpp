// The File associations page of the Options dialog (P15): which extensions
// the shell opens with the player, the icon of the player's file types,
// audio CDs, folder context menus and Enqueue as the default action. The
// choices wait for Apply (a step of the Miscellaneous pages' applier), except
// adding and removing advanced types, which are stored at once.
#include "options/preferences_win.h"

#include "audio/audio_player_win.h"
#include "core/message_form_win.h"
#include "core/input_box_win.h"
#include "core/options.h"
#include "core/util/comma_text.h"
#include "core/util/ipath.h"
#include "options/file_types.h"

#include <commctrl.h>

using zul::options::IsPlaylistFileType;

namespace {

constexpr int kMessageBoxError = 80;   // stop sign and OK
constexpr int kMessageBoxConfirm = 84; // warning and Yes/No

// Where Apply puts the associations: the machine's classes, or, for a user
// without the rights to change those, the user's own.
constexpr const char* kScopeMachineText = "File types are set for all users of this computer.";
constexpr const char* kScopeUserText =
    "File types are set for your account only: you have no rights to set them for all users.";

std::vector<std::string> PlayableExtensions() {
    if (GetPreferencesHooks().playableExtensions) return GetPreferencesHooks().playableExtensions();
    std::vector<std::string> list;
    if (AudioPlayer) AudioPlayer->GetSupportedExtensions(list);
    return list;
}

std::vector<std::string> Items(const vcl::TCheckListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Item(i));
    return items;
}

void CheckAll(vcl::TCheckListBox& list, bool on) {
    for (int i = 0; i < list.Count(); ++i)
        list.SetChecked(i, on);
}

} // namespace

void TIPrefRes::MakeFileTypesPage() {
    auto* page = static_cast<TTabbedPagePanel*>(Panel(15));
    vcl::TPanel* standard = page->sheets.at(0).get();
    vcl::TPanel* advanced = page->sheets.at(1).get();

    PageLabel(standard, "&File types", 8, 4);
    Place(clbFileExtensions, standard, 8, 20, 150, 200);
    Place(AssociationsSelectAllButton, standard, 8, 224, 72, 23);
    AssociationsSelectAllButton.SetText("Ch&eck all");
    Place(AssociationsUnselectAllButton, standard, 86, 224, 72, 23);
    AssociationsUnselectAllButton.SetText("&Uncheck all");
    PageLabel(standard, "File type &icon", 172, 4);
    Place(AssociationsLibEdit, standard, 172, 20, 148, 21);
    Place(AssociationsLibBrowseButton, standard, 324, 20, 24, 21);
    AssociationsLibBrowseButton.SetText("...");
    Place(FileIconImage, standard, 172, 46, 40, 40);
    Place(FileIconLeft, standard, 220, 56, 28, 22);
    FileIconLeft.SetText("<");
    Place(FileIconRight, standard, 252, 56, 28, 22);
    FileIconRight.SetText(">");
    Place(AssociationsCDCheckBox, standard, 172, 100, 176, 17);
    AssociationsCDCheckBox.SetText("&Associate with audio CDs");
    Place(AssociationsDirCheckBox, standard, 172, 120, 176, 17);
    AssociationsDirCheckBox.SetText("&Directory context menus");
    Place(EnqueueCheckBox, standard, 172, 140, 176, 17);
    EnqueueCheckBox.SetText("En&queue as default action");
    Place(AssociationsScopeLabel, standard, 172, 166, 176, 56);
    AssociationsScopeLabel.SetAutoSize(false);
    AssociationsScopeLabel.SetWordWrap(true);

    PageLabel(advanced, "&File types", 8, 4);
    Place(clbFileExtensionsEx, advanced, 8, 20, 150, 200);
    Place(AssociationsSelectAllButtonEx, advanced, 8, 224, 72, 23);
    AssociationsSelectAllButtonEx.SetText("Ch&eck all");
    Place(AssociationsUnselectAllButtonEx, advanced, 86, 224, 72, 23);
    AssociationsUnselectAllButtonEx.SetText("&Uncheck all");
    Place(NewFileTypeButon, advanced, 172, 20, 176, 23);
    NewFileTypeButon.SetText("Create &new file type");
    Place(DeleteFileTypeButon, advanced, 172, 48, 176, 23);
    DeleteFileTypeButon.SetText("  Re&move '???' file type  ");
    const char* help[] = {
        "- In this tab use either 'Check all' or 'Uncheck all'        buttons to pick or decline the file "
        "types "
        "associated   with MP3 format, respectively.",
        "- Click 'Create new file type' to add a new file type        into the list of already existing file "
        "types.",
        "- Click 'Remove file type' to decline any of the added    file types at your discretion."};
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_unique<vcl::TLabel>(advanced);
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        const int top[] = {80, 152, 212}, height[] = {70, 56, 50};
        label->SetBounds(172, top[i], 176, height[i]);
        label->SetCaption(help[i]);
        pageControls_.push_back(std::move(label));
    }

    const auto markStandard = Guard([this] { Mark(clbFileExtensionsTag); });
    const auto markAdvanced = Guard([this] { Mark(clbFileExtensionsExTag); });
    clbFileExtensions.onClickCheck = markStandard;
    AssociationsLibEdit.onChange = markStandard;
    AssociationsCDCheckBox.onClick = markStandard;
    AssociationsDirCheckBox.onClick = markStandard;
    EnqueueCheckBox.onClick = markStandard;
    clbFileExtensionsEx.onClickCheck = markAdvanced;
    clbFileExtensionsEx.onClick = Guard([this] { clbFileExtensionsExClick(); });
    const struct {
        vcl::TButton& button;
        vcl::TCheckListBox& list;
        bool on;
        int& tag;
    } checkAll[] = {{AssociationsSelectAllButton, clbFileExtensions, true, clbFileExtensionsTag},
                    {AssociationsUnselectAllButton, clbFileExtensions, false, clbFileExtensionsTag},
                    {AssociationsSelectAllButtonEx, clbFileExtensionsEx, true, clbFileExtensionsExTag},
                    {AssociationsUnselectAllButtonEx, clbFileExtensionsEx, false, clbFileExtensionsExTag}};
    for (const auto& c : checkAll)
        c.button.onClick = Guard([this, &list = c.list, on = c.on, &tag = c.tag] {
            CheckAll(list, on);
            Mark(tag);
        });
    AssociationsLibBrowseButton.onClick = Guard([this] {
        std::string file;
        if (!ChooseIconFile(file)) return;
        AssociationsLibEdit.SetText(file + ",0");
        ShowFileIcon();
        Mark(clbFileExtensionsTag);
    });
    FileIconLeft.onClick = Guard([this] {
        StepIcon(-1, AssociationsLibEdit, FileIconImage, FileIconLeft, FileIconRight);
        Mark(clbFileExtensionsTag);
    });
    FileIconRight.onClick = Guard([this] {
        StepIcon(+1, AssociationsLibEdit, FileIconImage, FileIconLeft, FileIconRight);
        Mark(clbFileExtensionsTag);
    });
    NewFileTypeButon.onClick = Guard([this] { NewFileTypeButonClick(); });
    DeleteFileTypeButon.onClick = Guard([this] { DeleteFileTypeButonClick(); });

    named_.insert(named_.end(), {{"AssPageControl", page},
                                 {"TabSheet1", standard},
                                 {"TabSheet2", advanced},
                                 {"clbFileExtensions", &clbFileExtensions},
                                 {"clbFileExtensionsEx", &clbFileExtensionsEx},
                                 {"AssociationsSelectAllButton", &AssociationsSelectAllButton},
                                 {"AssociationsUnselectAllButton", &AssociationsUnselectAllButton},
                                 {"AssociationsSelectAllButtonEx", &AssociationsSelectAllButtonEx},
                                 {"AssociationsUnselectAllButtonEx", &AssociationsUnselectAllButtonEx},
                                 {"AssociationsLibEdit", &AssociationsLibEdit},
                                 {"AssociationsLibBrowseButton", &AssociationsLibBrowseButton},
                                 {"FileIconImage", &FileIconImage},
                                 {"FileIconLeft", &FileIconLeft},
                                 {"FileIconRight", &FileIconRight},
                                 {"AssociationsCDCheckBox", &AssociationsCDCheckBox},
                                 {"AssociationsDirCheckBox", &AssociationsDirCheckBox},
                                 {"EnqueueCheckBox", &EnqueueCheckBox},
                                 {"AssociationsScopeLabel", &AssociationsScopeLabel},
                                 {"NewFileTypeButon", &NewFileTypeButon},
                                 {"DeleteFileTypeButon", &DeleteFileTypeButon}});
}

bool TIPrefRes::LoadFileTypesPage() {
    if (Destroying || FileTypesPageLoaded) return true;
    SendMessageA(AssociationsLibEdit.GetHandle(), EM_SETREADONLY, TRUE, 0);
    EnableWindow(DeleteFileTypeButon.GetHandle(), FALSE);
    FillFileTypeLists();
    FileTypesPageLoaded = true;
    return true;
}

void TIPrefRes::FillFileTypeLists() {
    if (Destroying) return;
    // Nothing set here is the user's change.
    const bool wasSwitching = Switching;
    Switching = true;
    const std::vector<std::string> advanced =
        zul::ReadCommaText(TIOption("MiscellaneousSheet", "AdvExts").GetText());
    const std::vector<std::string> standard = zul::options::StandardFileTypes(PlayableExtensions(), advanced);
    clbFileExtensions.Clear();
    fileTypeStates_.clear();
    for (const std::string& e : standard) {
        clbFileExtensions.AddItem(e);
        const bool associated = association_.IsExtensionAssociated(e.c_str());
        clbFileExtensions.SetChecked(clbFileExtensions.Count() - 1, associated);
        fileTypeStates_.push_back(associated);
    }
    clbFileExtensionsEx.Clear();
    for (const std::string& e : advanced) {
        clbFileExtensionsEx.AddItem(e);
        clbFileExtensionsEx.SetChecked(clbFileExtensionsEx.Count() - 1,
                                       association_.IsExtensionAssociated(e.c_str()));
    }
    cdState_ = association_.IsAudioCDAssociated();
    dirState_ = association_.IsFolderAssociated();
    AssociationsCDCheckBox.SetChecked(cdState_);
    AssociationsDirCheckBox.SetChecked(dirState_);
    EnqueueCheckBox.SetChecked(TIOption("MiscellaneousSheet", "Enqueue").GetBool());
    AssociationsLibEdit.SetText(ipath(TIOption("MiscellaneousSheet", "FileIcon").GetText()).str());
    ShowFileIcon();
    AssociationsScopeLabel.SetCaption(association_.Scope() == ClassesScope::Machine ? kScopeMachineText
                                                                                    : kScopeUserText);
    Switching = wasSwitching;
}

void TIPrefRes::ShowFileIcon() {
    const auto [file, index] = zul::options::SplitFileIcon(AssociationsLibEdit.GetText());
    const bool wasSwitching = Switching;
    Switching = true; // putting the file back is no change of the user's
    AssociationsLibEdit.SetText(file);
    Switching = wasSwitching;
    ShowIconOf(file, index, FileIconImage, FileIconLeft, FileIconRight);
}

void TIPrefRes::clbFileExtensionsExClick() {
    int selected = -1;
    for (int i = 0; i < clbFileExtensionsEx.Count(); ++i)
        if (clbFileExtensionsEx.Selected(i)) selected = i;
    if (selected < 0) return;
    DeleteFileTypeButon.SetText("Re&move '" + clbFileExtensionsEx.Item(selected) + "' file type");
    EnableWindow(DeleteFileTypeButon.GetHandle(), TRUE);
}

void TIPrefRes::NewFileTypeButonClick() {
    std::string entry;
    if (ZulInputQuery("New Extension", "Enter New Extension", entry)) {
        const std::size_t first = entry.find_first_not_of(' ');
        if (first == std::string::npos) return; // an empty entry is no request
        // Blanks around the entry would become part of the extension.
        std::string upper = entry.substr(first, entry.find_last_not_of(' ') - first + 1);
        CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
        std::vector<std::string> listed = Items(clbFileExtensions);
        const std::vector<std::string> more = Items(clbFileExtensionsEx);
        listed.insert(listed.end(), more.begin(), more.end());
        if (zul::options::ListsFileType(listed, upper)) {
            MainMessageBox(0, "'" + upper + "' already exist.", "Error!", kMessageBoxError, 0);
        } else {
            clbFileExtensionsEx.AddItem(upper);
            try {
                TIOption("MiscellaneousSheet", "AdvExts")
                    .SetText(zul::WriteCommaText(Items(clbFileExtensionsEx)));
            } catch (const zul::OptionsWriteError&) {
            }
        }
    }
    Mark(clbFileExtensionsExTag);
}

void TIPrefRes::RemoveCheckListItem(vcl::TCheckListBox& list, int index) {
    // The list keeps its check states only while its items stay: rebuild it.
    std::vector<std::pair<std::string, bool>> kept;
    for (int i = 0; i < list.Count(); ++i)
        if (i != index) kept.emplace_back(list.Item(i), list.Checked(i));
    list.Clear();
    for (const auto& [text, checked] : kept) {
        list.AddItem(text);
        list.SetChecked(list.Count() - 1, checked);
    }
}

void TIPrefRes::DeleteFileTypeButonClick() {
    int selected = -1;
    for (int i = 0; i < clbFileExtensionsEx.Count(); ++i)
        if (clbFileExtensionsEx.Selected(i)) selected = i;
    if (selected < 0) return;
    const std::string extension = clbFileExtensionsEx.Item(selected);
    if (MainMessageBox(0, "Are you sure you want to remove " + extension + " association?", "Warning!",
                       kMessageBoxConfirm, 0) != IDYES)
        return;
    RemoveCheckListItem(clbFileExtensionsEx, selected);
    if (association_.IsExtensionAssociated(extension.c_str()))
        (void)association_.RestoreOldExtensionType(extension.c_str());
    try {
        TIOption("MiscellaneousSheet", "AdvExts").SetText(zul::WriteCommaText(Items(clbFileExtensionsEx)));
    } catch (const zul::OptionsWriteError&) {
    }
    EnableWindow(DeleteFileTypeButon.GetHandle(), FALSE);
}

void TIPrefRes::ApplyFileTypes() {
    // 1. The icon of both player types.
    std::string icon = AssociationsLibEdit.GetText();
    if (!icon.empty()) icon = zul::options::StoredFileIcon(icon, FileIconImage.Tag >> 16);
    try {
        TIOption("MiscellaneousSheet", "FileIcon").SetText(icon);
    } catch (const zul::OptionsWriteError&) {
    }
    (void)association_.RegisterMediaFileType(icon.c_str());
    (void)association_.RegisterPlaylistFileType(icon.c_str());
    auto take = [this](const std::string& e, bool playlist) {
        if (association_.IsExtensionAssociated(e.c_str())) return;
        (void)association_.SaveOldExtensionType(e.c_str());
        if (playlist)
            (void)association_.AssociatePlaylistExtension(e.c_str());
        else
            (void)association_.AssociateMediaExtension(e.c_str());
    };
    // 2. The standard items the user turned over.
    if (clbFileExtensionsTag) {
        for (int i = 0; i < clbFileExtensions.Count(); ++i) {
            const bool checked = clbFileExtensions.Checked(i);
            const bool before = static_cast<std::size_t>(i) < fileTypeStates_.size() &&
                                fileTypeStates_[static_cast<std::size_t>(i)];
            if (checked == before) continue;
            const std::string e = clbFileExtensions.Item(i);
            if (!checked)
                (void)association_.RestoreOldExtensionType(e.c_str());
            else
                take(e, IsPlaylistFileType(e));
        }
    }
    // 3. Every advanced item, as a media type.
    if (clbFileExtensionsExTag) {
        for (int i = 0; i < clbFileExtensionsEx.Count(); ++i) {
            const std::string e = clbFileExtensionsEx.Item(i);
            if (!clbFileExtensionsEx.Checked(i)) {
                if (association_.IsExtensionAssociated(e.c_str()))
                    (void)association_.RestoreOldExtensionType(e.c_str());
            } else {
                take(e, false);
            }
        }
        try {
            TIOption("MiscellaneousSheet", "AdvExts")
                .SetText(zul::WriteCommaText(Items(clbFileExtensionsEx)));
        } catch (const zul::OptionsWriteError&) {
        }
    }
    // 4. and 5. Audio CDs and folders.
    const bool cd = AssociationsCDCheckBox.Checked();
    if (cd != cdState_) {
        if (!cd) {
            (void)association_.RestoreOldAudioCDCommand();
        } else if (!association_.IsAudioCDAssociated()) {
            (void)association_.SaveOldAudioCDCommand();
            (void)association_.AssociateAudioCD();
        }
    }
    const bool dir = AssociationsDirCheckBox.Checked();
    if (dir != dirState_) {
        if (!dir) {
            association_.UnassociateFolder();
        } else if (!association_.IsFolderAssociated()) {
            (void)association_.SaveOldFolderVerbs();
            (void)association_.AssociateFolder();
        }
    }
    // 6. and 7.
    try {
        TIOption("MiscellaneousSheet", "Enqueue").SetBool(EnqueueCheckBox.Checked());
    } catch (const zul::OptionsWriteError&) {
    }
    fileTypeStates_.clear();
    for (int i = 0; i < clbFileExtensions.Count(); ++i)
        fileTypeStates_.push_back(clbFileExtensions.Checked(i));
    cdState_ = cd;
    dirState_ = dir;
    clbFileExtensionsTag = clbFileExtensionsExTag = 0;
}

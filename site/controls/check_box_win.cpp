// The check box.
#include "site/controls/simple_kinds_win.h"

#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"
#include "site/site_app_win.h"

#include <algorithm>
#include <cstring>

using zul::site::kinds::RecordRead;

namespace {

// The file system's name of a record's path ("#" and "$" expanded).
std::string Expanded(const std::string& recordPath) {
    return ipath(recordPath).str();
}

bool LoadIfThere(zul::pic::TPicture& picture, const std::string& file) {
    picture.Clear();
    if (file.empty() || file == "None") return false;
    return picture.LoadFromFile(FileSystemPath(file).string());
}

} // namespace

// ---------------------------------------------------------------- TSCheckBox

TSCheckBox::TSCheckBox(TISitePage* page, TIStringParams& params) : TIControl(page, params), face_(this) {
    style_ &= ~WS_BORDER;
    // Visible from the start; its window is made with the control's.
    face_.SetAutoSize(true);
    InitPublishedFields();
    ReadParamsFromString();
}

void TSCheckBox::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("PathCheckedImg", 1, "Checked Image File Path.", &fPathCheckedImg);
    published.Publish("ExtentionCheckedImg", 1, "Checked Image File Extention.", &fExtentionCheckedImg);
    published.Publish("FileNameCheckedImg", 1, "Checked Image File Name.", &fFileNameCheckedImg);
    published.Publish("PathUnCheckedImg", 1, "UnChecked Image File Path.", &fPathUnCheckedImg);
    published.Publish("ExtentionUnCheckedImg", 1, "UnChecked Image File Extention.", &fExtentionUnCheckedImg);
    published.Publish("FileNameUnCheckedImg", 1, "UnChecked Image File Name.", &fFileNameUnCheckedImg);
    published.Publish("CheckBoxState", 0,
                      "Check Box State: This Value Can Be True - Checked or False - UnChecked.",
                      &fCheckBoxState);
}

void TSCheckBox::ReadParamsFromString() {
    zul::site::kinds::CheckBoxRecord r;
    const RecordRead read = zul::site::kinds::ReadCheckBox(custom, r, stateMessages_);
    if (read == RecordRead::Empty) return;
    const std::string checkedFile = Expanded(r.checkedFile), uncheckedFile = Expanded(r.uncheckedFile);
    (void)LoadIfThere(checked_, checkedFile);
    (void)LoadIfThere(unchecked_, uncheckedFile);
    if (read == RecordRead::Damaged) {
        ReportCorruptCustomRecord(*this);
        return;
    }
    const auto c = zul::site::kinds::SplitFile(checkedFile), u = zul::site::kinds::SplitFile(uncheckedFile);
    fPathCheckedImg = c.path;
    fExtentionCheckedImg = c.extension;
    fFileNameCheckedImg = c.name;
    fPathUnCheckedImg = u.path;
    fExtentionUnCheckedImg = u.extension;
    fFileNameUnCheckedImg = u.name;
    fCheckBoxState = r.state;
}

void TSCheckBox::ShowImage() {
    zul::pic::TPicture out;
    page->Background().MakeEffected(fCheckBoxState == 1 ? checked_ : unchecked_, Left(), Top(), out);
    face_.SetPicture(out);
}

void TSCheckBox::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
    ShowImage();
    face_.Invalidate();
}

void TSCheckBox::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_MOUSE_LBTN_CLICKEDONREGION:
        // A check box is its own action: its link page is not followed.
        fCheckBoxState = fCheckBoxState == 1 ? 0 : 1;
        ShowImage();
        face_.Invalidate();
        break;
    case 34: // SM_CHECKBOX_CHANGESTATE
        fCheckBoxState = static_cast<std::int32_t>(currentParam);
        ShowImage();
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

// ---------------------------------------------------------------- factories

extern "C" TIControl* _Create_CheckBox(TISitePage* page, TIStringParams& params) {
    return new TSCheckBox(page, params);
}

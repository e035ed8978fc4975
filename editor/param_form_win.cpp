#include "editor/param_form_win.h"

#include "core/message_form_win.h"
#include "core/util/ipath.h"
#include "editor/site_message_form_win.h"
#include "site/scroll/path_finder_form_win.h"
#include "site/site_control_win.h"
#include "site/site_page_win.h"

#include <commdlg.h>

#include <algorithm>
#include <map>
#include <memory>

using zul::editor::FieldSpec;
using zul::editor::FieldType;

namespace {

constexpr int kColumnWidth = 340;
constexpr int kColumnBottom = 540;

int RowHeight(const FieldSpec& f) {
    switch (f.type) {
    case FieldType::Keep:
        return 0;
    case FieldType::Flag:
        return 22;
    case FieldType::Messages:
        return 28;
    case FieldType::Radio:
        return static_cast<int>(f.items.size()) * 20 + 28;
    case FieldType::Link:
        return 26; // the caption beside its list: the panel's 27 fit the screen

    default:
        return 42;
    }
}

// The radio button a stored value checks, and the value a checked button writes.
int RadioOfValue(const FieldSpec& f, int v) {
    if (f.items.size() == 2) return v == 0 ? 0 : 1; // orientation: 0 horizontal, anything else vertical
    return v == 0 || v == 1 || v == 2 || v == 4 ? v : 3;
}

int ValueOfRadio(const FieldSpec& f, int index) {
    if (f.items.size() == 2) return index == 0 ? 0 : 1;
    return index < 0 ? 0 : index;
}

void Tell(vcl::TForm* owner, const std::string& caption, const std::string& text) {
    TMessageForm box(owner);
    (void)box.ShowText(caption, text, MB_OK | MB_ICONERROR);
}

} // namespace

TCustomParamsForm::TCustomParamsForm(const zul::editor::KindLayout& layout)
    : vcl::TForm(nullptr), layout_(layout) {
    windowClassName = layout.formClass;
    borderStyle = vcl::TBorderStyle::Dialog;
    SetCaption(layout.caption);
    fields_.resize(layout.fields.size());
    int x = 8, y = 8, bottom = 0;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec& spec = layout.fields[i];
        Field& f = fields_[i];
        f.spec = &spec;
        int h = RowHeight(spec);
        if (spec.fromFont) {
            // The font fields share one row: what they hold and the dialog's button.
            h = fontFields_.empty() ? 42 : 0;
            fontFields_.push_back(i);
        } else if (spec.emptyButton) {
            h += 28;
        }
        if (h == 0) continue;
        if (y + h > kColumnBottom) {
            x += kColumnWidth;
            y = 8;
        }
        if (spec.fromFont) {
            parts_.Label("Font", x, y);
            fontEdit_ = &parts_.Edit(x, y + 16, kColumnWidth - 96, true);
            parts_.Button("Font", x + kColumnWidth - 90, y + 15, 74, 23, [this] { PickFont(); });
            y += h;
            bottom = std::max(bottom, y);
            continue;
        }
        switch (spec.type) {
        case FieldType::Flag:
            f.check = &parts_.Check(spec.caption, x, y, kColumnWidth - 16);
            break;
        case FieldType::Messages:
            parts_.Button(spec.caption, x, y, kColumnWidth - 16, 24, [this, i] { EditMessages(fields_[i]); });
            break;
        case FieldType::Radio:
            f.radio = &parts_.Radios(spec.caption, spec.items, x, y, kColumnWidth - 16, h - 6);
            break;
        case FieldType::Path:
            parts_.Label(spec.caption, x, y);
            f.edit = &parts_.Edit(x, y + 16, kColumnWidth - 52);
            parts_.Button("...", x + kColumnWidth - 46, y + 15, 28, 23, [this, i] { PickFile(fields_[i]); });
            if (spec.emptyButton) {
                parts_.Button("Empty", x, y + 44, 74, 23, [this, i] { fields_[i].edit->SetText(""); });
                parts_.Button("Create Thumb Path", x + 80, y + 44, 130, 23, [this] { CreateThumbPath(); });
            }
            break;
        case FieldType::Link:
            parts_.Label(spec.caption, x, y + 3);
            f.combo = &parts_.Combo(x + 136, y, kColumnWidth - 152, spec.editable);
            break;
        case FieldType::Choice:
        case FieldType::PageName:
            parts_.Label(spec.caption, x, y);
            f.combo = &parts_.Combo(x, y + 16, kColumnWidth - 16,
                                    spec.type == FieldType::PageName || spec.editable);
            if (spec.type == FieldType::Choice) f.combo->SetItems(spec.items);
            break;
        default:
            parts_.Label(spec.caption, x, y);
            f.edit = &parts_.Edit(x, y + 16, kColumnWidth - 16);
            break;
        }
        y += h;
        bottom = std::max(bottom, y);
    }
    const int width = x + kColumnWidth;
    vcl::TButton& ok = parts_.Button("Ok", width - 180, bottom + 10, 75, 25, [this] { OnOkClick(); });
    ok.isDefault = true;
    vcl::TButton& cancel = parts_.Button("Cancel", width - 96, bottom + 10, 75, 25, nullptr);
    cancel.isCancel = true;
    cancel.modalResult = 2;
    SetBounds(20, 20, width, bottom + 60);
    SetClientSize(width, bottom + 44);
    HandleNeeded();
}

bool TCustomParamsForm::SetControl(TIControl* control) {
    control_ = control;
    record_.clear();
    const zul::editor::ReadResult read = zul::editor::ReadRecord(layout_, control->custom.Text());
    if (!read.ok()) {
        Tell(nullptr, layout_.caption,
             "The parameters of control " + std::to_string(control->id) + " (" + control->kindName +
                 ") cannot be read: " + read.error + ".\nThe record is left as it stands in SiteDesc.ini.");
        return false;
    }
    std::vector<std::string> links;
    for (int i = 0; control->page && i < control->page->ControlCount(); ++i)
        links.push_back(std::to_string(i) + ": " + control->page->Control(i)->kindName);
    links.emplace_back("None");
    std::vector<std::string> pages;
    if (control->page) {
        control->page->Storage().ResetNextObject();
        for (int n = control->page->GetPagesCount(); n > 0; --n)
            pages.push_back(control->page->GetNextPageName());
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Field& f = fields_[i];
        f.value = read.values[i];
        const std::string& text = f.value.text;
        const int n = zul::editor::LeadingNumber(text);
        if (f.spec->fromFont) continue;
        switch (f.spec->type) {
        case FieldType::Flag:
            f.check->SetChecked(text == "1");
            break;
        case FieldType::Path:
            f.edit->SetText(text.empty() ? text : ipath(text).str());
            break;
        case FieldType::Radio:
            f.radio->SetItemIndex(RadioOfValue(*f.spec, n));
            break;
        case FieldType::Choice:
            f.combo->SetItemIndex(n);
            break;
        case FieldType::Link:
            f.combo->SetItems(links);
            f.combo->SetItemIndex(n);
            break;
        case FieldType::PageName:
            f.combo->SetItems(pages);
            f.combo->SetEditText(text);
            break;
        case FieldType::Messages:
        case FieldType::Keep:
            break;
        default:
            f.edit->SetText(text);
            break;
        }
    }
    ShowFont();
    return true;
}

void TCustomParamsForm::ShowFont() {
    if (fontFields_.size() != 4 || !fontEdit_) return;
    const std::string& name = fields_[fontFields_[0]].value.text;
    const int size = zul::editor::LeadingNumber(fields_[fontFields_[1]].value.text);
    const int style = zul::editor::LeadingNumber(fields_[fontFields_[3]].value.text);
    std::string shown = name + ", " + std::to_string(size);
    if (style & 1) shown += ", bold";
    if (style & 2) shown += ", italic";
    if (style & 4) shown += ", underline";
    fontEdit_->SetText(shown);
}

void TCustomParamsForm::PickFont() {
    if (fontFields_.size() != 4) return;
    std::string& name = fields_[fontFields_[0]].value.text;
    std::string& size = fields_[fontFields_[1]].value.text;
    std::string& colour = fields_[fontFields_[2]].value.text;
    std::string& style = fields_[fontFields_[3]].value.text;
    const int points = std::clamp(zul::editor::LeadingNumber(size), 1, 400);
    const int bits = zul::editor::LeadingNumber(style);
    LOGFONTA lf{};
    HDC dc = GetDC(nullptr);
    lf.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    lf.lfWeight = bits & 1 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (bits & 2) != 0;
    lf.lfUnderline = (bits & 4) != 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, name.c_str(), LF_FACESIZE);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = GetHandle();
    cf.lpLogFont = &lf;
    cf.rgbColors = static_cast<COLORREF>(zul::editor::LeadingNumber(colour)) & 0xFFFFFF;
    cf.nSizeMin = 1;
    cf.nSizeMax = 400;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    if (!ChooseFontA(&cf)) return;
    name = lf.lfFaceName;
    int chosen = cf.iPointSize / 10;
    if (chosen <= 0) {
        dc = GetDC(nullptr);
        chosen = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 72, GetDeviceCaps(dc, LOGPIXELSY));
        ReleaseDC(nullptr, dc);
    }
    size = std::to_string(std::clamp(chosen, 1, 400));
    colour = std::to_string(cf.rgbColors & 0xFFFFFF);
    style =
        std::to_string((lf.lfWeight >= FW_BOLD ? 1 : 0) + (lf.lfItalic ? 2 : 0) + (lf.lfUnderline ? 4 : 0));
    ShowFont();
}

void TCustomParamsForm::CreateThumbPath() {
    // The tracer saves what it traces itself; nothing of it comes into the
    // record.
    TPathFinderForm tracer(this, nullptr);
    (void)tracer.ShowModal();
}

void TCustomParamsForm::PickFile(Field& f) {
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = f.spec->title.c_str();
    ofn.lpstrFilter = f.spec->imageFilter ? "Image files\0*.bmp;*.jpg;*.jpeg\0All files\0*.*\0" : nullptr;
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameA(&ofn)) f.edit->SetText(file);
}

void TCustomParamsForm::EditMessages(Field& f) {
    TSendSiteMessageForm& editor = SendSiteMessageForm();
    editor.SetCaption(f.spec->title);
    editor.SetMessages(control_, &f.value.messages);
    (void)editor.ShowModal();
}

void TCustomParamsForm::OnOkClick() {
    std::vector<zul::editor::FieldValue> values;
    for (Field& f : fields_) {
        zul::editor::FieldValue v;
        switch (f.spec->type) {
        case FieldType::Flag:
            v.text = f.check->Checked() ? "1" : f.spec->optional ? "" : "0";
            break;
        case FieldType::Radio:
            v.text = std::to_string(ValueOfRadio(*f.spec, f.radio->ItemIndex()));
            break;
        case FieldType::Choice:
        case FieldType::Link:
            v.text = std::to_string(f.combo->ItemIndex());
            break;
        case FieldType::PageName:
            v.text = f.combo->Text();
            break;
        case FieldType::Messages:
            v.messages = f.value.messages;
            break;
        case FieldType::Keep:
            v.text = f.value.text;
            break;
        default:
            v.text = f.spec->fromFont ? f.value.text : f.edit->GetText();
            break;
        }
        if (const std::string why = zul::editor::CheckValue(*f.spec, v.text); !why.empty()) {
            Tell(this, layout_.caption, why);
            if (f.edit) f.edit->SetFocus();
            return;
        }
        values.push_back(std::move(v));
    }
    record_ = zul::editor::WriteRecord(layout_, values);
    SetModalResult(1);
}

namespace {
std::map<std::string, std::unique_ptr<TCustomParamsForm>>& Forms() {
    static std::map<std::string, std::unique_ptr<TCustomParamsForm>> forms;
    return forms;
}
} // namespace

void FreeCustomParamsForms() {
    Forms().clear();
}

TCustomParamsForm& CustomParamsForm(const zul::editor::KindLayout& layout) {
    auto& form = Forms()[layout.kindName];
    if (!form) form = std::make_unique<TCustomParamsForm>(layout);
    return *form;
}

bool EditKindParams(TIControl& control) {
    const zul::editor::KindLayout* layout = zul::editor::LayoutOfKind(control.kindName);
    if (!layout) return false;
    TCustomParamsForm& form = CustomParamsForm(*layout);
    if (!form.SetControl(&control)) return false;
    if (form.ShowModal() != 1) return false;
    control.custom = TIStringParams(form.Record());
    return true;
}

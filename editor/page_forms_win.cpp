#include "editor/page_forms_win.h"

#include "core/message_form_win.h"
#include "core/util/combined_region_win.h"
#include "core/util/ipath.h"
#include "core/util/wnd_region_win.h"
#include "editor/form_parts_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <commdlg.h>

#include <memory>

using zul::editor::FormParts;
using zul::editor::TComboList;

namespace {

void Tell(vcl::TForm* owner, const std::string& caption, const std::string& text) {
    TMessageForm box(owner);
    (void)box.ShowText(caption, text, MB_OK | MB_ICONERROR);
}

// ---------------------------------------------------------------- page parameters

class TPageParamForm : public vcl::TForm {
  public:
    TPageParamForm() : vcl::TForm(nullptr) {
        windowClassName = "TPageParamForm";
        borderStyle = vcl::TBorderStyle::Dialog;
        SetCaption("Page Params");
        SetBounds(200, 215, 338, 357);
        SetClientSize(338, 357);
        auto& p = parts_;
        const std::vector<std::string> align = {"Left", "Center", "Right", "FullScreen", "Unchanged"};
        p.Label("Page Window Align X, Y", 8, 6);
        DispPosXComboBox = &p.Combo(8, 22, 100);
        DispPosXComboBox->SetItems(align);
        DispPosYComboBox = &p.Combo(114, 22, 100);
        DispPosYComboBox->SetItems(align);
        p.Label("Shift X:", 8, 50);
        ShiftXEdit = &p.Edit(56, 48, 50);
        p.Label("Shift Y:", 114, 50);
        ShiftYEdit = &p.Edit(162, 48, 50);
        p.Label("Width", 8, 76);
        WidthEdit = &p.Edit(56, 74, 50);
        p.Label("Hieght", 114, 76);
        HeightEdit = &p.Edit(162, 74, 50);
        p.Label("Resolutuion", 222, 6);
        ResolutionComboBox = &p.Combo(222, 22, 108);
        ResolutionComboBox->SetItems({"Unchanged", "320_200", "640_480", "800_600", "1024_768"});
        p.Label("Colore Palette", 222, 50);
        PalleteComboBox = &p.Combo(222, 66, 108);
        PalleteComboBox->SetItems({"Unchanged", "8 bit", "16 bit", "24 bit"});
        p.Label("Caption Text", 8, 102);
        CaptionTextEdit = &p.Edit(8, 118, 322);
        HasCaptionCheckBox = &p.Check("Page Has Caption", 8, 146, 150);
        AllowMoveCheckBox = &p.Check("Allow Page Move", 170, 146, 150);
        AllowResizeCheckBox = &p.Check("Allow Page Resize", 8, 166, 150);
        NewThreadCheckBox = &p.Check("Create New Thread", 170, 166, 150);
        PopupCheckBox = &p.Check("Page is popup", 8, 186, 150);
        PasteParentCheckBox = &p.Check("Paste Parent", 170, 186, 150);
        BackgroundCheckBox = &p.Check("Page has a new background", 8, 212, 300);
        BackgroundFileNameEdit = &p.Edit(8, 232, 290, true);
        p.Button("...", 302, 231, 28, 23, [this] { Pick(*BackgroundFileNameEdit); });
        p.Label("Appear Effects", 8, 260);
        AppearEffectsComboBox = &p.Combo(90, 257, 130);
        AppearEffectsComboBox->SetItems({"Simply", "Transparent", "Imposition", "MaskEffects"});
        p.Label("Effect's Desktop Image Filename", 8, 284);
        EffectBackgroundImageFileNameEdit = &p.Edit(8, 300, 260, true);
        p.Button("...", 272, 299, 28, 23, [this] { Pick(*EffectBackgroundImageFileNameEdit); });
        p.Button("x", 302, 299, 28, 23, [this] { EffectBackgroundImageFileNameEdit->SetText("None"); });
        vcl::TButton& ok = p.Button("Ok", 174, 328, 75, 24, [this] { OnOkClick(); });
        ok.isDefault = true;
        vcl::TButton& cancel = p.Button("Cancel", 255, 328, 75, 24, nullptr);
        cancel.isCancel = true;
        cancel.modalResult = 2;
        HandleNeeded();
    }

    void SetPage(TISitePage* page) {
        page_ = page;
        const auto& c = page->caption;
        DispPosXComboBox->SetItemIndex(c.alignX);
        DispPosYComboBox->SetItemIndex(c.alignY);
        ShiftXEdit->SetText(std::to_string(c.shiftX));
        ShiftYEdit->SetText(std::to_string(c.shiftY));
        WidthEdit->SetText(std::to_string(c.width));
        HeightEdit->SetText(std::to_string(c.height));
        ResolutionComboBox->SetItemIndex(c.resolution);
        PalleteComboBox->SetItemIndex(c.colorDepth);
        CaptionTextEdit->SetText(c.caption);
        HasCaptionCheckBox->SetChecked(c.hasCaption);
        AllowMoveCheckBox->SetChecked(c.allowMove);
        AllowResizeCheckBox->SetChecked(c.allowResize);
        NewThreadCheckBox->SetChecked(c.createNewThread);
        PopupCheckBox->SetChecked(c.popup);
        PasteParentCheckBox->SetChecked(c.pasteParent);
        const TISiteBackgroundImage& bg = page->Background();
        BackgroundCheckBox->SetChecked(bg.hasOwnBackground);
        BackgroundFileNameEdit->SetText(bg.backgroundFile.str());
        AppearEffectsComboBox->SetItemIndex(bg.appearEffect);
        EffectBackgroundImageFileNameEdit->SetText(bg.desktopPictureFile.str());
    }

  private:
    void Pick(vcl::TEdit& edit) {
        char file[MAX_PATH] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = GetHandle();
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = "Select Background Image File";
        ofn.lpstrDefExt = "jpg";
        ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        if (GetOpenFileNameA(&ofn)) edit.SetText(file);
    }

    // The typed numbers must be whole and lie within the screen's reach.
    bool Number(vcl::TEdit& edit, const char* what, int min, int max, std::int32_t& out) {
        const std::string text = edit.GetText();
        const std::int32_t v = zul::editor::LeadingInt(text);
        if (v < min || v > max) {
            Tell(this, "Page Params",
                 std::string(what) + " must lie between " + std::to_string(min) + " and " +
                     std::to_string(max));
            edit.SetFocus();
            return false;
        }
        out = v;
        return true;
    }

    void OnOkClick() {
        zul::site::CaptionRecord c = page_->caption;
        if (!Number(*ShiftXEdit, "Shift X", -32768, 32767, c.shiftX) ||
            !Number(*ShiftYEdit, "Shift Y", -32768, 32767, c.shiftY) ||
            !Number(*WidthEdit, "Width", 0, 32767, c.width) ||
            !Number(*HeightEdit, "Hieght", 0, 32767, c.height))
            return;
        const std::string caption = CaptionTextEdit->GetText();
        for (vcl::TEdit* e : {CaptionTextEdit, BackgroundFileNameEdit, EffectBackgroundImageFileNameEdit})
            if (e->GetText().find_first_of(",{}") != std::string::npos) {
                Tell(this, "Page Params", "The caption and the file names may not hold a comma or a brace.");
                return;
            }
        auto row = [](TComboList* box, int keep) { return box->ItemIndex() < 0 ? keep : box->ItemIndex(); };
        c.alignX = static_cast<std::int8_t>(row(DispPosXComboBox, c.alignX));
        c.alignY = static_cast<std::int8_t>(row(DispPosYComboBox, c.alignY));
        c.resolution = static_cast<std::uint8_t>(row(ResolutionComboBox, c.resolution));
        c.colorDepth = static_cast<std::uint8_t>(row(PalleteComboBox, c.colorDepth));
        c.caption = caption;
        // A caption or a sizing border switched on or off keeps the page's
        // outer place: the stored client geometry moves by the frame's size.
        const bool hasCaption = HasCaptionCheckBox->Checked();
        if (hasCaption != c.hasCaption) {
            const int cap = GetSystemMetrics(SM_CYCAPTION), frame = GetSystemMetrics(SM_CXDLGFRAME);
            const int s = hasCaption ? -1 : 1;
            c.shiftY += s * (cap + frame);
            c.shiftX += s * frame;
            c.width -= s * frame;
            c.height -= s * frame;
            c.hasCaption = hasCaption;
        }
        c.allowMove = AllowMoveCheckBox->Checked();
        const bool allowResize = AllowResizeCheckBox->Checked();
        if (allowResize != c.allowResize) {
            const int edge = GetSystemMetrics(SM_CXEDGE);
            const int s = allowResize ? -1 : 1;
            c.shiftX += s * edge;
            c.shiftY += s * edge;
            c.width -= s * edge;
            c.height -= s * edge;
            c.allowResize = allowResize;
        }
        c.createNewThread = NewThreadCheckBox->Checked();
        c.popup = PopupCheckBox->Checked();
        c.pasteParent = PasteParentCheckBox->Checked();
        page_->caption = c;
        TISiteBackgroundImage& bg = page_->Background();
        bg.hasOwnBackground = BackgroundCheckBox->Checked();
        bg.backgroundFile = BackgroundFileNameEdit->GetText();
        bg.appearEffect = static_cast<std::uint8_t>(row(AppearEffectsComboBox, bg.appearEffect));
        bg.desktopPictureFile = EffectBackgroundImageFileNameEdit->GetText();
        page_->SavePageCaptionChanges();
        SetModalResult(1);
    }

    FormParts parts_{*this};
    TISitePage* page_ = nullptr;
    TComboList *DispPosXComboBox, *DispPosYComboBox, *ResolutionComboBox, *PalleteComboBox,
        *AppearEffectsComboBox;
    vcl::TEdit *ShiftXEdit, *ShiftYEdit, *WidthEdit, *HeightEdit, *CaptionTextEdit;
    vcl::TEdit *BackgroundFileNameEdit, *EffectBackgroundImageFileNameEdit;
    vcl::TCheckBox *HasCaptionCheckBox, *AllowMoveCheckBox, *AllowResizeCheckBox, *NewThreadCheckBox,
        *PopupCheckBox, *PasteParentCheckBox, *BackgroundCheckBox;
};

// ---------------------------------------------------------------- page region

// One part's outline on the page: silver, shaped to the part's border band.
class TRgnWinControl : public vcl::TWinControl {
  public:
    explicit TRgnWinControl(vcl::TWinControl* page) : vcl::TWinControl(page) { visible_ = true; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        vcl::TWinControl::CreateParams(p);
        p.className = "TRgnWinControl";
    }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_ERASEBKGND) return 1;
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(handle_, &ps);
            RECT r;
            GetClientRect(handle_, &r);
            HBRUSH silver = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
            FillRect(dc, &r, silver);
            DeleteObject(silver);
            EndPaint(handle_, &ps);
            return 0;
        }
        return vcl::TWinControl::Dispatch(msg, wParam, lParam);
    }
};

const char* KindName(int type) {
    switch (type) {
    case TICombinedRegionModel::kElliptic:
        return "Elliptic";
    case TICombinedRegionModel::kPolygon:
        return "Polygon";
    case TICombinedRegionModel::kRoundRect:
        return "RoundRect";
    default:
        return "Unknown";
    }
}

// Combine modes by row: RGN_AND, RGN_DIFF, RGN_OR.
constexpr int kModeOfRow[] = {zul::rgn::kAnd, zul::rgn::kDiff, zul::rgn::kOr};

int RowOfMode(int mode) {
    for (int i = 0; i < 3; ++i)
        if (kModeOfRow[i] == mode) return i;
    return -1;
}

class TPageRegionForm : public vcl::TForm {
  public:
    TPageRegionForm() : vcl::TForm(nullptr) {
        windowClassName = "TPageRegionForm";
        borderStyle = vcl::TBorderStyle::Dialog;
        SetCaption("Page Region Form");
        SetBounds(68, 210, 344, 362);
        SetClientSize(344, 362);
        auto& p = parts_;
        p.Label("Regions", 8, 8);
        RegionsComboBox = &p.Combo(60, 5, 150);
        RegionsComboBox->onChange = [this] { ShowPart(); };
        p.Button("Add", 216, 4, 50, 23, [this] { OnAddRegionClick(); });
        p.Button("Delete", 270, 4, 60, 23, [this] { OnDeleteRegionClick(); });
        p.Label("CombineMode", 8, 36);
        CombineModeComboBox = &p.Combo(90, 33, 120);
        CombineModeComboBox->onChange = [this] { OnRegionChange(); };
        const char* edgeNames[] = {"Left", "Top", "Right", "Bottom"};
        for (int i = 0; i < 4; ++i) {
            edgeLabels_[i] = &p.Label(edgeNames[i], 8 + i * 82, 60);
            edges_[i] = &p.Edit(8 + i * 82, 76, 74);
            edges_[i]->onChange = [this] { OnRegionChange(); };
        }
        cornerLabels_[0] = &p.Label("Corner Ellipse Width", 8, 102);
        CornEllWEdit = &p.Edit(130, 100, 50);
        cornerLabels_[1] = &p.Label("Corner Ellipse Height", 8, 126);
        CornEllHEdit = &p.Edit(130, 124, 50);
        CornEllWEdit->onChange = [this] { OnRegionChange(); };
        CornEllHEdit->onChange = [this] { OnRegionChange(); };
        polyLabel_ = &p.Label("Polygon", 8, 104);
        PolyComboBox = &p.Combo(60, 101, 150);
        PolyComboBox->onChange = [this] { ShowPoint(); };
        polyAdd_ = &p.Button("Add", 216, 100, 50, 23, [this] { OnAddPolyClick(); });
        polyDelete_ = &p.Button("Delete", 270, 100, 60, 23, [] {});
        polyXLabel_ = &p.Label("X", 8, 130);
        PolyXEdit = &p.Edit(24, 128, 60);
        polyYLabel_ = &p.Label("Y", 96, 130);
        PolyYEdit = &p.Edit(112, 128, 60);
        PolyXEdit->onChange = [this] { OnRegionChange(); };
        PolyYEdit->onChange = [this] { OnRegionChange(); };
        p.Label("Rects", 8, 162);
        RectsComboBox = &p.Combo(60, 159, 150);
        RectsComboBox->onChange = [this] { ShowRect(); };
        p.Button("Add", 216, 158, 50, 23, [this] { OnAddRect(); });
        p.Button("Delete", 270, 158, 60, 23, [this] { OnDeleteRect(); });
        const char* rowNames[3][4] = {{"Left", "Top", "Right", "Bottom"},
                                      {"MinLeft:", "MinTop", "MinRight", "MinBottom"},
                                      {"MaxLeft", "MaxTop", "MaxRight", "MaxBottom"}};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 4; ++i) {
                p.Label(rowNames[r][i], 8 + i * 82, 186 + r * 40);
                rectEdits_[r][i] = &p.Edit(8 + i * 82, 202 + r * 40, 74);
                rectEdits_[r][i]->onChange = [this, r] {
                    r == 0 ? OnOriginRectChange() : OnMnMxRectChange();
                };
            }
        vcl::TButton& ok = p.Button("Ok", 96, 330, 75, 24, [this] { OnOkClick(); });
        ok.isDefault = true;
        vcl::TButton& cancel = p.Button("Cancel", 176, 330, 75, 24, nullptr);
        cancel.isCancel = true;
        cancel.modalResult = 2;
        p.Button("Empty", 256, 330, 75, 24, [this] { OnEmptyBtnClick(); });
        HandleNeeded();
    }

    ~TPageRegionForm() override {
        if (kept_) DeleteObject(kept_);
    }

    void SetPage(TISitePage* page) {
        page_ = page;
        updating_ = true;
        TIWndRegion& region = page->Region();
        working_ = region.design;
        for (int k = 0; k < 3; ++k) {
            lists_[k].clear();
            for (int i = 0; i < region.rects[static_cast<std::size_t>(k)].GetCount(); ++i)
                lists_[k].push_back(region.rects[static_cast<std::size_t>(k)][i]);
        }
        if (kept_) DeleteObject(kept_);
        kept_ = CreateRectRgn(0, 0, 0, 0);
        if (GetWindowRgn(page->GetHandle(), kept_) == ERROR) {
            DeleteObject(kept_);
            kept_ = nullptr;
        }
        SetWindowRgn(page->GetHandle(), nullptr, TRUE);
        for (int i = 1; i < page->ControlCount(); ++i)
            if (page->Control(i)->HandleAllocated()) ShowWindow(page->Control(i)->GetHandle(), SW_HIDE);
        CombineModeComboBox->SetItems({"RGN_AND", "RGN_DIFF", "RGN_OR"});
        std::vector<std::string> rows;
        previews_.clear();
        for (int i = 0; i < working_.GetRgnCount(); ++i) {
            rows.push_back(std::to_string(i) + ": Type: " + KindName(working_.GetRgnType(i)));
            BuildPreview(i);
        }
        RegionsComboBox->SetItems(rows);
        RegionsComboBox->SetItemIndex(0);
        std::vector<std::string> rects;
        for (std::size_t i = 0; i < lists_[0].size(); ++i)
            rects.push_back("Rect " + std::to_string(i) + ": ");
        RectsComboBox->SetItems(rects);
        RectsComboBox->SetItemIndex(0);
        updating_ = false;
        ShowPart();
        ShowRect();
    }

    // After Ok, Cancel or the close box: the previews go and the page shows
    // its controls and its shape again.
    void Finish(bool applied) {
        previews_.clear();
        for (int i = 1; i < page_->ControlCount(); ++i)
            if (page_->Control(i)->HandleAllocated()) ShowWindow(page_->Control(i)->GetHandle(), SW_SHOW);
        if (!applied && kept_) {
            SetWindowRgn(page_->GetHandle(), kept_, TRUE); // the window owns it now
            kept_ = nullptr;
        }
        if (kept_) {
            DeleteObject(kept_);
            kept_ = nullptr;
        }
    }

  private:
    // The index of the part row i shows: rows keep their first numbers.
    int PartOfRow(int row) const { return row; }

    void BuildPreview(int i) {
        while (static_cast<int>(previews_.size()) <= i) {
            auto preview = std::make_unique<TRgnWinControl>(page_);
            preview->SetBounds(0, 0, 0, 0);
            preview->HandleNeeded();
            previews_.push_back(std::move(preview));
        }
        TICombinedRegion one;
        switch (working_.GetRgnType(i)) {
        case TICombinedRegionModel::kElliptic: {
            ICEllipticRgnData d = working_.GetEllipticRgnData(i);
            one.AddEllipticRgn(d.left, d.top, d.right, d.bottom, zul::rgn::kOr);
            break;
        }
        case TICombinedRegionModel::kRoundRect: {
            ICRoundRectRgnData d = working_.GetRoundRectRgnData(i);
            one.AddRoundRectRgn(d.left, d.top, d.right, d.bottom, d.width, d.height, zul::rgn::kOr);
            break;
        }
        case TICombinedRegionModel::kPolygon: {
            auto d = std::make_unique<ICPolygonRgnData>(working_.GetPolygonRgnData(i));
            (void)one.AddPolygonRgn(d->points, d->count, d->fillMode, zul::rgn::kOr);
            break;
        }
        default:
            return;
        }
        one.MakeHRGN();
        const RECT box = one.GetRgnRect();
        TRgnWinControl& preview = *previews_[static_cast<std::size_t>(i)];
        HWND h = preview.GetHandle();
        SetWindowPos(h, HWND_TOP, 0, 0, box.right, box.bottom, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        SetWindowRgn(h, one.GetBorderRgn(5), TRUE);
    }

    void ShowPartEdits(int type) {
        const bool edges =
            type == TICombinedRegionModel::kElliptic || type == TICombinedRegionModel::kRoundRect;
        const bool corners = type == TICombinedRegionModel::kRoundRect;
        const bool poly = type == TICombinedRegionModel::kPolygon;
        for (int i = 0; i < 4; ++i) {
            edges_[i]->SetVisible(edges);
            edgeLabels_[i]->SetVisible(edges);
        }
        for (vcl::TWinControl* c :
             {static_cast<vcl::TWinControl*>(CornEllWEdit), static_cast<vcl::TWinControl*>(CornEllHEdit),
              static_cast<vcl::TWinControl*>(cornerLabels_[0]),
              static_cast<vcl::TWinControl*>(cornerLabels_[1])})
            c->SetVisible(corners);
        for (vcl::TWinControl* c :
             {static_cast<vcl::TWinControl*>(PolyComboBox), static_cast<vcl::TWinControl*>(polyAdd_),
              static_cast<vcl::TWinControl*>(polyDelete_), static_cast<vcl::TWinControl*>(PolyXEdit),
              static_cast<vcl::TWinControl*>(PolyYEdit), static_cast<vcl::TWinControl*>(polyLabel_),
              static_cast<vcl::TWinControl*>(polyXLabel_), static_cast<vcl::TWinControl*>(polyYLabel_)})
            c->SetVisible(poly);
    }

    void ShowPart() {
        const int row = RegionsComboBox->ItemIndex();
        if (row < 0 || row >= working_.GetRgnCount()) {
            ShowPartEdits(0);
            return;
        }
        updating_ = true;
        const int type = working_.GetRgnType(row);
        ShowPartEdits(type);
        int mode = -1;
        if (type == TICombinedRegionModel::kElliptic) {
            const ICEllipticRgnData d = working_.GetEllipticRgnData(row);
            const int v[] = {d.left, d.top, d.right, d.bottom};
            for (int i = 0; i < 4; ++i)
                edges_[i]->SetText(std::to_string(v[i]));
            mode = d.mode;
        } else if (type == TICombinedRegionModel::kRoundRect) {
            const ICRoundRectRgnData d = working_.GetRoundRectRgnData(row);
            const int v[] = {d.left, d.top, d.right, d.bottom};
            for (int i = 0; i < 4; ++i)
                edges_[i]->SetText(std::to_string(v[i]));
            CornEllWEdit->SetText(std::to_string(d.width));
            CornEllHEdit->SetText(std::to_string(d.height));
            mode = d.mode;
        } else if (type == TICombinedRegionModel::kPolygon) {
            auto d = std::make_unique<ICPolygonRgnData>(working_.GetPolygonRgnData(row));
            std::vector<std::string> points;
            for (int i = 0; i < d->count; ++i)
                points.push_back(PointRow(i, d->points[i]));
            PolyComboBox->SetItems(points);
            PolyComboBox->SetItemIndex(0);
            mode = d->mode;
            updating_ = false;
            ShowPoint();
            updating_ = true;
        }
        if (RowOfMode(mode) >= 0) CombineModeComboBox->SetItemIndex(RowOfMode(mode));
        updating_ = false;
    }

    static std::string PointRow(int i, zul::pic::Point p) {
        return "Point " + std::to_string(i) + ": " + std::to_string(p.x) + ", " + std::to_string(p.y);
    }

    void ShowPoint() {
        const int row = RegionsComboBox->ItemIndex();
        const int point = PolyComboBox->ItemIndex();
        if (row < 0 || point < 0 || working_.GetRgnType(row) != TICombinedRegionModel::kPolygon) return;
        auto d = std::make_unique<ICPolygonRgnData>(working_.GetPolygonRgnData(row));
        if (point >= d->count) return;
        const bool was = updating_;
        updating_ = true;
        PolyXEdit->SetText(std::to_string(d->points[point].x));
        PolyYEdit->SetText(std::to_string(d->points[point].y));
        updating_ = was;
    }

    int SelectedMode() const {
        const int row = CombineModeComboBox->ItemIndex();
        return row >= 0 && row < 3 ? kModeOfRow[row] : zul::rgn::kOr;
    }

    int EdgeValue(int i) const { return zul::editor::LeadingInt(edges_[i]->GetText()); }

    void OnRegionChange() {
        const int row = RegionsComboBox->ItemIndex();
        if (updating_ || row < 0 || row >= working_.GetRgnCount()) return;
        switch (working_.GetRgnType(row)) {
        case TICombinedRegionModel::kElliptic:
            working_.SetRgnData(row, ICEllipticRgnData{EdgeValue(0), EdgeValue(1), EdgeValue(2), EdgeValue(3),
                                                       SelectedMode()});
            break;
        case TICombinedRegionModel::kRoundRect:
            working_.SetRgnData(
                row, ICRoundRectRgnData{EdgeValue(0), EdgeValue(1), EdgeValue(2), EdgeValue(3),
                                        zul::editor::LeadingInt(CornEllWEdit->GetText()),
                                        zul::editor::LeadingInt(CornEllHEdit->GetText()), SelectedMode()});
            break;
        case TICombinedRegionModel::kPolygon: {
            const int point = PolyComboBox->ItemIndex();
            if (point < 0) return;
            auto d = std::make_unique<ICPolygonRgnData>(working_.GetPolygonRgnData(row));
            if (point >= d->count) return;
            d->points[point] = zul::pic::Point{zul::editor::LeadingInt(PolyXEdit->GetText()),
                                               zul::editor::LeadingInt(PolyYEdit->GetText())};
            updating_ = true;
            PolyComboBox->SetItemText(point, PointRow(point, d->points[point]));
            updating_ = false;
            d->mode = SelectedMode();
            working_.SetRgnData(row, *d);
            break;
        }
        default:
            return;
        }
        BuildPreview(row);
    }

    void OnAddRegionClick() {
        TMessageForm box(this);
        const int answer = box.ShowText(
            "Add What Style Region",
            "Press Yes To Create Eliptic, No To Create Polygon, Cancel To Create RoundRect Regions",
            MB_YESNOCANCEL);
        if (answer == IDYES) {
            working_.AddEllipticRgn(0, 0, 100, 100, zul::rgn::kOr);
        } else if (answer == IDNO) {
            const zul::pic::Point origin{0, 0};
            (void)working_.AddPolygonRgn(&origin, 1, zul::rgn::kAlternate, zul::rgn::kOr);
        } else {
            working_.AddRoundRectRgn(0, 0, 100, 100, 10, 10, zul::rgn::kOr);
        }
        const int i = working_.GetRgnCount() - 1;
        BuildPreview(i);
        RegionsComboBox->AddItem(std::to_string(RegionsComboBox->Count()) +
                                 ": Type: " + KindName(working_.GetRgnType(i)));
        RegionsComboBox->SetItemIndex(RegionsComboBox->Count() - 1);
        ShowPart();
    }

    void OnDeleteRegionClick() {
        const int row = RegionsComboBox->ItemIndex();
        if (row < 0 || row >= working_.GetRgnCount()) return;
        TIStringParams text(working_.ToText());
        text.ReplaceParam(row, "", true);
        working_ = text.Text();
        if (row < static_cast<int>(previews_.size())) previews_.erase(previews_.begin() + row);
        RegionsComboBox->DeleteItem(row);
        RegionsComboBox->SetItemIndex(row < RegionsComboBox->Count() ? row : row - 1);
        ShowPart();
    }

    void OnAddPolyClick() {
        const int row = RegionsComboBox->ItemIndex();
        if (row < 0 || !PolyComboBox->Visible() ||
            working_.GetRgnType(row) != TICombinedRegionModel::kPolygon)
            return;
        auto d = std::make_unique<ICPolygonRgnData>(working_.GetPolygonRgnData(row));
        if (d->count >= zul::rgn::kMaxPolygonPoints) return;
        d->points[d->count] = zul::pic::Point{0, 0};
        ++d->count;
        working_.SetRgnData(row, *d);
        PolyComboBox->AddItem(PointRow(d->count - 1, zul::pic::Point{0, 0}));
        PolyComboBox->SetItemIndex(d->count - 1);
        ShowPoint();
        BuildPreview(row);
    }

    void ShowRect() {
        const int row = RectsComboBox->ItemIndex();
        if (row < 0 || static_cast<std::size_t>(row) >= lists_[0].size()) return;
        updating_ = true;
        for (int r = 0; r < 3; ++r) {
            const zul::pic::Rect& v = lists_[r][static_cast<std::size_t>(row)];
            const int e[] = {v.left, v.top, v.right, v.bottom};
            for (int i = 0; i < 4; ++i)
                rectEdits_[r][i]->SetText(std::to_string(e[i]));
        }
        updating_ = false;
    }

    zul::pic::Rect RectOf(int r) const {
        auto v = [&](int i) { return zul::editor::LeadingInt(rectEdits_[r][i]->GetText()); };
        return zul::pic::Rect{v(0), v(1), v(2), v(3)};
    }

    void OnOriginRectChange() {
        const int row = RectsComboBox->ItemIndex();
        if (updating_ || row < 0 || static_cast<std::size_t>(row) >= lists_[0].size()) return;
        const zul::pic::Rect origin = RectOf(0);
        for (auto& list : lists_)
            list[static_cast<std::size_t>(row)] = origin;
        updating_ = true;
        for (int r = 1; r < 3; ++r)
            for (int i = 0; i < 4; ++i)
                rectEdits_[r][i]->SetText(rectEdits_[0][i]->GetText());
        updating_ = false;
    }

    void OnMnMxRectChange() {
        const int row = RectsComboBox->ItemIndex();
        if (updating_ || row < 0 || static_cast<std::size_t>(row) >= lists_[0].size()) return;
        for (int r = 0; r < 3; ++r)
            lists_[r][static_cast<std::size_t>(row)] = RectOf(r);
    }

    void OnAddRect() {
        for (auto& list : lists_)
            list.push_back(zul::pic::Rect{});
        RectsComboBox->AddItem(std::to_string(lists_[0].size() - 1) + ": ");
        RectsComboBox->SetItemIndex(RectsComboBox->Count() - 1);
        ShowRect();
    }

    void OnDeleteRect() {
        const int row = RectsComboBox->ItemIndex();
        if (row < 0 || static_cast<std::size_t>(row) >= lists_[0].size()) return;
        for (auto& list : lists_)
            list.erase(list.begin() + row);
        RectsComboBox->DeleteItem(row);
        RectsComboBox->SetItemIndex(row < RectsComboBox->Count() ? row : row - 1);
        ShowRect();
    }

    void OnEmptyBtnClick() {
        RegionsComboBox->Clear();
        PolyComboBox->Clear();
        RectsComboBox->Clear();
        working_ = std::string("CombinedRegion{}");
        for (auto& list : lists_)
            list.clear();
        previews_.clear();
        ShowPartEdits(0);
    }

    void OnOkClick() {
        TIWndRegion& region = page_->Region();
        region.design = working_;
        region.current = working_;
        for (std::size_t k = 0; k < 4; ++k) {
            region.rects[k].Clear();
            for (const zul::pic::Rect& r : lists_[k == 3 ? 0 : k])
                region.rects[k].Add(r);
        }
        page_->SavePageCaptionChanges();
        region.UpdateWindowRgn();
        if (kept_) {
            DeleteObject(kept_);
            kept_ = nullptr;
        }
        SetModalResult(1);
    }

    FormParts parts_{*this};
    TISitePage* page_ = nullptr;
    TICombinedRegion working_;
    std::vector<zul::pic::Rect> lists_[3];
    std::vector<std::unique_ptr<TRgnWinControl>> previews_;
    HRGN kept_ = nullptr;
    bool updating_ = false;
    TComboList *RegionsComboBox, *CombineModeComboBox, *PolyComboBox, *RectsComboBox;
    vcl::TEdit* edges_[4];
    vcl::TLabel* edgeLabels_[4];
    vcl::TLabel* cornerLabels_[2];
    vcl::TEdit *CornEllWEdit, *CornEllHEdit, *PolyXEdit, *PolyYEdit;
    vcl::TLabel *polyLabel_, *polyXLabel_, *polyYLabel_;
    vcl::TButton *polyAdd_, *polyDelete_;
    vcl::TEdit* rectEdits_[3][4];
};

std::unique_ptr<TPageParamForm>& ParamForm() {
    static std::unique_ptr<TPageParamForm> form;
    return form;
}

std::unique_ptr<TPageRegionForm>& RegionForm() {
    static std::unique_ptr<TPageRegionForm> form;
    return form;
}

} // namespace

void OpenPageParams(TISitePage* page) {
    auto& form = ParamForm();
    if (!form) form = std::make_unique<TPageParamForm>();
    form->SetPage(page);
    if (form->ShowModal() != 1) return;
    // The page takes the saved record as a load would: place, style, background.
    (void)page->ReadPageCaption();
    page->SetPageMode();
    page->Background().DeleteDesktopPicture();
    page->Background().RefreshImage(true);
}

void OpenPageRegion(TISitePage* page) {
    auto& form = RegionForm();
    if (!form) form = std::make_unique<TPageRegionForm>();
    form->SetPage(page);
    const int result = form->ShowModal();
    form->Finish(result == 1);
}

void FreePageForms() {
    ParamForm().reset();
    RegionForm().reset();
}

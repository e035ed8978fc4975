#include "editor/param_layouts.h"

#include "core/util/ipath.h"
#include "core/util/string_params.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace zul::editor {

namespace {

FieldSpec Flag(std::string caption) {
    FieldSpec f;
    f.type = FieldType::Flag;
    f.caption = std::move(caption);
    f.min = 0;
    f.max = 1;
    return f;
}

FieldSpec Path(std::string caption, std::string title, bool imageFilter = false) {
    FieldSpec f;
    f.type = FieldType::Path;
    f.caption = std::move(caption);
    f.title = std::move(title);
    f.imageFilter = imageFilter;
    return f;
}

FieldSpec Text(std::string caption, bool numeric = false) {
    FieldSpec f;
    f.type = FieldType::Text;
    f.caption = std::move(caption);
    f.numericText = numeric;
    return f;
}

FieldSpec Number(std::string caption, std::int32_t min, std::int32_t max) {
    FieldSpec f;
    f.type = FieldType::Number;
    f.caption = std::move(caption);
    f.min = min;
    f.max = max;
    return f;
}

FieldSpec Choice(std::string caption, std::vector<std::string> items) {
    FieldSpec f;
    f.type = FieldType::Choice;
    f.caption = std::move(caption);
    f.items = std::move(items);
    f.min = -1;
    f.max = static_cast<std::int32_t>(f.items.size()) - 1;
    return f;
}

FieldSpec Radio(std::string caption, std::vector<std::string> items) {
    FieldSpec f = Choice(std::move(caption), std::move(items));
    f.type = FieldType::Radio;
    return f;
}

FieldSpec Link(std::string caption) {
    FieldSpec f;
    f.type = FieldType::Link;
    f.caption = std::move(caption);
    return f;
}

FieldSpec Messages(std::string button, std::string editorCaption) {
    FieldSpec f;
    f.type = FieldType::Messages;
    f.caption = std::move(button);
    f.title = std::move(editorCaption);
    return f;
}

FieldSpec Default(FieldSpec f, std::string def) {
    f.def = std::move(def);
    return f;
}

FieldSpec FromFont(FieldSpec f) {
    f.fromFont = true;
    return f;
}

FieldSpec Keep() {
    FieldSpec f;
    f.type = FieldType::Keep;
    return f;
}

std::vector<KindLayout> MakeLayouts() {
    std::vector<KindLayout> all;
    const std::string clickedOn = "Send Messages When User Click On Simple Button";
    all.push_back(
        {"_SimpleButton",
         "TSimpleButtonCustomParamsForm",
         "Simple Button Custom Params",
         {Path("Button On Stata Image", "On Button State Image Filename"),
          Path("Button Off State Image", "Off Button State Image Filename"), Flag("Transparent Button"),
          Path("Tool Tip Image", "Tool Tip Image Filename"),
          Radio("Tool Tip Style", {"Left Top", "Left Bottom", "Right Top", "Right Bottom", "User Defined"}),
          Messages("Send Messages On Mouse Click >>", clickedOn),
          Messages("Send Messages On Mouse Move >>", "Send Messages When User Moves Mouse On Simple Button"),
          Messages("Send Messages On Mouse UnMove >>",
                   "Send Messages When User Moves Mouse From Simple Button"),
          Number("X:", -32768, 32767), Number("Y:", -32768, 32767), Flag("Transparent Tool Tip")}});
    all.push_back(
        {"_Label",
         "TLabelEditForm",
         "Label Edit Form",
         {Text("Text"), FromFont(Default(Text("Font Name"), "MS Sans Serif")),
          FromFont(Default(Number("Font Size", 1, 400), "8")), FromFont(Number("Font Colour", 0, 0xFFFFFF)),
          FromFont(Number("Font Style", 0, 7)), Flag("The Label  Is Transparent"),
          Default(Path("Font File", "Font File Select Dialog"), "None"), Flag("RotateCheckBox")}});
    all.push_back({"_CheckBox",
                   "TCheckBoxEditForm",
                   "Check Box Edit Form",
                   {Path("Checked Image File Name", "Checked State Image Filename"),
                    Path("UnChecked Image File Name", "UnChecked State Image Filename"),
                    Flag("Site Check Box Default State"),
                    Messages("Msg On Change State >>", "Send Messages When User Change Check Box State")}});
    {
        KindLayout l{
            "_TrackBar",
            "TTrackBarEditForm",
            "Track Bar Edit Custom Params Form",
            {Number("Slider Current Position", 0, 1000000),
             Default(Number("Slider Maximum Position", 1, 1000000), "100"),
             Radio("Orientation", {"Horizontal", "Vertical"}), Flag("Auto Select "),
             Flag("Thumb Direction From Right Bottom To Left Top"),
             Path("Face Picture File Name", "Track Bar Face Picture Filename"),
             Path("Channel Picture File Name", "Track Bar Channel Picture Filename"),
             Path("Thumb Picture File Name", "Track Bar Thumb Picture Filename"),
             Messages("Slider Pos Changed Msgs >>", "Send Messages When User Changes Thumb Position")}};
        all.push_back(std::move(l));
    }
    {
        std::vector<FieldSpec> f = {Flag("Show Time Remaining"),
                                    Link("File Name Label ID"),
                                    Link("File Title Label ID"),
                                    Link("Minutes Label ID"),
                                    Link("Secondes Label ID"),
                                    Link("Volume Scroller ID"),
                                    Messages("Play Pos Changed Msgs >>", "Change Play Pos Msgs"),
                                    Messages("Play State Changed Msgs >>", "Change Play State Msgs"),
                                    Messages("Change Desktop Picture Msgs >>", "Change Dsk Picture Msgs")};
        for (const char* c : {"Kbps Label ID", "Khz Label ID", "Shuffle CBtn ID", "Repeate CBtn ID",
                              "Mute CBtn ID", "Play CBtn ID", "Pause CBtn ID", "Stop CBtn ID",
                              "Volume Label ID", "Balance Scrl ID", "MonoStereo ID", "File Desc ID"})
            f.push_back(Link(c));
        all.push_back({"_APlayer", "TSAPlayerEditForm", "Site Audio Player Edit Form", std::move(f)});
    }
    {
        KindLayout l{"_SitePage",
                     "TSitePageControlEditForm",
                     "Site Page Control Edit Form",
                     {FieldSpec{}, Flag("Auto Create"), Flag("Remember State"),
                      Messages("Create Page Messages >>", "Send Messages When Creating Page"),
                      Messages("Destroy Page Messages >>", "Send Messages When Destroying Page"),
                      Messages("Install New Page Messages >>", "Send Messages When Installing New Page")}};
        l.fields[0].type = FieldType::PageName;
        l.fields[0].caption = "Page";
        all.push_back(std::move(l));
    }
    {
        FieldSpec picture = Path("Picture File Path And Name", "Scroll Unit Pictures File Path Name");
        picture.emptyButton = true;
        std::vector<FieldSpec> f = {picture,
                                    Text("UniScroll Name In Collection"),
                                    Default(Flag("Vertical Scroll"), "1"),
                                    Flag("Pathed Scroll"),
                                    Default(Text("Line Step", true), "1"),
                                    Default(Text("Page Step", true), "5"),
                                    Default(Text("Thumb Max", true), "100")};
        for (const char* c :
             {"Thumb Animation", "Track Animation", "Thumb On Track", "Thumb Rotate", "Bottom Track Fixed",
              "Thumb Pos Inverse", "Dyn Thumb Click", "Dyn Thumb Change", "Dyn Thumb Rotate",
              "Dyn Track Click", "Dyn Track Change", "Dyn Arrow Click", "Dyn Arrow Change", "Thumb Inertion",
              "Track Fixed", "Path Strech"})
            f.push_back(Flag(c));
        // An empty record leaves the kind's defaults: a vertical bar, steps of 1
        // and 5 to 100, the thumb on its track.
        f[9].def = "1";
        f.push_back(Messages("ThumbPosChangedMsgs >>", "Send Messages When User Changes Thumb Position"));
        f.push_back(
            Messages("ThumbPosChangingFinishedMsgs >>", "Send Messages When User Changes Thumb Position"));
        // Newer records end with it: the thumb shows only while a song plays.
        FieldSpec whilePlaying = Flag("Thumb Only While Playing");
        whilePlaying.optional = true;
        f.push_back(whilePlaying);
        // The vertical value is a number the kind reads; only exactly 1 checks the box.
        f[2].max = INT32_MAX;
        f[2].min = INT32_MIN;
        all.push_back({"_SUniScroll", "TUniScrollEditorForm", "Uni Scroll Editor Form", std::move(f)});
    }
    {
        const std::string b = "Button ";
        const std::string s = "Send Messages When User ";
        all.push_back(
            {"_SFButton",
             "TsfButtonEditForm",
             "f. Button Edit Form",
             {Flag("Is Send Msgs On Timer"), Flag("Is Must Use On Image"), Flag("Is Must Use Click Image"),
              Flag("Is Check Btn"), Path("On Image Filename", b + "On Image File Name"),
              Path("Off Image Filename", b + "Off Image File Name"),
              Path("Click Image Filename", b + "Click Image File Name"),
              Path("On Checked Image Filename", b + "Checked On Image File Name"),
              Path("Off Checked Image Filename", b + "Checked Off Image File Name"),
              Path("Click Checked Image Filename", b + "Checked Click Image File Name"), Text("Hint Text"),
              Flag("Is Transparent"), Messages("Button Clicked Messages >>", s + "Click On Button"),
              Messages("Button Checked Messages >>", s + "Checking Button"),
              Messages("Button Unchecked Messages >>", s + "Unchecking Button"),
              Messages("Button On Messages >>", s + "Changes State Button To On"),
              Messages("Button Off >>", s + "Changes State Button To Off"),
              Messages("Button Click Messages >>", s + "Changes State Button To Clicked")}});
    }
    {
        std::vector<FieldSpec> f = {Keep()};
        for (const char* c :
             {"Echo Enable Control",   "Echo Delay Control",   "Echo Volume Control",  "Surround Enable Ctrl",
              "Surround Delay Ctrl",   "Ambience Enable Ctrl", "Equalize Enable Ctrl", "Equalize Band 1 Ctrl",
              "Equalize Band 2 Ctrl",  "Equalize Band 3 Ctrl", "Equalize Band 4 Ctrl", "Equalize Band 5 Ctrl",
              "Equalize Band 6 Ctrl",  "Equalize Band 7 Ctrl", "Equalize Band 8 Ctrl", "Equalize Band 9 Ctrl",
              "Equalize Band 10 Ctrl", "Boost Enable Ctrl",    "Boost Volume Ctrl",    "Fidelity Enable Ctrl",
              "Fidelity Volume Ctrl",  "Preamp Band Ctrl",     "On Off Ctrl",          "Fidelity Label Ctrl",
              "Boost Label Ctrl",      "Surround Label Ctrl",  "Oscilo Control"})
            f.push_back(Link(c));
        // The first 21 lists may also be typed into; the value is the chosen
        // item's position all the same.
        for (std::size_t i = 1; i <= 21; ++i)
            f[i].editable = true;
        all.push_back({"_SSFXControl", "TSFXEditForm", "SFXEditForm", std::move(f)});
    }
    all.push_back({"_SBorderCtrl",
                   "TSBorderCtrlEditForm",
                   "Site Border Ctrl Edit Form",
                   {Path("Border Image FileName", "Border Image Filename", true),
                    Path("Top Corner Image FileName", "Top Corner Image Filename", true),
                    Path("Bottom Corner Image FileName", "Bottom Corner Image Filename", true),
                    Choice("Border Style", {"None", "Left", "Right", "Top", "Bottom"}),
                    Default(Text("Top Shift", true), "0"), Default(Text("Bottom Shift", true), "0")}});
    all.push_back({"_SCaptionCtrl",
                   "TSCaptionEditForm",
                   "Caption Control Edit Form",
                   {Path("Caption Center Image File Name", "Caption Center Image Filename", true),
                    Path("Caption Image File Name", "Caption Image Filename", true),
                    Path("Caption Left Corner Image File Name", "Caption Left Corner Image Filename", true),
                    Path("Caption Right Corner Image File Name", "Caption Right Corner Image Filename", true),
                    Messages("Mouse Left Button Double Click Msgs>>",
                             "Send Messages When Mouse LButton Dblclc on caption")}});
    all.push_back({"_SBmpLabel",
                   "TBMPLabelEditForm",
                   "BMP Label Edit Form",
                   {Text("Text"), Path("Font File Name", "Font Filename"),
                    Number("On Timer Moving Shift", -1000, 1000), Choice("Is Transparent", {"No", "Yes"})}});
    return all;
}

bool WholeNumber(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    std::string s(text);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || !end || *end || end == s.c_str() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool RecordSafe(std::string_view text) {
    return text.find_first_of(",{}") == std::string_view::npos;
}

} // namespace

const std::vector<KindLayout>& KindLayouts() {
    static const std::vector<KindLayout> all = MakeLayouts();
    return all;
}

const KindLayout* LayoutOfKind(std::string_view kindName) {
    for (const KindLayout& l : KindLayouts())
        if (l.kindName == kindName) return &l;
    return nullptr;
}

ReadResult ReadRecord(const KindLayout& layout, const std::string& customText) {
    ReadResult r;
    TIStringParams params(customText);
    const bool empty = customText.find('{') == std::string::npos || params.IsEmpty();
    params.Reset();
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec& f = layout.fields[i];
        FieldValue v;
        if (f.optional && (empty || !params.HasNextParam())) {
            r.values.push_back(std::move(v));
            continue;
        }
        if (empty) {
            if (!f.def.empty())
                v.text = f.def;
            else if (f.type == FieldType::Choice || f.type == FieldType::Link)
                v.text = "-1";
            else if (f.type == FieldType::Flag || f.type == FieldType::Number || f.type == FieldType::Radio)
                v.text = "0";
            r.values.push_back(std::move(v));
            continue;
        }
        const std::string where = "parameter " + std::to_string(i + 1);
        if (f.type == FieldType::Messages) {
            const char* count = params.GetNextParam();
            std::int32_t n = 0;
            if (!count || !WholeNumber(count, n) || n < 0) {
                r.error = where + ": the message count is " +
                          (count ? "\"" + std::string(count) + "\"" : "missing");
                return r;
            }
            for (std::int32_t k = 0; k < n; ++k) {
                const char* index = params.GetNextParam();
                std::string indexText = index ? index : "";
                const char* flag = params.GetNextParam();
                std::string flagText = flag ? flag : "";
                const char* templ = params.GetNextParam();
                MessageEntry e;
                std::int32_t isText = 0;
                if (!templ || !WholeNumber(indexText, e.index) || !WholeNumber(flagText, isText)) {
                    r.error = where + ": message " + std::to_string(k + 1) + " of " + std::to_string(n) +
                              " cannot be read";
                    return r;
                }
                e.isText = isText != 0;
                e.templ = templ;
                v.messages.push_back(std::move(e));
            }
            r.values.push_back(std::move(v));
            continue;
        }
        const char* p = params.GetNextParam();
        if (!p) {
            r.error = where + " is missing";
            return r;
        }
        v.text = p;
        // A kind that met an empty record keeps its defaults, and a record
        // written from it may hold empty texts for them.
        if (v.text.empty() && !f.def.empty()) v.text = f.def;
        std::int32_t n = 0;
        const bool numeric = f.type == FieldType::Flag || f.type == FieldType::Number ||
                             f.type == FieldType::Choice || f.type == FieldType::Radio ||
                             f.type == FieldType::Link;
        if (numeric && !WholeNumber(v.text, n)) {
            r.error = where + " (" + f.caption + ") is not a number: \"" + v.text + "\"";
            return r;
        }
        r.values.push_back(std::move(v));
    }
    if (!empty && params.HasNextParam()) r.error = "the record holds more parameters than the kind reads";
    return r;
}

std::string WriteRecord(const KindLayout& layout, const std::vector<FieldValue>& values) {
    TIStringParams out("Custom");
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec& f = layout.fields[i];
        const FieldValue empty;
        const FieldValue& v = i < values.size() ? values[i] : empty;
        if (f.optional && v.text.empty()) continue;
        switch (f.type) {
        case FieldType::Messages:
            out.SetNextParam(static_cast<int>(v.messages.size()));
            for (const MessageEntry& e : v.messages) {
                out.SetNextParam(static_cast<int>(e.index));
                out.SetNextParam(e.isText ? 1 : 0);
                out.SetNextParam(e.templ);
            }
            break;
        case FieldType::Path:
            out.SetNextParam(v.text.empty() ? std::string() : ipath(v.text).relative());
            break;
        default:
            out.SetNextParam(v.text);
            break;
        }
    }
    out.End();
    return out.Text();
}

std::string CheckValue(const FieldSpec& field, const std::string& text) {
    const std::string name = field.caption.empty() ? std::string("The value") : "\"" + field.caption + "\"";
    std::int32_t n = 0;
    switch (field.type) {
    case FieldType::Number:
        if (!WholeNumber(text, n)) return "'" + text + "' is not a valid integer value";
        if (n < field.min || n > field.max)
            return name + " must lie between " + std::to_string(field.min) + " and " +
                   std::to_string(field.max);
        return {};
    case FieldType::Text:
        if (field.numericText && !WholeNumber(text, n)) return "'" + text + "' is not a valid integer value";
        [[fallthrough]];
    case FieldType::Path:
    case FieldType::PageName:
        if (!RecordSafe(text)) return name + " may not hold a comma or a brace";
        return {};
    default:
        return {};
    }
}

std::string CheckTemplate(const std::string& templ) {
    if (!RecordSafe(templ)) return "The LParam may not hold a comma or a brace";
    return {};
}

std::int32_t LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > 0xFFFFFFFFLL) v = 0xFFFFFFFFLL;
    }
    if (negative) v = -v;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFFLL));
}

std::pair<std::uint32_t, std::uint32_t> SplitLParam(std::string_view text) {
    const auto v = static_cast<std::uint32_t>(LeadingNumber(text));
    return {v >> 16, v & 0xFFFFu};
}

std::int32_t JoinLParam(std::string_view hi, std::string_view lo) {
    const std::uint32_t h = static_cast<std::uint32_t>(LeadingNumber(hi));
    const std::uint32_t l = static_cast<std::uint32_t>(LeadingNumber(lo)) & 0xFFFFu;
    return static_cast<std::int32_t>(h * 65536u + l);
}

} // namespace zul::editor

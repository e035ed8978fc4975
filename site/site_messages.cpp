#include "site/site_messages.h"

#include "core/util/string_params.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zul::site {

namespace {

// Number i for entry i below 16, i + 2 from there on: 16 and 17 belong to the page.
const TSiteMessageEntry kTable[kSiteMessagesCount] = {
    {"SM_ALLMESSAGES", 0 << 16, "All Messages"},
    {"SM_ACTIVATE", 1 << 16, "Page Send This Message To Control To Inform Him That Page Was Activated."},
    {"SM_INACTIVATE", 2 << 16, "Page Send This Message To Control To Inform Him That Page Was Inactivated."},
    {"SM_MOUSE_MOVEDTOSITE", 3 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Moved To The Site."},
    {"SM_MOUSE_MOVEDFROMSITE", 4 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Moved From The Site."},
    {"SM_MOUSE_MOVEDTOREGION", 5 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Moved To The Site Region."},
    {"SM_MOUSE_MOVEDFROMREGION", 6 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Moved From The Site Region."},
    {"SM_MOUSE_LBTN_CLICKEDONSITE", 7 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Left Button Clicked On The Site."},
    {"SM_MOUSE_RBTN_CLICKEDONSITE", 8 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Right Button Clicked On The Site."},
    {"SM_MOUSE_LBTN_CLICKEDONREGION", 9 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Left Button Clicked On The Site Region."},
    {"SM_MOUSE_RBTN_CLICKEDONREGION", 10 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Right Button Clicked On The Site Region."},
    {"SM_MOUSE_LBTN_DBLCLICKEDONSITE", 11 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Left Button Double Clicked On The Site."},
    {"SM_MOUSE_RBTN_DBLCLICKEDONSITE", 12 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Right Button Double Clicked On The Site."},
    {"SM_MOUSE_LBTN_DBLCLICKEDONREGION", 13 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Left Button Double Clicked On The Site "
     "Region."},
    {"SM_MOUSE_RBTN_DBLCLICKEDONREGION", 14 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Right Button Double Clicked On The Site "
     "Region."},
    {"SM_MOUSEMOVEREGION", 15 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Moved In Region Bounds."},
    {"SM_IMGLIST_SHOWNEXTIMAGE", 18 << 16, "..."},
    {"SM_IMGLIST_SHOWPREVIOUSIMAGE", 19 << 16, "..."},
    {"SM_IMGLIST_SHOWIMAGENUMBER", 20 << 16, "Show Images Lists Gived In LParam Number Image."},
    {"SM_SANIM_OPEN", 21 << 16, "Write Animation Full File Name In LParam As a String."},
    {"SM_SANIM_CLOSE", 22 << 16, "..."},
    {"SM_SANIM_PLAY", 23 << 16, "..."},
    {"SM_SANIM_STOP", 24 << 16, "..."},
    {"SM_SANIM_PAUSE", 25 << 16, "..."},
    {"SM_SANIM_AUTOREWIND", 26 << 16,
     "Set In LParam 1 If You Whant That Animation Was Autorewind Else Set There 0."},
    {"SM_SITEAPP_RESTORE", 27 << 16, "..."},
    {"SM_SITEAPP_MINIMISE", 28 << 16, "..."},
    {"SM_SITEAPP_CLOSE", 29 << 16, "..."},
    {"SM_MIGR_SETFLOWNUMBER", 30 << 16, "..."},
    {"SM_MIGR_ABOUTFLOW", 31 << 16, "..."},
    {"SM_LABLE_SETTEXT", 32 << 16, "Set Text To The Label Wich In (Char*)LParam."},
    {"SM_LABLE_GETTEXT", 33 << 16, "Get Text To The Label Wich In (Char*)LParam."},
    {"SM_CHECKBOX_CHANGESTATE", 34 << 16,
     "Change Check Box State (Bool)LParam -is State Checked -> True or Unchecked -> False."},
    {"SM_SLIDER_CHANGEBLOCKPOS", 35 << 16, "..."},
    {"SM_SLIDER_CHANGEIMAGES", 36 << 16, "..."},
    {"SM_TRACKBAR_SETSLIDERPOS", 37 << 16, "LParam Is Slider Pos."},
    {"SM_TRACKBAR_GETSLIDERPOS", 38 << 16, "LParam Is Address Where Will Be Writen Slider Pos."},
    {"SM_APLAYER_PLAY", 39 << 16, "..."},
    {"SM_APLAYER_STOP", 40 << 16, "..."},
    {"SM_APLAYER_PAUSE", 41 << 16, "..."},
    {"SM_APLAYER_PLAYNEXT", 42 << 16, "..."},
    {"SM_APLAYER_PLAYPREV", 43 << 16, "..."},
    {"SM_APLAYER_SETPLAYPOS", 44 << 16, "Play From Pos LParam."},
    {"SM_APLAYER_SETVOLUME", 45 << 16, "Set Sound Volume in LParam."},
    {"SM_APLAYER_OPENFILE", 46 << 16, "..."},
    {"SM_SITEPAGE_CREATEPAGE", 47 << 16, "..."},
    {"SM_SITEPAGE_DESTROYPAGE", 48 << 16, "..."},
    {"SM_SITEPAGE_SETNEWPAGE", 49 << 16, "Set New Page. LParam Is CHAR* Page Name."},
    {"SM_DSKPIC_SETPICTURE", 50 << 16, "Set New Desktop Picture. LParam Is CHAR* Picture File Name."},
    {"SM_UNISCRL_SETTHUMBPOS", 51 << 16, "Set Thumb New Position. LParam Is Int Thumb Position."},
    {"SM_UNISCRL_GETTHUMBPOS", 52 << 16, "Get Thumb Position. LParam Is Int* Thumb Position."},
    {"SM_MOUSE_LBTN_DOWNONREGION", 53 << 16,
     "Page Send This Message To Control To Inform Him That Mouse Left Button Pressed Down On The Site "
     "Region."},
    {"SM_FBUTTON_SETSTATECHECKED", 54 << 16, "..."},
    {"SM_FBUTTON_SETSTATEUNCHECKED", 55 << 16, "..."},
    {"SM_FBUTTON_SETSTATEON", 56 << 16, "..."},
    {"SM_FBUTTON_SETSTATEOFF", 57 << 16, "..."},
    {"SM_FBUTTON_SETSTATECLICK", 58 << 16, "..."},
    {"SM_FBUTTON_SETHINTTEXT", 59 << 16, "..."},
    {"SM_SFXLABEL_OPENPAGE", 60 << 16, "... LParam is a page Name"},
    {"SM_SFXLABEL_CLOSEPAGE", 61 << 16, "... LParam is page name or may be 'None' or 'LastPage'"},
    {"SM_UNISCRL_SHIFTTHUMBPOS", 62 << 16, "LParam is Signed Int shift"},
    {"SM_APLAYER_MDSHUFFLE", 63 << 16, "LParam is INT 1 True or 0 False"},
    {"SM_APLAYER_MDREPEATE", 64 << 16, "LParam is INT 1 True or 0 False"},
    {"SM_APLAYER_MDMUTE", 65 << 16, "LParam is INT 1 True or 0 False"},
    {"SM_APLAYER_OPENDLG", 66 << 16, "LParam is INT dlg number to open 0-preferenc 1-network 2-about"},
    {"SM_APLAYER_SETBALANCE", 67 << 16, "LParam is INT"},
    {"SM_ATREELIST_COMMAND", 68 << 16,
     "LParam is INT 0-New 1-Add 2-Del 3-Cut 4-Copy 5-Paste 6-Inf 7-Prop 8-Select All 9-Sort by name 10-Load "
     "11-Play"},
    {"SM_SFXLABEL_SFXLABELS", 69 << 16,
     "LParam is CHAR* The Text That The Sound Effects Panel Writes Into Its Labels."},
    {"SM_OSCILO_REFRESH", 70 << 16, "LParam is CHAR*"},
    {"SM_SFX_ECHO_ENABLE", 71 << 16, "..."},
    {"SM_SFX_ECHO_DELAY", 72 << 16, "..."},
    {"SM_SFX_ECHO_VOLUME", 73 << 16, "..."},
    {"SM_SFX_SURROUND_ENABLE", 74 << 16, "..."},
    {"SM_SFX_SURROUND_DELAY", 75 << 16, "..."},
    {"SM_SFX_ECHO_MODE", 76 << 16, "..."},
    {"SM_SFX_EQUALIZE_ENABLE", 77 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND1", 78 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND2", 79 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND3", 80 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND4", 81 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND5", 82 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND6", 83 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND7", 84 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND8", 85 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND9", 86 << 16, "..."},
    {"SM_SFX_EQUALIZE_BAND10", 87 << 16, "..."},
    {"SM_SFX_BOOST_ENABLE", 88 << 16, "..."},
    {"SM_SFX_BOOST_VOLUME", 89 << 16, "..."},
    {"SM_SFX_FIDELITY_ENABLE", 90 << 16, "..."},
    {"SM_SFX_FIDELITY_VOLUME", 91 << 16, "..."},
    {"SM_BMPLABLE_SETTEXT", 92 << 16, "..."},
    {"SM_BMPLABLE_GETTEXT", 93 << 16, "..."},
    {"SM_SFX_PREAMP", 94 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING1", 95 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING2", 96 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING3", 97 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING4", 98 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING5", 99 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING6", 100 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING7", 101 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING8", 102 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING9", 103 << 16, "..."},
    {"SM_SFX_EQUALIZE_BANDING10", 104 << 16, "..."},
    {"SM_SFX_ONOFF", 105 << 16, "..."},
    {"SM_SFX_PRESENTS", 106 << 16, "..."},
};

// Published members are found by short names (at most 255 characters).
constexpr std::size_t kMaxMemberName = 255;

} // namespace

const TSiteMessageEntry& SiteMessageEntry(int index) {
    return kTable[index];
}

std::uint16_t SiteMessageNumberOf(int index) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(kTable[index].code) >> 16);
}

SiteParamUse SiteMessageParamUse(std::uint16_t number) {
    switch (number) {
    case 21: // SM_SANIM_OPEN
    case 32: // SM_LABLE_SETTEXT
    case 49: // SM_SITEPAGE_SETNEWPAGE
    case 50: // SM_DSKPIC_SETPICTURE
    case 59: // SM_FBUTTON_SETHINTTEXT
    case 60: // SM_SFXLABEL_OPENPAGE
    case 61: // SM_SFXLABEL_CLOSEPAGE
    case 69: // SM_SFXLABEL_SFXLABELS
    case 70: // SM_OSCILO_REFRESH: bar values, read no further than the text's end
    case 92: // SM_BMPLABLE_SETTEXT
        return SiteParamUse::Text;
    case 33: // SM_LABLE_GETTEXT
    case 38: // SM_TRACKBAR_GETSLIDERPOS
    case 52: // SM_UNISCRL_GETTHUMBPOS
    case 93: // SM_BMPLABLE_GETTEXT
        return SiteParamUse::Memory;
    default:
        return SiteParamUse::Number;
    }
}

bool TemplateMaySend(std::uint16_t number, bool lParamIsText) {
    switch (SiteMessageParamUse(number)) {
    case SiteParamUse::Text:
        return lParamIsText;
    case SiteParamUse::Memory:
        return false;
    default:
        return true;
    }
}

void TPublishedFields::Clear() {
    descriptors_.clear();
    members_.clear();
}

void TPublishedFields::Publish(const std::string& name, std::int32_t type, const std::string& description,
                               std::int32_t* value) {
    descriptors_.push_back({name, type, description});
    members_.push_back({"f" + name, value, nullptr});
}

void TPublishedFields::Publish(const std::string& name, std::int32_t type, const std::string& description,
                               std::string* value) {
    descriptors_.push_back({name, type, description});
    members_.push_back({"f" + name, nullptr, value});
}

const std::int32_t* TPublishedFields::IntMember(const std::string& name) const {
    if (name.size() + 1 > kMaxMemberName) return nullptr;
    for (const auto& m : members_)
        if (m.name == "f" + name) return m.number;
    return nullptr;
}

const std::string* TPublishedFields::TextMember(const std::string& name) const {
    if (name.size() + 1 > kMaxMemberName) return nullptr;
    for (const auto& m : members_)
        if (m.name == "f" + name) return m.text;
    return nullptr;
}

std::string FillSiteMessageTemplate(const std::string& templ, const TPublishedFields& fields,
                                    const std::function<void(const std::string&)>& undefinedType) {
    std::string out;
    std::size_t start = 0;
    bool open = false;
    std::size_t openAt = 0;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != '#') continue;
        if (!open) {
            out.append(templ, start, i - start);
            open = true;
            openAt = i;
            continue;
        }
        const std::string name = templ.substr(openAt + 1, i - openAt - 1);
        for (const IPublishedParam& d : fields.Descriptors()) {
            if (d.Name != name) continue;
            if (d.Type == 1) {
                if (const std::string* t = fields.TextMember(name)) out += *t;
            } else if (d.Type == 0) {
                if (const std::int32_t* v = fields.IntMember(name)) out += std::to_string(*v);
            } else {
                undefinedType(name);
            }
            break;
        }
        start = i + 1;
        open = false;
    }
    // An unclosed field keeps its number sign.
    out.append(templ, open ? openAt : start, std::string::npos);
    return out;
}

std::int32_t SiteMessageNumberParam(const std::string& filled) {
    long long v = std::strtoll(filled.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

void TISiteSendMessage::ReadParams(TIStringParams& params) {
    index = params.GetNextParamInt();
    lParamIsText = params.GetNextParamInt() != 0;
    const char* t = params.GetNextParam();
    templ = t ? t : "";
}

void TISiteSendMessage::WriteParams(TIStringParams& params) const {
    params.SetNextParam(int(index));
    params.SetNextParam(lParamIsText ? 1 : 0);
    params.SetNextParam(templ);
}

void ReadSiteMessages(TIStringParams& params, TIArraySiteMsgs& list) {
    list.Clear(true);
    std::int32_t count = params.GetNextParamInt();
    for (std::int32_t k = 0; k < count; ++k) {
        // A count larger than the entries the text holds ends with the text.
        if (!params.HasNextParam()) break;
        auto* m = new TISiteSendMessage();
        list.Add(m);
        m->ReadParams(params);
    }
}

void WriteSiteMessages(TIStringParams& params, const TIArraySiteMsgs& list) {
    params.SetNextParam(int(list.GetCount()));
    for (const TISiteSendMessage* m : list)
        m->WriteParams(params);
}

} // namespace zul::site

// Site messages: numbered events with one 32-bit parameter that the controls
// of a page send each other and that the page sends its controls. One window
// message carries them all (WM_SITE_MESSAGE): the high word of wParam is the
// site message number, the low word the sender's id (its place in the page;
// 0 from the page itself); lParam is a number or points at a text.
//
// The site message table lists the numbers a designer may choose, with their
// names and descriptions: entry i holds number i for i < 16 and number i + 2
// from 16 on (16 and 17 are sent by the page alone).
//
// An outgoing message of a control (TISiteSendMessage) names a table entry and
// a parameter template; "#Name#" in the template is filled from the sending
// control's published parameter Name when the message is sent.
#pragma once

#include "core/messages.h"
#include "core/util/qarrays.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TIStringParams;

// The window messages of the site, each named once.
// A site message: wParam number << 16 | sender id, lParam its parameter.
inline constexpr std::uint32_t WM_SITE_MESSAGE = kWmUser + 75;
// To a page window: bring the site to the front; load the current page again;
// give the keyboard focus to the window in wParam.
inline constexpr std::uint32_t WM_SITE_BRING_TO_FRONT = kWmUser + 231;
// A page window is never a status-manager client: WM_SITE_RELOAD_PAGE has the
// same number as WM_ZUL_STATUS_CHANGED.
inline constexpr std::uint32_t WM_SITE_RELOAD_PAGE = kWmUser + 232;
inline constexpr std::uint32_t WM_SITE_FOCUS_SUCKER = kWmUser + 233;
// A page window to itself: carry out the page switch a control asked for
// while control handlers ran.
inline constexpr std::uint32_t WM_SITE_SWITCH_PAGE = kWmUser + 236;

namespace zul::site {

enum SiteMessageNumber : std::uint16_t {
    SM_ALLMESSAGES = 0,
    SM_ACTIVATE = 1,
    SM_INACTIVATE = 2,
    SM_MOUSE_MOVEDTOSITE = 3,
    SM_MOUSE_MOVEDFROMSITE = 4,
    SM_MOUSE_MOVEDTOREGION = 5,
    SM_MOUSE_MOVEDFROMREGION = 6,
    SM_MOUSE_LBTN_CLICKEDONSITE = 7,
    SM_MOUSE_RBTN_CLICKEDONSITE = 8,
    SM_MOUSE_LBTN_CLICKEDONREGION = 9,
    SM_MOUSE_RBTN_CLICKEDONREGION = 10,
    SM_MOUSE_LBTN_DBLCLICKEDONSITE = 11,
    SM_MOUSE_RBTN_DBLCLICKEDONSITE = 12,
    SM_MOUSE_LBTN_DBLCLICKEDONREGION = 13,
    SM_MOUSE_RBTN_DBLCLICKEDONREGION = 14,
    SM_MOUSEMOVEREGION = 15,
    SM_PAGE_SIZED = 16, // parameter: previous height << 16 | previous width
    SM_PAGE_MOVED = 17, // parameter: previous top << 16 | previous left
    SM_IMGLIST_SHOWNEXTIMAGE = 18,
    SM_IMGLIST_SHOWIMAGENUMBER = 20,
    SM_SITEAPP_RESTORE = 27,
    SM_SITEAPP_MINIMISE = 28,
    SM_SITEAPP_CLOSE = 29,
    SM_LABLE_SETTEXT = 32,
    SM_LABLE_GETTEXT = 33,
    SM_APLAYER_PLAY = 39,
    SM_APLAYER_STOP = 40,
    SM_APLAYER_PAUSE = 41,
    SM_APLAYER_PLAYNEXT = 42,
    SM_APLAYER_PLAYPREV = 43,
    SM_APLAYER_SETPLAYPOS = 44,
    SM_APLAYER_SETVOLUME = 45,
    SM_APLAYER_OPENFILE = 46,
    SM_SITEPAGE_CREATEPAGE = 47,
    SM_SITEPAGE_DESTROYPAGE = 48,
    SM_SITEPAGE_SETNEWPAGE = 49, // parameter: the new page's name
    SM_DSKPIC_SETPICTURE = 50,   // parameter: the picture's path, or 0
    SM_UNISCRL_SETTHUMBPOS = 51,
    SM_UNISCRL_GETTHUMBPOS = 52,
    SM_MOUSE_LBTN_DOWNONREGION = 53,
    SM_FBUTTON_SETSTATECHECKED = 54,
    SM_FBUTTON_SETSTATEUNCHECKED = 55,
    SM_FBUTTON_SETSTATEON = 56,
    SM_FBUTTON_SETSTATEOFF = 57,
    SM_FBUTTON_SETSTATECLICK = 58,
    SM_UNISCRL_SHIFTTHUMBPOS = 62,
    SM_APLAYER_MDSHUFFLE = 63,
    SM_APLAYER_MDREPEATE = 64,
    SM_APLAYER_MDMUTE = 65,
    SM_APLAYER_OPENDLG = 66,
    SM_APLAYER_SETBALANCE = 67,
    SM_ATREELIST_COMMAND = 68,
    SM_OSCILO_REFRESH = 70,
    SM_SFX_PRESENTS = 106,
};

// What a control answers to SM_MOUSE_RBTN_CLICKEDONSITE when it has dealt
// with the click itself (it showed a menu of its own): the page then ends its
// own handling of that click.
inline constexpr long kSiteClickEnded = 1;

struct TSiteMessageEntry {
    char name[48];
    std::int32_t code; // the number in the high word
    char description[300];
};

inline constexpr int kSiteMessagesCount = 105;
// The table; entries 0 to kSiteMessagesCount - 1.
[[nodiscard]] const TSiteMessageEntry& SiteMessageEntry(int index);
// Whether index names an entry of the table.
[[nodiscard]] constexpr bool IsSiteMessageIndex(std::int32_t index) {
    return index >= 0 && index < kSiteMessagesCount;
}
// The number of table entry index (the high word of its code).
[[nodiscard]] std::uint16_t SiteMessageNumberOf(int index);

// What a message's parameter is to its receiver: a number, the address of a
// text it reads, or the address of memory it fills (a "get" message's answer).
enum class SiteParamUse { Number, Text, Memory };
[[nodiscard]] SiteParamUse SiteMessageParamUse(std::uint16_t number);
// Whether a designer's template may send the message: one that reads a text
// only when the template is marked to carry its text, one that fills memory
// never (a template has no such memory to give).
[[nodiscard]] bool TemplateMaySend(std::uint16_t number, bool lParamIsText);

// The description of one published parameter of a control kind: templates
// quote it by name; type 0 is a 32-bit integer, 1 a text.
struct IPublishedParam {
    std::string Name;
    std::int32_t Type = 0;
    std::string Description;
};

// A control's published parameters: the descriptors in order, and the member
// that holds each value ("f" followed by the name). A kind registers both.
class TPublishedFields {
  public:
    void Clear();
    // Declares a parameter and binds its value member.
    void Publish(const std::string& name, std::int32_t type, const std::string& description,
                 std::int32_t* value);
    void Publish(const std::string& name, std::int32_t type, const std::string& description,
                 std::string* value);
    [[nodiscard]] const std::vector<IPublishedParam>& Descriptors() const { return descriptors_; }
    // The member "f" + name, or null when the kind has none of that name.
    [[nodiscard]] const std::int32_t* IntMember(const std::string& name) const;
    [[nodiscard]] const std::string* TextMember(const std::string& name) const;

  private:
    struct Member {
        std::string name; // with its "f"
        std::int32_t* number = nullptr;
        std::string* text = nullptr;
    };
    std::vector<IPublishedParam> descriptors_;
    std::vector<Member> members_;
};

// A template's "#Name#" fields replaced by the values of the published
// parameters: a text as it is, an integer in decimal; a name no descriptor has
// leaves nothing, and an unclosed "#" stays. A descriptor of another type
// calls undefinedType(descriptor name), which decides what happens (the
// control throws).
[[nodiscard]] std::string
FillSiteMessageTemplate(const std::string& templ, const TPublishedFields& fields,
                        const std::function<void(const std::string&)>& undefinedType);

// The parameter a filled text gives when it is sent as a number: its leading
// decimal value; 0 when it has none.
[[nodiscard]] std::int32_t SiteMessageNumberParam(const std::string& filled);

class TISiteSendMessage {
  public:
    TISiteSendMessage() = default;
    TISiteSendMessage(std::int32_t index, const std::string& templ) : index(index), templ(templ) {}

    void ReadParams(TIStringParams& params);
    void WriteParams(TIStringParams& params) const;

    std::int32_t index = 0;    // the table entry, not the number
    bool lParamIsText = false; // the parameter points at the filled text
    std::string templ;         // the parameter template
    std::string scratch;       // the last filled template
};

using TIArraySiteMsgs = QuorArrays::TIPArray<TISiteSendMessage>;

// A list inside a parameter text: the count, then index, flag and template of
// each entry. Reading stops where the text ends, whatever count it states.
void ReadSiteMessages(TIStringParams& params, TIArraySiteMsgs& list);
void WriteSiteMessages(TIStringParams& params, const TIArraySiteMsgs& list);

} // namespace zul::site

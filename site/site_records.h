// The two records of a page section of SiteDesc.ini as plain data, with their
// one reader and writer each:
//   Caption{top,alignX,alignY,shiftX,shiftY,w,h,res,depth,text,hasCaption,
//           move,resize,thread,popup,pasteParent,ownBack,backFile,effect,
//           dskFile,WindowRegion{...}}
//   Control{kind,number,alignX,alignY,x,y,w,h,id,ClientIDs{...},Custom{...},
//           link,Bounds{...}}
// Numbers are decimal ("%d"); texts stand as they are (they hold no comma and
// no brace). A reader fills the fields in order into a record that already
// holds values, and stops at the first field the text lacks: the fields after
// it keep what they held, and the result says how far it got.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TIStringParams;

namespace zul::site {

struct CaptionRecord {
    // Read and written by the page window (fields 1 to 16).
    bool staysOnTop = false;
    std::int8_t alignX = 0, alignY = 0; // 0 left/top, 1 centre, 2 right/bottom, 3 full, 4 unchanged
    std::int32_t shiftX = 0, shiftY = 0;
    std::int32_t width = 100, height = 100;
    std::uint8_t resolution = 0; // kept with the page; the display mode is not changed
    std::uint8_t colorDepth = 2;
    std::string caption;
    bool hasCaption = true, allowMove = true, allowResize = true, createNewThread = false;
    bool popup = true, pasteParent = true;
    // Read and written by the page background (fields 17 to 20).
    bool hasOwnBackground = false;
    std::string backgroundFile = "None";
    std::uint8_t appearEffect = 0; // 0 simply, 1 transparent, 2 imposition, 3 mask effects
    std::string desktopPictureFile = "None";
    // Field 21: the page window's region text (empty: no region).
    std::string region;

    bool operator==(const CaptionRecord&) const = default;
};

inline constexpr int kCaptionFields = 21;

// The number of fields read; kCaptionFields when the record is whole. A text
// that is no record (no "{") reads no field.
int ReadCaptionRecord(const std::string& text, CaptionRecord& into);
[[nodiscard]] std::string WriteCaptionRecord(const CaptionRecord& r);

// The most client numbers a control record keeps.
inline constexpr int kMaxClientNumbers = 1000;

struct ControlRecord {
    std::string kindName = "_EmptyWindow";
    std::int32_t kindNumber = 0;
    std::int8_t alignX = 0, alignY = 0; // 0 left/top, 1 centre, 2 right/bottom
    std::int32_t x = 0, y = 0;
    std::int32_t width = 30, height = 30;
    std::int32_t id = -1;
    // Pairs: client control number, site message number.
    std::vector<std::int32_t> clients;
    std::string custom = "Custom{}";
    std::string link = "None";
    std::string bounds = "Bounds{}";

    bool operator==(const ControlRecord&) const = default;
};

// How far a control record was read.
struct ControlReadResult {
    bool hasKindName = false;
    // The numeric fields 2 to 9 (kind number to id) were all there; when not,
    // the record is damaged and the reading stopped at the first one missing.
    bool numbersComplete = false;
};

// Fields 2 to 13 from the record's read position (the kind name already read).
// Text fields 10 to 13 that are missing read as empty. At most
// kMaxClientNumbers client numbers are kept.
ControlReadResult ReadControlFields(TIStringParams& params, ControlRecord& into);
// The whole record, kind name first.
ControlReadResult ReadControlRecord(const std::string& text, ControlRecord& into);
[[nodiscard]] std::string WriteControlRecord(const ControlRecord& r);

} // namespace zul::site

// The links of a web page, one at a time, while the page is still arriving.
//
// A tolerant text scanner, not an HTML parser: tag and attribute names are
// found by upper-case substring search, an element is taken only once it is
// complete in the text received so far, and only six tags are read: A, IMG
// (with USEMAP), MAP (its AREAs), LINK, FRAME and REF. The scan state (IHANDLE)
// remembers the stream offset up to which the page has been consumed; the next
// call resumes there, so an element cut by the end of the received data is
// yielded once the rest of it has arrived.
//
// The scanner never waits: it reads only bytes that are already in the stream,
// in pieces of at most 1024 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/url_texts.h"

namespace zul::net {

class TIMapedMemStream;

enum : int { kLinkFile = 0, kLinkFolder = 1, kLinkQuery = 2 };

// Where the scan of one page stands.
struct IHANDLE {
    std::int32_t ScanOffset = 0;           // the next read starts here
    std::vector<std::string> MapBlocks;    // MAP elements not yet claimed by an image
    std::vector<std::string> WaitingMaps;  // USEMAP names whose MAP has not been seen yet
    std::vector<std::string> PendingAreas; // AREA tags still to be yielded
    std::vector<std::string> SearchTerms;  // a search expression (every caller passes none)
    std::string SearchExpression;
    std::string Operators;
    std::vector<bool> TermResults;
    std::string Mask; // open-dialog filter file links must match; empty lets all pass
    std::string Spare;
};

void ResetLinkScan(IHANDLE& h);

// Bytes of a page that have arrived: at most count bytes from offset, without
// waiting; 0 when none are there yet, negative on failure.
class PageSource {
  public:
    virtual ~PageSource() = default;
    [[nodiscard]] virtual int ReadAvailableAt(std::int32_t offset, char* buffer, int count) = 0;
};

// A page downloading into a sparse stream (reads what the stream's map holds).
class StreamPageSource final : public PageSource {
  public:
    explicit StreamPageSource(TIMapedMemStream& stream) : stream_(stream) {}
    [[nodiscard]] int ReadAvailableAt(std::int32_t offset, char* buffer, int count) override;

  private:
    TIMapedMemStream& stream_;
};

// A page held in memory (tests, replays).
class TextPageSource final : public PageSource {
  public:
    explicit TextPageSource(std::string text) : text_(std::move(text)) {}
    [[nodiscard]] int ReadAvailableAt(std::int32_t offset, char* buffer, int count) override;
    void Append(const std::string& more) { text_ += more; }

  private:
    std::string text_;
};

// True and the first link of the page in entry; false when the text received
// so far holds none. Starts a new scan: the state is reset and takes the mask.
[[nodiscard]] bool FindFirstPageLink(PageSource& src, IFILEDATA& entry, IHANDLE& h, const std::string& mask,
                                     const std::string& searchExpression);
[[nodiscard]] bool FindFirstPageLink(TIMapedMemStream& stream, IFILEDATA& entry, IHANDLE& h,
                                     const std::string& mask, const std::string& searchExpression);
// True and the next link; false when no further link is available yet.
[[nodiscard]] bool FindNextPageLink(PageSource& src, IFILEDATA& entry, IHANDLE& h);
[[nodiscard]] bool FindNextPageLink(TIMapedMemStream& stream, IFILEDATA& entry, IHANDLE& h);

// One scan step over text (which starts at h.ScanOffset): true when a link was
// taken. The text loses what was consumed.
[[nodiscard]] bool ScanHTMLLinks(std::string& text, IFILEDATA& entry, IHANDLE& h);

// Sets entry.Kind from entry.Name; false for a link that is not followed (a
// place in the same page, another scheme).
[[nodiscard]] bool ClassifyLink(IFILEDATA& entry);
// The kind ClassifyLink gives the text (0 file, 1 folder, 2 query).
[[nodiscard]] int IsFolderLink(const std::string& text);

// The page's title: true and the title (empty when the first 4097 characters
// hold no HEAD); false while the HEAD element has not fully arrived.
[[nodiscard]] bool GetPageTitle(PageSource& src, std::string& title);
[[nodiscard]] bool GetPageTitle(TIMapedMemStream& stream, std::string& title);

[[nodiscard]] std::string GetTagAttribute(const std::string& tag, const std::string& upperName);
// The tag from "<NAME " through the first ">" after it; empty when incomplete.
// For AREA the text is also cut after the tag, so that repeated calls yield
// the AREAs of an element one after the other.
[[nodiscard]] std::string GetTag(std::string& text, const std::string& upperName);
// The element from "<NAME " through its closing "</NAME" (without the ">").
[[nodiscard]] std::string GetElementBlock(const std::string& text, const std::string& upperName);
// The element from "<NAME " through the first "/>".
[[nodiscard]] std::string GetEmptyElement(const std::string& text, const std::string& upperName);
// Tabs, carriage returns and line feeds become spaces; with collapse, runs of
// spaces become one.
[[nodiscard]] std::string NormalizeSpaces(const std::string& text, bool collapse);

} // namespace zul::net

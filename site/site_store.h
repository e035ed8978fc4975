// The site description store: SiteDesc.ini in the program folder, one section
// per page with the page's Caption record, its ControlsCount and its control
// records "Control0" .. "Control<N-1>", and, for installed interfaces, a few
// keys describing the interface (ClassName, FacePicture, Description,
// DefBackPicture, DefBackStyle, DefBackColor, Friends).
//
// Every store object works on one shared image of the file, made by the first
// store object and kept for the run; every change is written through to disk
// before the operation returns. A write that fails keeps the change in the
// image (the run goes on with it) and is reported once, until a later write
// succeeds again.
//
// The walk over the pages (ResetNextObject, GetNextObject), the page count and
// IsPageExists use one list of the section names, built again only after the
// sections changed, so a walk costs one step per page.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TMemIniFile;

class TIPagesIniMemoInterface {
  public:
    TIPagesIniMemoInterface();
    ~TIPagesIniMemoInterface();
    TIPagesIniMemoInterface(const TIPagesIniMemoInterface&) = delete;
    TIPagesIniMemoInterface& operator=(const TIPagesIniMemoInterface&) = delete;

    // Caption = caption text and ControlsCount = 0 (the section is made when absent).
    void AddObject(const std::string& page, const std::string& caption);
    void SetObjectCaption(const std::string& page, const std::string& caption);
    void DeleteObject(const std::string& page);

    [[nodiscard]] int GetObjectsCount() const;
    // The section at the cursor, and the cursor moves on; after the last one
    // the empty text, and the cursor starts again.
    [[nodiscard]] std::string GetNextObject();
    void ResetNextObject() { cursor_ = 0; }
    // A section of exactly that name (letter case counts).
    [[nodiscard]] bool IsPageExists(const std::string& page) const;

    // Appends a record: Control<N> and ControlsCount = N + 1.
    void AddObjectLine(const std::string& page, const std::string& record);
    // Replaces record n; ControlsCount is not changed.
    void ChangeObjectLine(const std::string& page, int n, const std::string& record);
    // Removes record n, the later ones move one number down; false when n is
    // not a record number.
    bool DelObjectLine(const std::string& page, int n);
    // Record n; nothing when it is missing (or holds "??").
    [[nodiscard]] std::optional<std::string> GetObjectLine(const std::string& page, int n) const;
    [[nodiscard]] std::optional<std::string> GetObjectCaption(const std::string& page) const;
    // ControlsCount; 0 when missing or not a number.
    [[nodiscard]] int GetLinesCount(const std::string& page) const;

    // ClassName; the page's own name when missing.
    [[nodiscard]] std::string GetObjectClass(const std::string& page) const;
    // The interface keys; "None" when missing.
    [[nodiscard]] std::string GetObjectFacePicture(const std::string& page) const;
    [[nodiscard]] std::string GetObjectDescription(const std::string& page) const;
    [[nodiscard]] std::string GetObjectDefBackPicture(const std::string& page) const;
    [[nodiscard]] std::string GetObjectDefBackStyle(const std::string& page) const;
    [[nodiscard]] std::string GetObjectDefBackColor(const std::string& page) const;
    // The entries of Friends, cut at every comma as they stand; none for "None".
    void GetObjectFriends(const std::string& page, std::vector<std::string>& list) const;

  private:
    std::size_t cursor_ = 0;
};

// The shared image's file: the program folder and "\SiteDesc.ini".
[[nodiscard]] std::string SiteDescFileName();
// The shared image itself (made on first use), for readers that need more than
// the store's operations; changes go through ChangeSiteDesc.
[[nodiscard]] const TMemIniFile& SiteDescIniFile();
// Changes the image with f, then writes it through (false when the file could
// not be written).
bool ChangeSiteDesc(const std::function<void(TMemIniFile&)>& f);
// Drops the shared image: the next store object reads the file again (tests,
// and a site that is replaced as a whole).
void ResetSiteDescIniFile();

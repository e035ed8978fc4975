// Picture groups: many small skin pictures share 500 x 500 group bitmaps, one
// set of groups per group name (the site page's name). A group is packed as a
// skyline: its tracks say how far down each stretch of its width is filled,
// and a new picture goes where it wastes least. Removing pictures adds to a
// group's freed area; once 60 % of the area under its skyline is freed the
// group is repacked into other groups of the name and becomes free for reuse.
//
// The groups are for the main thread only. A call into these functions while
// one of them runs (from another thread, or from inside) is refused with a
// message and the int 0 thrown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/util/qarrays.h"
#include "platform/picture/picture.h"

struct TSPicLGPointer {
    std::int32_t group = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    std::uint8_t alone = 0; // the group bitmap is the picture itself
    std::uint8_t free = 0;  // the entry holds no picture and may be reused
};

struct TLastTrack {
    std::int16_t x = 0, width = 0, y = 0; // columns x..x+width-1 are filled down to row y-1
};

struct TGlobPicLGsInfo {
    std::string name;
    std::uint8_t full = 0;
    QuorArrays::TIArray<TLastTrack> tracks;
    std::int32_t baseHeight = 0;
    std::int32_t width = 500, height = 500;
    std::int32_t freedArea = 0;
    std::uint8_t blocked = 0; // repacking blocked
};

class TIPictureLG;

namespace zul::pic {
inline constexpr const char* kFreeGroupName = "freeglobal";
inline constexpr const char* kTmpGroupName = "tmpReconstructGlobalGroup";
inline constexpr std::int32_t kGroupSize = 500;
} // namespace zul::pic

// Stores picture under the group name. mode: 0 pack into a group bitmap, 1 keep
// alone, 2 decide (written back). copied is 1 when the pixels were copied (the
// caller keeps picture), 0 when the picture itself became an alone group's
// bitmap (picture is then moved out). Returns 1 when stored.
int AddPicLGToGlob(std::unique_ptr<zul::pic::TPicture>& picture, std::uint8_t& mode, TIPictureLG* handle,
                   std::uint8_t& copied, const std::string& name);
int RemovePicLGFromGlob(std::int32_t index);
int PicLGBlockReconstruct(const std::string& name);
int PicLGReconstruct(const std::string& name);

// Read access for views and tests.
[[nodiscard]] std::int32_t PicLGGroupCount();
[[nodiscard]] const TGlobPicLGsInfo& PicLGGroup(std::int32_t i);
[[nodiscard]] const zul::pic::TPicture& PicLGGroupBitmap(std::int32_t i);
[[nodiscard]] std::int32_t PicLGEntryCount();
[[nodiscard]] const TSPicLGPointer& PicLGEntry(std::int32_t i);
// Drops every group and entry (process exit; tests start from nothing).
void PicLGResetGlobals();

class TIPictureLG {
  public:
    TIPictureLG() = default;
    ~TIPictureLG();
    TIPictureLG(const TIPictureLG&) = delete;
    TIPictureLG& operator=(const TIPictureLG&) = delete;

    int SetGroupName(const std::string& name);
    [[nodiscard]] std::string GetGroupName() const;
    bool SetPicture(std::unique_ptr<zul::pic::TPicture>& picture, std::uint8_t& copied, std::uint8_t mode);
    // Throws the int 0 when the file cannot be loaded; the previous picture stays.
    void LoadFromFile(const std::string& path);
    // The picture to draw, kept: owned by the handle (or its alone group); null when none.
    zul::pic::TPicture* GetPicture();
    // A copy owned by the caller; null when none.
    [[nodiscard]] std::unique_ptr<zul::pic::TPicture> GetPictureCopy();
    [[nodiscard]] std::int32_t GetWidth() const;
    [[nodiscard]] std::int32_t GetHeight() const;
    void FreeCachedPicture();
    [[nodiscard]] std::int32_t Index() const { return index_; }
    // The group functions point the handle at its entry (-1: none).
    void SetIndex(std::int32_t index) { index_ = index; }

  private:
    void CheckValid() const;
    // The entry's picture cut out of its group bitmap, or the alone picture; keep: cache it.
    zul::pic::TPicture* Fetch(bool keep, std::unique_ptr<zul::pic::TPicture>* copy);

    std::int32_t index_ = -1;
    std::unique_ptr<zul::pic::TPicture> cached_;
    bool cachedFlag_ = false;
    std::int32_t validity_ = 32453;
    std::string groupName_;
};

// Packing steps, exposed for tests of the placement rules.
namespace zul::pic::lg {
struct Candidate {
    std::int32_t waste = 0, top = 0, fit = 0, level = 0;
};
// Fills candidate for track j when the picture fits there; may set the group full.
[[nodiscard]] bool CanPlacePicLG(TGlobPicLGsInfo& group, std::int32_t j, std::int32_t w, std::int32_t h,
                                 Candidate& candidate);
[[nodiscard]] int ComparePicLGPlaces(const Candidate& candidate, const Candidate& best, std::int32_t base,
                                     std::int32_t third);
void PlacePicLGOnTracks(TGlobPicLGsInfo& group, std::int32_t j, std::int32_t y, std::int32_t w,
                        std::int32_t h);
void CheckPicLGGroupFull(TGlobPicLGsInfo& group);
} // namespace zul::pic::lg

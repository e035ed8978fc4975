// TICombinedRegion: the combined-region model with its region handle, built
// from the parts on demand and dropped at every change.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "core/util/combined_region.h"

class TICombinedRegion : public TICombinedRegionModel {
  public:
    TICombinedRegion() = default;
    TICombinedRegion(const TICombinedRegion& other) : TICombinedRegionModel(other) {}
    ~TICombinedRegion() override;
    TICombinedRegion& operator=(const TICombinedRegion& other) {
        TICombinedRegionModel::operator=(other);
        return *this;
    }
    TICombinedRegion& operator=(const std::string& text) {
        TICombinedRegionModel::operator=(text);
        return *this;
    }

    // Builds the cached handle from the parts (none for a region without parts).
    void MakeHRGN();
    // The cached handle, built when missing; still owned by the region.
    HRGN GetHRGN();
    void DeleteRgn();
    // Hands the built handle over (to a window, which then owns it) and forgets it.
    [[nodiscard]] HRGN ReleaseHRGN();
    // Bounding box of the built region; (0,0,0,0) when the region has no handle.
    RECT GetRgnRect();
    // A new region owned by the caller: the band of the given width along the
    // inside of the outline.
    [[nodiscard]] HRGN GetBorderRgn(int width);

  protected:
    void OnChanged() override { DeleteRgn(); }

  private:
    HRGN handle_ = nullptr;
};

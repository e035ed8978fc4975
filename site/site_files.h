// The site's packed picture store "#\marged.mrg": a packed file store that
// turns every JPEG it writes out with the extension "jpg" into a bitmap file
// of the same name (the page background and the interface previews read them
// as bitmaps).
#pragma once

#include "core/util/files_marge.h"

class TSiteFilesMargeSplit : public TIFilesMargeSplit {
  public:
    TSiteFilesMargeSplit() = default;
    void OnFileExtracted(ipath& written) override { ExtractFile(written); }
    // A ".jpg" file becomes "<name>.bmp" beside it and path names the bitmap;
    // the JPEG goes only once the bitmap is written. A JPEG that cannot be
    // decoded or a bitmap that cannot be written leaves the JPEG as it is.
    void ExtractFile(ipath& path);
};

// The site's packed store in the program folder.
inline constexpr const char* kSitePackedStore = "#\\marged.mrg";

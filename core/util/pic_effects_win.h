// Window regions from pictures: pure white is outside.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "platform/picture/bitmap.h"

// The region (0, 0, rect width, rect height) minus the picture's pure white
// pixels; the picture is converted to 24 bits. The caller owns *out (also returned).
HRGN iSCalcImageRegion(zul::pic::Bitmap& picture, const RECT& rect, HRGN* out);

#pragma once
#include <windows.h>

#include <optional>

#include "framework/image_list.h"

namespace win32 {

// The icon as the system draws it at 16x16, alpha included: icons with an
// alpha channel, with only a mask, and of any size come out alike. With a
// larger size, also a rendition of that size where the icon is at least that
// large. The icon stays the caller's. nullopt when it cannot be drawn.
std::optional<fw::Image> IconPixels(HICON icon, int largerSize = 0);

}  // namespace win32

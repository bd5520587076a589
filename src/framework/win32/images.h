#pragma once
#include "framework/image_list.h"
#include "framework/win32/handles.h"

namespace win32 {

// The header of a 32-bit DIB whose top row comes first.
BITMAPINFO TopDownDib32(int width, int height);

// An icon size x size pixels from the image's rendition of that size, or of
// 16 pixels when it has none (never stretched).
Icon MakeIcon(const fw::Image& image, int size = fw::Image::kSize);
// The width of an icon's pictures, 0 for no icon.
int IconSide(HICON icon);
// An icon size x size pixels with the image's 16 pixels in its middle, for
// lists whose images must all be one size.
Icon Centred(const fw::Image& image, int size);

// The state images of a tree with check boxes: none, clear box, ticked box,
// drawn here so that every system shows the same ticks.
SystemImageList MakeCheckBoxImages(int size = fw::Image::kSize);

// The whole list as a system image list for list and tree controls.
// size: the list's small-icon size at the control's DPI.
SystemImageList MakeSystemImageList(const fw::ImageList& images, int size = fw::Image::kSize);
// Replaces the contents of a system image list with the model list's images.
void FillSystemImageList(HIMAGELIST list, const fw::ImageList& images, int size = fw::Image::kSize);
// Brings a system image list filled from the model list at generation since
// up to date, remaking only the slots that changed or were added.
void UpdateSystemImageList(HIMAGELIST list, const fw::ImageList& images, uint64_t since,
                           int size = fw::Image::kSize);

}  // namespace win32

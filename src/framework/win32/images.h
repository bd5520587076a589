#pragma once
#include "framework/image_list.h"
#include "framework/win32/handles.h"

namespace win32 {

// The header of a 32-bit DIB whose top row comes first.
BITMAPINFO TopDownDib32(int width, int height);

Icon MakeIcon(const fw::Image& image);
// Menu item images are drawn by their owner window on the system's request
// (HBMMENU_CALLBACK): alpha bitmaps in menus lose their transparency on some
// systems, icons drawn with DrawIconEx never do. The item's data is the icon.
bool MeasureMenuImage(LPARAM lp);
bool DrawMenuImage(LPARAM lp);

// The state images of a tree with check boxes: none, clear box, ticked box,
// drawn here so that every system shows the same ticks.
SystemImageList MakeCheckBoxImages();

// The whole list as a system image list for list and tree controls.
SystemImageList MakeSystemImageList(const fw::ImageList& images);
// Replaces the contents of a system image list with the model list's images.
void FillSystemImageList(HIMAGELIST list, const fw::ImageList& images);
// Brings a system image list filled from the model list at generation since
// up to date, remaking only the slots that changed or were added.
void UpdateSystemImageList(HIMAGELIST list, const fw::ImageList& images, uint64_t since);

}  // namespace win32

#pragma once
// The common controls library, loaded the first time a window or an image
// list needs it. Most days only the tray icon and the launch menu run, and
// the library's start (its window classes, its bitmaps) would cost them
// about 1.5 MB under Wine for nothing.
#include <windows.h>
#include <commctrl.h>

namespace win32::common_controls {

// Loads the library and registers the classes the forms use, once; false
// when it cannot be had.
bool Ready();

// The image-list functions the forms use, each loading the library first.
HIMAGELIST Create(int cx, int cy, UINT flags, int initial, int grow);
bool Destroy(HIMAGELIST list);
int Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int Count(HIMAGELIST list);
bool RemoveAll(HIMAGELIST list);
int ReplaceIcon(HIMAGELIST list, int index, HICON icon);
bool SetIconSize(HIMAGELIST list, int cx, int cy);

}  // namespace win32::common_controls

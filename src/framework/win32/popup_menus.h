#pragma once
// Popup menus made from the item tree for one TrackPopupMenu, and the owner
// window's measuring and drawing of their items.
#include <windows.h>

#include "framework/menu.h"

namespace win32 {

// Shows the menu at a screen point and returns the chosen item, or null.
fw::MenuItem* TrackMenu(fw::PopupMenu& menu, fw::Point screen, HWND owner);

// WM_MEASUREITEM and WM_DRAWITEM of a menu item, for every window that owns
// popup menus; false when the message is not about a menu item of ours.
bool MeasureMenuItem(LPARAM lp);
bool DrawMenuItem(LPARAM lp);

}  // namespace win32

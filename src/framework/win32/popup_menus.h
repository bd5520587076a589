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
// WM_MENUCHAR: a typed letter or digit selects or chooses an item of ours,
// which is drawn by us and so has no mnemonic; false for other menus.
bool MenuChar(HWND owner, WPARAM wp, LPARAM lp, LRESULT& result);
// What MenuChar posts to the owner after selecting an item: where the system
// did not select it, the arrow keys do. False when msg is another message.
bool MenuSelectionCheck(HWND owner, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace win32

#pragma once
// The keyboard for a popup menu, whatever program is in front.
//
// A popup menu takes keys only while a window of its own thread has the focus.
// A hidden window cannot have it, and Windows refuses the foreground to a
// program that did not get the last input (our gesture comes from a hook, not
// from input to our windows). So the menu is tracked by a 1 x 1 top-most tool
// window shown under the menu's corner: joined for a moment to the input of the window
// in front, it becomes the foreground window with the focus, and the menu it
// owns gets the keys. When the menu closes the anchor is hidden and the window
// that had the keyboard gets it back.
#include <windows.h>

namespace win32 {

// Makes window the foreground window with the focus, joined for the moment
// to the input of the window in front (see above).
void TakeKeyboard(HWND window, HWND inFront);

class MenuAnchor {
 public:
  // owner: a hidden window of ours. wndProc: the anchor's window procedure; it
  // owns the menus, so it gets their WM_MEASUREITEM and WM_DRAWITEM. param
  // reaches it in WM_NCCREATE.
  MenuAnchor(HWND owner, WNDPROC wndProc, void* param);
  ~MenuAnchor();
  MenuAnchor(const MenuAnchor&) = delete;
  MenuAnchor& operator=(const MenuAnchor&) = delete;

  HWND Window() const { return window_; }

  // Holds the keyboard for one menu: taken on construction, given back on destruction.
  class Hold {
   public:
    // at: the menu's top-left corner on the screen.
    Hold(MenuAnchor& anchor, POINT at);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // The menu opens elsewhere than the hold was made for.
    void MoveTo(POINT at);
    // Another window of ours takes the keyboard on from the anchor (the
    // search a letter in the menu opened): the anchor goes without giving
    // the keyboard back. The window that had it before the menu.
    HWND HandOver(HWND to);

   private:
    MenuAnchor& anchor_;
    HWND previous_;  // had the keyboard before; we don't own it
    bool handedOver_ = false;
  };

 private:
  HWND window_ = nullptr;
};

}  // namespace win32

#include "framework/win32/menu_anchor.h"

namespace win32 {
namespace {

constexpr wchar_t kAnchorClass[] = L"StavloMenuAnchor";

}  // namespace

// Makes window the foreground window with the focus. Attaching our input to the
// thread in front shares its focus and activation state for the moment, which
// lets the foreground pass to us where Windows' foreground lock would refuse it.
void TakeKeyboard(HWND window, HWND inFront) {
  const DWORD ours = GetCurrentThreadId();
  const DWORD theirs = inFront ? GetWindowThreadProcessId(inFront, nullptr) : 0;
  const bool attach = theirs != 0 && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SetFocus(window);
  if (!attach) return;
  AttachThreadInput(ours, theirs, FALSE);
  // Parting leaves the window in front on Windows; Wine leaves the foreground
  // with the other thread's input, now without an active window, until asked again.
  SetForegroundWindow(window);
}

MenuAnchor::MenuAnchor(HWND owner, WNDPROC wndProc, void* param) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = wndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kAnchorClass;
  RegisterClassExW(&wc);
  // Never on a taskbar or in Alt+Tab: a tool window for Windows, an owned one for Wine.
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kAnchorClass, L"", WS_POPUP, 0, 0, 1, 1,
                            owner, nullptr, instance, param);
}

MenuAnchor::~MenuAnchor() {
  if (window_) DestroyWindow(window_);
}

MenuAnchor::Hold::Hold(MenuAnchor& anchor, POINT at) : anchor_(anchor), previous_(GetForegroundWindow()) {
  if (!anchor_.window_) return;
  // Where the menu's corner will be, under the menu: on screen, since Wine gives
  // the keyboard only to a window that is; not under the pointer, since a window
  // shown there gets a mouse move and the menu would open with the item under the
  // pointer already chosen.
  SetWindowPos(anchor_.window_, HWND_TOPMOST, at.x, at.y, 1, 1, SWP_SHOWWINDOW);
  TakeKeyboard(anchor_.window_, previous_);
}

void MenuAnchor::Hold::MoveTo(POINT at) {
  if (!anchor_.window_) return;
  RECT now{};
  GetWindowRect(anchor_.window_, &now);
  if (now.left != at.x || now.top != at.y)
    SetWindowPos(anchor_.window_, HWND_TOPMOST, at.x, at.y, 1, 1, SWP_NOACTIVATE);
  // Something took the keyboard since the hold was made.
  if (GetForegroundWindow() != anchor_.window_) TakeKeyboard(anchor_.window_, GetForegroundWindow());
}

HWND MenuAnchor::Hold::HandOver(HWND to) {
  if (anchor_.window_) TakeKeyboard(to, anchor_.window_);
  handedOver_ = true;
  return previous_;
}

MenuAnchor::Hold::~Hold() {
  if (!anchor_.window_) return;
  if (handedOver_) {
    ShowWindow(anchor_.window_, SW_HIDE);
    return;
  }
  const bool hadKeyboard = GetForegroundWindow() == anchor_.window_;
  // Whatever the chosen entry starts may come to the front on Windows too.
  AllowSetForegroundWindow(ASFW_ANY);
  ShowWindow(anchor_.window_, SW_HIDE);
  // Back to the window that was in front, unless something else has taken
  // the keyboard meanwhile (a click on another program closes the menu too).
  if (hadKeyboard && previous_ && previous_ != anchor_.window_ && IsWindow(previous_) &&
      IsWindowVisible(previous_))
    SetForegroundWindow(previous_);
}

}  // namespace win32

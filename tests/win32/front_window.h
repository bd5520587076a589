#pragma once
// Another program's window in front, for the tests of what takes the keyboard
// from it (the launch menu, its search).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "framework/win32/handles.h"

namespace {

// A key: a virtual-key code, or a character typed as such (Typed(L'б')).
constexpr UINT kCharacter = 0x10000;
constexpr UINT Typed(wchar_t c) { return kCharacter | c; }

// Presses and lets go of the key as real input; a character arrives as
// itself whatever the keyboard layout.
inline void PressKey(UINT key) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  if (key & kCharacter) {
    in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(key & 0xFFFF);
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
  } else {
    in[0].ki.wVk = in[1].ki.wVk = static_cast<WORD>(key);
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(2, in, sizeof(INPUT));
}

// A window of its own thread, in front, as another program's would be.
class FrontWindow {
 public:
  FrontWindow() {
    thread_ = std::thread([this] { Run(); });
    while (!ready_) Sleep(10);
  }
  ~FrontWindow() {
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND Get() const { return hwnd_; }
  void ComeToFront() { PostMessageW(hwnd_, kComeToFront, 0, 0); }
  // Keys that reached this window, not the menu.
  static inline volatile int keysHere = 0;

 private:
  static constexpr UINT kComeToFront = WM_APP + 7;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kComeToFront) {
      SetForegroundWindow(hwnd);
      return 0;
    }
    if (msg == WM_KEYDOWN || msg == WM_CHAR) ++keysHere;
    if (msg == WM_CLOSE) {
      DestroyWindow(hwnd);
      return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  void Run() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"StavloFrontWindow";
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"Другая программа", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            40, 40, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(hwnd_);
    ready_ = true;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  std::thread thread_;
  HWND hwnd_ = nullptr;
  volatile bool ready_ = false;
};

// Waits by the clock while handling this thread's messages.
bool WaitFor(const std::function<bool()>& condition, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > ms) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(10);
  }
  return true;
}

// The other program's window comes to the front and stays there a while, as
// it has before a user's gesture. Wine makes a window foreground again when the
// X server's focus event for it arrives; on a busy machine the event of the
// keyboard's return after the last menu could come after the next menu took
// the keyboard, and take it away again.
bool ComesAndStaysInFront(FrontWindow& front) {
  DWORD since = GetTickCount();
  front.ComeToFront();
  return WaitFor([&] {
    if (GetForegroundWindow() != front.Get()) {
      if (GetTickCount() - since > 100) front.ComeToFront();
      since = GetTickCount();
    }
    return GetTickCount() - since >= 500;
  }, 5000);
}

BOOL CALLBACK CountVisible(HWND hwnd, LPARAM counter) {
  if (IsWindowVisible(hwnd)) ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

int VisibleWindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountVisible, reinterpret_cast<LPARAM>(&count));
  return count;
}

// What a menu leaves when it is over: the keyboard back with the window in
// front, no window of ours on screen, no handle more than before it.
class LeavesNothingBehind {
 public:
  explicit LeavesNothingBehind(FrontWindow& front) : front_(front) {}
  void Check() const {
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == front_.Get(); }, 3000))
        << "the keyboard did not go back to the window in front; it is at " << GetForegroundWindow();
    EXPECT_EQ(VisibleWindowsOfThisThread(), windows_) << "a window of the menu stays on screen";
    EXPECT_EQ(win32::LiveHandles().Total(), handles_);
  }

 private:
  FrontWindow& front_;
  const int handles_ = win32::LiveHandles().Total();
  const int windows_ = VisibleWindowsOfThisThread();
};

}  // namespace

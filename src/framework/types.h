#pragma once
#include <cstdint>

namespace fw {

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A queued window message as the application's filter sees it. `window` is the
// backend's handle of the target (0 for thread messages).
struct Message {
  uintptr_t window = 0;
  uint32_t msg = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// A window the program does not own, borrowed from the system by its handle
// and never destroyed through this. The empty one is no window.
class WindowRef {
 public:
  constexpr WindowRef() = default;
  constexpr explicit WindowRef(uintptr_t handle) : handle_(handle) {}
  constexpr uintptr_t Handle() const { return handle_; }
  constexpr explicit operator bool() const { return handle_ != 0; }
  friend constexpr bool operator==(WindowRef a, WindowRef b) { return a.handle_ == b.handle_; }
  friend constexpr bool operator!=(WindowRef a, WindowRef b) { return a.handle_ != b.handle_; }

 private:
  uintptr_t handle_ = 0;
};

enum class MouseButton { Left, Right, Middle };

// A local date and time, as the system clock gives it.
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

}  // namespace fw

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

enum class MouseButton { Left, Right, Middle };

// A local date and time, as the system clock gives it.
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

}  // namespace fw

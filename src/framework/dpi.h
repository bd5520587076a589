#pragma once
// Pixels at a screen's DPI. Layouts, menu metrics and icon sizes are written
// for 96 DPI (100 %) and scaled to the DPI of the monitor they are shown on,
// so at 96 DPI every pixel stays where it is.
#include "framework/types.h"

namespace fw {

constexpr int kDefaultDpi = 96;

// v * dpi / 96, rounded to nearest with halves away from zero, as the system's
// MulDiv rounds; a DPI the system cannot have (0 or less) counts as 96.
constexpr int ScaleToDpi(int v, int dpi) {
  if (dpi <= 0 || dpi == kDefaultDpi) return v;
  const long long n = static_cast<long long>(v) * dpi;
  return static_cast<int>(n >= 0 ? (n + kDefaultDpi / 2) / kDefaultDpi : -((-n + kDefaultDpi / 2) / kDefaultDpi));
}

// The reverse, for sizes the system reports in the monitor's pixels.
constexpr int ScaleFromDpi(int v, int dpi) {
  if (dpi <= 0 || dpi == kDefaultDpi) return v;
  const long long n = static_cast<long long>(v) * kDefaultDpi;
  return static_cast<int>(n >= 0 ? (n + dpi / 2) / dpi : -((-n + dpi / 2) / dpi));
}

constexpr Rect ScaleToDpi(const Rect& r, int dpi) {
  return {ScaleToDpi(r.left, dpi), ScaleToDpi(r.top, dpi), ScaleToDpi(r.width, dpi), ScaleToDpi(r.height, dpi)};
}

// The side of a small icon (menus, trees, the tray): 16, 20, 24 and 32 pixels
// at 100, 125, 150 and 200 %.
constexpr int SmallIconSize(int dpi) { return ScaleToDpi(16, dpi); }

}  // namespace fw

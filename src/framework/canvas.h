#pragma once
// What owner drawing paints on: a menu item's device context on Win32, a
// pixel buffer with recorded text on the headless backend.
#include <cstdint>
#include <string>

#include "framework/image_list.h"
#include "framework/types.h"

namespace fw {

using Color = uint32_t;  // 0x00RRGGBB

constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
}

// System colours the drawing asks for, by their GetSysColor index.
constexpr int kColorMenuText = 7;
constexpr int kColorGrayText = 17;

struct CanvasFont {
  Color color = 0;
  bool bold = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The font of the next DrawText; the menu hands it over as the system's menu
  // font in the menu-text colour.
  CanvasFont Font;
  // Text on a transparent background (the brush style "clear").
  bool BrushClear = false;

  virtual void FillRect(const Rect& r, Color color) = 0;
  // A one-pixel frame just inside r.
  virtual void FrameRect(const Rect& r, Color color) = 0;
  // Copies width x height pixels (0x00RRGGBB, top row first) to (x, y).
  virtual void DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) = 0;
  // The image in a size x size square at (x, y): its rendition of that size,
  // or else its 16 pixels centred in the square, never stretched.
  virtual void DrawImage(int x, int y, const Image& image, int size) = 0;
  void DrawImage(int x, int y, const Image& image) { DrawImage(x, y, image, Image::kSize); }
  // Width and height of the text in the current font, "&" prefixes processed.
  virtual Point TextExtent(const std::string& text) = 0;
  // DrawText with the given flags (0: left, top, "&" underlines the next letter).
  virtual void DrawText(const std::string& text, const Rect& r, unsigned flags) = 0;
  virtual Color SystemColor(int index) = 0;
};

}  // namespace fw

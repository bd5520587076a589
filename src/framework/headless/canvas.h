#pragma once
// A pixel buffer to owner-draw on without a display. Text is not rasterised:
// each DrawText call is recorded with the font it was made in, and text is
// measured by a fixed rule, so tests can check where and how text goes.
#include <string>
#include <vector>

#include "framework/canvas.h"

namespace headless {

class Canvas : public fw::Canvas {
 public:
  // Fixed system colours: menu text black, grayed text mid gray (the classic
  // scheme); every other index gives black.
  static constexpr fw::Color kMenuTextColor = 0x000000;
  static constexpr fw::Color kGrayTextColor = 0x808080;
  // TextExtent: every visible character (after "&" processing) is this wide,
  // every text this high.
  static constexpr int kCharWidth = 6;
  static constexpr int kTextHeight = 13;

  // width x height pixels, all set to background.
  Canvas(int width, int height, fw::Color background);

  struct TextCall {
    std::string text;
    fw::Rect rect;
    fw::Color color;
    bool bold;
    unsigned flags;
    bool brushClear;
  };
  std::vector<TextCall> texts;  // every DrawText, in order

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel at (x, y); out of the buffer: std::out_of_range.
  fw::Color Pixel(int x, int y) const;

  // Everything below is clipped to the buffer.
  void FillRect(const fw::Rect& r, fw::Color color) override;
  void FrameRect(const fw::Rect& r, fw::Color color) override;
  void DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) override;
  // Straight-alpha ARGB over the pixels.
  using fw::Canvas::DrawImage;
  void DrawImage(int x, int y, const fw::Image& image, int size) override;
  // Characters counted as UTF-8 code points; "&&" is one "&", a single "&"
  // only marks the next letter and takes no room. Height is kTextHeight even
  // for empty text, as the line height of the font.
  fw::Point TextExtent(const std::string& text) override;
  void DrawText(const std::string& text, const fw::Rect& r, unsigned flags) override;
  fw::Color SystemColor(int index) override;

 private:
  int width_, height_;
  std::vector<fw::Color> pixels_;
};

}  // namespace headless

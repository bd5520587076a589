/*
 * Keeps a row-major buffer of colours with the alpha bits masked off on every write, and clips
 * every drawing call to it. DrawImage blends straight-alpha ARGB over the buffer, using a
 * rendition of the asked size when one exists and otherwise centring the base image. Text is never
 * rasterised: DrawText records the call with the current font, and TextExtent measures by a fixed
 * width per visible character.
 */
#include "framework/headless/canvas.h"

#include <algorithm>
#include <stdexcept>

namespace headless {

Canvas::Canvas(int width, int height, fw::Color background)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, background & 0xFFFFFF) {}

fw::Color Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the canvas");
  // Row-major: (x, y) sits at y * width + x.
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::FillRect(const fw::Rect& r, fw::Color color) {
  // int64 so that huge rectangles cannot overflow the right or bottom edge.
  const int x0 = std::max(r.left, 0), y0 = std::max(r.top, 0);
  const int x1 = static_cast<int>(std::min<int64_t>(int64_t{r.left} + r.width, width_));
  const int y1 = static_cast<int>(std::min<int64_t>(int64_t{r.top} + r.height, height_));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) pixels_[static_cast<size_t>(y) * width_ + x] = color & 0xFFFFFF;
}

void Canvas::FrameRect(const fw::Rect& r, fw::Color color) {
  // An empty frame draws nothing. Each edge is a one-pixel FillRect, so clipping follows
  // FillRect's rules.
  if (r.width <= 0 || r.height <= 0) return;
  FillRect({r.left, r.top, r.width, 1}, color);
  FillRect({r.left, r.top + r.height - 1, r.width, 1}, color);
  FillRect({r.left, r.top, 1, r.height}, color);
  FillRect({r.left + r.width - 1, r.top, 1, r.height}, color);
}

void Canvas::DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return;
  for (int row = std::max(0, -y); row < height && int64_t{y} + row < height_; ++row)
    for (int col = std::max(0, -x); col < width && int64_t{x} + col < width_; ++col)
      pixels_[static_cast<size_t>(y + row) * width_ + (x + col)] =
          pixels[static_cast<size_t>(row) * width + col] & 0xFFFFFF;
}

void Canvas::DrawImage(int x, int y, const fw::Image& image, int size) {
  // The base size needs no lookup; any other size uses a rendition when the image has one.
  const fw::Image::Rendition* rendition = size == fw::Image::kSize ? nullptr : image.RenditionOf(size);
  const int n = rendition ? size : fw::Image::kSize;
  const uint32_t* pixels = rendition ? rendition->argb.data() : image.argb.data();
  if (!rendition) {
    // The base image is centred in the asked square, shifted by half the size difference: 4 pixels
    // larger shifts it by 2. A smaller size gives a negative shift, and clipping cuts off whatever
    // falls outside the buffer.
    x += (size - n) / 2;
    y += (size - n) / 2;
  }
  for (int row = std::max(0, -y); row < n && int64_t{y} + row < height_; ++row)
    for (int col = std::max(0, -x); col < n && int64_t{x} + col < width_; ++col) {
      const uint32_t src = pixels[static_cast<size_t>(row) * n + col];
      const uint32_t a = src >> 24;
      fw::Color& dst = pixels_[static_cast<size_t>(y + row) * width_ + (x + col)];
      fw::Color out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        // Blends each channel as (s*a + d*(255-a) + 127) / 255, rounded. For example, s 255, d 0
        // and a 128 give 32767 / 255 = 128.
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
      }
      dst = out;
    }
}

fw::Point Canvas::TextExtent(const std::string& text) {
  int chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    if (c == '&') {
      // "&&" shows one "&"; a lone "&" (also the last one) shows nothing.
      if (i + 1 < text.size() && text[i + 1] == '&') ++i, ++chars;
      continue;
    }
    ++chars;
  }
  // "&File" counts 4 characters and gives {24, 13}; "a&&b" counts 3 and gives {18, 13}.
  return {chars * kCharWidth, kTextHeight};
}

void Canvas::DrawText(const std::string& text, const fw::Rect& r, unsigned flags) {
  // Records the brush state at the moment of the call along with the font.
  texts.push_back({text, r, Font.color, Font.bold, flags, BrushClear});
}

fw::Color Canvas::SystemColor(int index) {
  switch (index) {
    case fw::kColorMenuText: return kMenuTextColor;
    case fw::kColorGrayText: return kGrayTextColor;
    default: return 0;
  }
}

}  // namespace headless

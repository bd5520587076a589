#include "framework/win32/icon_pixels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/win32/handles.h"
#include "framework/win32/images.h"

namespace win32 {
namespace {

// A top-down 32-bit surface filled with one colour, with the icon drawn on it.
class Surface {
 public:
  Surface(HICON icon, uint32_t background, int size) {
    BITMAPINFO bi = TopDownDib32(size, size);
    void* bits = nullptr;
    bitmap_ = Bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    dc_ = MemoryDc(CreateCompatibleDC(nullptr));
    if (!bitmap_ || !bits || !dc_) return;
    pixels_ = static_cast<const uint32_t*>(bits);
    std::fill_n(static_cast<uint32_t*>(bits), size * size, background);
    HGDIOBJ old = SelectObject(dc_.Get(), bitmap_.Get());
    drawn_ = old && DrawIconEx(dc_.Get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    if (old) SelectObject(dc_.Get(), old);  // the bitmap must not be selected when it is deleted
    GdiFlush();
  }
  bool Drawn() const { return drawn_; }
  uint32_t At(int i) const { return pixels_[i]; }

 private:
  Bitmap bitmap_;
  MemoryDc dc_;
  const uint32_t* pixels_ = nullptr;
  bool drawn_ = false;
};

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// The icon drawn size x size, as straight-alpha ARGB: drawn once on black and
// once on white, the difference tells how much of the background shows.
bool Pixels(HICON icon, int size, uint32_t* out) {
  Surface black(icon, 0x00000000u, size), white(icon, 0x00FFFFFFu, size);
  if (!black.Drawn() || !white.Drawn()) return false;
  for (int i = 0; i < size * size; ++i) {
    out[i] = 0;
    uint32_t b = black.At(i), w = white.At(i);
    // What shows through of the background is the same in every channel;
    // averaging the three halves the rounding of each.
    int through = 0;
    for (int shift : {0, 8, 16}) through += Channel(w, shift) - Channel(b, shift);
    // A pixel the mask inverts gives a negative difference: taken as opaque.
    int a = std::clamp(255 - (through + 1) / 3, 0, 255);
    if (a == 0) continue;
    uint32_t argb = static_cast<uint32_t>(a) << 24;
    for (int shift : {0, 8, 16}) {
      int c = std::min(255, (Channel(b, shift) * 255 + a / 2) / a);
      argb |= static_cast<uint32_t>(c) << shift;
    }
    out[i] = argb;
  }
  return true;
}

}  // namespace

std::optional<fw::Image> IconPixels(HICON icon, int largerSize) {
  if (!icon) return std::nullopt;
  fw::Image image;
  if (!Pixels(icon, fw::Image::kSize, image.argb.data())) return std::nullopt;
  // Only from an icon at least that large: a picture is never stretched up.
  if (largerSize > fw::Image::kSize && IconSide(icon) >= largerSize) {
    fw::Image::Rendition r{largerSize, std::vector<uint32_t>(static_cast<size_t>(largerSize) * largerSize)};
    if (Pixels(icon, largerSize, r.argb.data())) image.renditions.push_back(std::move(r));
  }
  return image;
}

}  // namespace win32

#pragma once
// 16x16 images shared by the menus, the trees and the tray icon. Images are
// plain ARGB pixels here; a backend turns them into system icons on demand.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

struct Image {
  static constexpr int kSize = 16;
  std::array<uint32_t, kSize * kSize> argb{};  // row-major, top row first
  uint32_t& At(int x, int y) { return argb[y * kSize + x]; }
  uint32_t At(int x, int y) const { return argb[y * kSize + x]; }

  // The same picture made at a larger size for screens above 96 DPI (from the
  // icon at that size, or drawn again), never stretched from the 16 pixels.
  struct Rendition {
    int size = 0;
    std::vector<uint32_t> argb;  // size x size, top row first
  };
  std::vector<Rendition> renditions;
  const Rendition* RenditionOf(int size) const {
    for (const Rendition& r : renditions)
      if (r.size == size && r.argb.size() == static_cast<std::size_t>(size) * size) return &r;
    return nullptr;
  }
};

// top drawn over bottom (straight alpha). The shell's overlaid icons are put
// over the plain ones this way, because some systems hand out the overlay
// without the picture under it. Only the 16-pixel pictures: the result has
// renditions of bottom's sizes only where top has them too.
inline uint32_t OverPixel(uint32_t t, uint32_t b) {
  const uint32_t ta = t >> 24, ba = b >> 24;
  const uint32_t a = ta + ba * (255 - ta) / 255;
  if (a == 0) return 0;
  uint32_t px = a << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t tc = (t >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
    const uint32_t c = (tc * ta + bc * ba * (255 - ta) / 255 + a / 2) / a;
    px |= (c > 255 ? 255 : c) << shift;
  }
  return px;
}

inline Image Over(const Image& top, const Image& bottom) {
  Image out;
  for (std::size_t i = 0; i < out.argb.size(); ++i) out.argb[i] = OverPixel(top.argb[i], bottom.argb[i]);
  for (const Image::Rendition& b : bottom.renditions)
    if (const Image::Rendition* t = top.RenditionOf(b.size)) {
      Image::Rendition r{b.size, std::vector<uint32_t>(b.argb.size())};
      for (std::size_t i = 0; i < r.argb.size(); ++i) r.argb[i] = OverPixel(t->argb[i], b.argb[i]);
      out.renditions.push_back(std::move(r));
    }
  return out;
}

class ImageList {
 public:
  int Add(const Image& image) {
    images_.push_back(image);
    changed_.push_back(++generation_);
    return static_cast<int>(images_.size()) - 1;
  }
  // Puts another picture into a slot that exists; false when it does not.
  bool Set(int index, const Image& image) {
    if (index < 0 || index >= Count()) return false;
    images_[index] = image;
    changed_[index] = ++generation_;
    return true;
  }
  void Delete(int index) {
    if (index < 0 || index >= Count()) return;
    images_.erase(images_.begin() + index);
    changed_.erase(changed_.begin() + index);
    reshaped_ = ++generation_;
  }
  // Keeps the first count images and releases the rest.
  void Truncate(int count) {
    if (count < 0 || count >= Count()) return;
    images_.resize(count);
    changed_.resize(count);
    reshaped_ = ++generation_;
  }
  int Count() const { return static_cast<int>(images_.size()); }
  const Image* Get(int index) const {
    return index >= 0 && index < Count() ? &images_[index] : nullptr;
  }
  // Changes whenever the list does, so a backend knows when its cache is stale.
  uint64_t Generation() const { return generation_; }
  // Whether the slot's picture has changed since generation; and whether
  // slots have moved or gone since then (then every slot counts as changed).
  bool ChangedSince(int index, uint64_t generation) const {
    return reshaped_ > generation || index < 0 || index >= Count() || changed_[index] > generation;
  }
  bool ReshapedSince(uint64_t generation) const { return reshaped_ > generation; }

 private:
  std::vector<Image> images_;
  std::vector<uint64_t> changed_;  // generation of each slot's last change
  uint64_t generation_ = 0;
  uint64_t reshaped_ = 0;
};

}  // namespace fw

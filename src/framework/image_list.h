#pragma once
// 16x16 images shared by the menus, the trees and the tray icon. Images are
// plain ARGB pixels here; a backend turns them into system icons on demand.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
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

// Slots holding the same picture share one copy: a thousand links to
// programs of one kind (or still waiting for their icons) keep one kilobyte,
// not a thousand. A slot's picture is never changed in place, only replaced.
class ImageList {
 public:
  int Add(const Image& image) {
    images_.push_back(Shared(image));
    changed_.push_back(++generation_);
    return static_cast<int>(images_.size()) - 1;
  }
  // Puts another picture into a slot that exists; false when it does not.
  bool Set(int index, const Image& image) {
    if (index < 0 || index >= Count()) return false;
    images_[index] = Shared(image);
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
    return index >= 0 && index < Count() ? images_[index].get() : nullptr;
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
  static bool Same(const Image& a, const Image& b) {
    if (a.argb != b.argb || a.renditions.size() != b.renditions.size()) return false;
    for (std::size_t i = 0; i < a.renditions.size(); ++i)
      if (a.renditions[i].size != b.renditions[i].size || a.renditions[i].argb != b.renditions[i].argb) return false;
    return true;
  }
  static uint64_t Fingerprint(const Image& image) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    for (uint32_t px : image.argb) mix(px);
    for (const Image::Rendition& r : image.renditions) {
      mix(static_cast<uint32_t>(r.size));
      for (uint32_t px : r.argb) mix(px);
    }
    return h;
  }
  std::shared_ptr<const Image> Shared(const Image& image) {
    const uint64_t key = Fingerprint(image);
    auto range = known_.equal_range(key);
    for (auto it = range.first; it != range.second;) {
      std::shared_ptr<const Image> held = it->second.lock();
      if (!held) {
        it = known_.erase(it);
        continue;
      }
      if (Same(*held, image)) return held;
      ++it;
    }
    auto made = std::make_shared<const Image>(image);
    known_.emplace(key, made);
    // Pictures no slot holds any more are let go from time to time.
    if (known_.size() > 2 * images_.size() + 16) Prune();
    return made;
  }
  void Prune() {
    for (auto it = known_.begin(); it != known_.end();) it = it->second.expired() ? known_.erase(it) : std::next(it);
  }

  std::vector<std::shared_ptr<const Image>> images_;
  std::vector<uint64_t> changed_;  // generation of each slot's last change
  std::unordered_multimap<uint64_t, std::weak_ptr<const Image>> known_;
  uint64_t generation_ = 0;
  uint64_t reshaped_ = 0;
};

}  // namespace fw

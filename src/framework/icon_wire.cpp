/*
 * Turns an optional icon into little-endian 32-bit words and back again. The words are a 0/1 flag,
 * then, for an icon, its 256 base pixels, a rendition count, and each rendition's size followed by
 * size*size pixels. Decoding fails, leaving valid false, on a bad flag, count or size, on too few
 * bytes, or on bytes left over.
 */
#include "framework/icon_wire.h"

#include <cstdint>

namespace fw {

namespace {

void PutWord(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Word(uint32_t& v) {
    // at_ only advances after this check, so the subtraction never wraps.
    if (bytes_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return true;
  }
  bool Pixels(uint32_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!Word(out[i])) return false;
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

}  // namespace

std::string EncodeIconAnswer(const std::optional<Image>& icon) {
  std::string out;
  PutWord(out, icon ? 1 : 0);
  if (!icon) return out;
  for (uint32_t px : icon->argb) PutWord(out, px);
  std::vector<const Image::Rendition*> kept;
  // Only well-formed renditions are written, up to kMaxWireRenditions, so a 300-pixel one is
  // skipped. The count that follows tells how many were kept.
  for (const Image::Rendition& r : icon->renditions)
    if (r.size > 0 && r.size <= kMaxWireRenditionSize && r.argb.size() == static_cast<size_t>(r.size) * r.size &&
        kept.size() < static_cast<size_t>(kMaxWireRenditions))
      kept.push_back(&r);
  PutWord(out, static_cast<uint32_t>(kept.size()));
  for (const Image::Rendition* r : kept) {
    PutWord(out, static_cast<uint32_t>(r->size));
    for (uint32_t px : r->argb) PutWord(out, px);
  }
  return out;
}

DecodedIconAnswer DecodeIconAnswer(const std::string& bytes) {
  DecodedIconAnswer answer;
  Reader in(bytes);
  uint32_t has = 0;
  if (!in.Word(has) || has > 1) return answer;
  // "No icon" is valid only when nothing follows the flag.
  if (has == 0) {
    answer.valid = in.AtEnd();
    return answer;
  }
  Image image;
  uint32_t count = 0;
  if (!in.Pixels(image.argb.data(), image.argb.size()) || !in.Word(count) || count > kMaxWireRenditions)
    return answer;
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t size = 0;
    if (!in.Word(size) || size == 0 || size > kMaxWireRenditionSize) return answer;
    // The size is capped at 256, so at most 65536 pixels are allocated before they are read.
    Image::Rendition r{static_cast<int>(size), std::vector<uint32_t>(size * size)};
    if (!in.Pixels(r.argb.data(), r.argb.size())) return answer;
    image.renditions.push_back(std::move(r));
  }
  // Trailing bytes make the whole answer invalid.
  if (!in.AtEnd()) return answer;
  answer.valid = true;
  answer.icon = std::move(image);
  return answer;
}

}  // namespace fw

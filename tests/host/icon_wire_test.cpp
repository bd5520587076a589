// Icons from the helper process: what goes over the pipe comes back the same,
// and bytes that are not a whole answer never become an image.
#include <gtest/gtest.h>

#include <string>

#include "framework/icon_wire.h"

namespace {

// Fills every base pixel with the top bit set and a value that varies with its index, so a
// reordered or shifted pixel shows up as a mismatch. A nonzero renditionSize adds exactly one
// square rendition of renditionSize * renditionSize opaque pixels; Sample(0) has none.
fw::Image Sample(int renditionSize) {
  fw::Image image;
  for (size_t i = 0; i < image.argb.size(); ++i) image.argb[i] = 0x80000000u | static_cast<uint32_t>(i * 977);
  if (renditionSize) {
    fw::Image::Rendition r{renditionSize, std::vector<uint32_t>(renditionSize * renditionSize)};
    for (size_t i = 0; i < r.argb.size(); ++i) r.argb[i] = 0xFF000000u | static_cast<uint32_t>(i);
    image.renditions.push_back(r);
  }
  return image;
}

TEST(IconWire, AnswersComeBackAsSent) {
  // Covers the no-icon answer, an image with no renditions, and images with one rendition of two
  // sizes.
  const std::optional<fw::Image> cases[] = {std::nullopt, Sample(0), Sample(24), Sample(64)};
  for (const auto& icon : cases) {
    const fw::DecodedIconAnswer back = fw::DecodeIconAnswer(fw::EncodeIconAnswer(icon));
    ASSERT_TRUE(back.valid);
    ASSERT_EQ(back.icon.has_value(), icon.has_value());
    // A missing icon has nothing more to compare once both sides agree it is absent.
    if (!icon) continue;
    EXPECT_EQ(back.icon->argb, icon->argb);
    ASSERT_EQ(back.icon->renditions.size(), icon->renditions.size());
    for (size_t k = 0; k < icon->renditions.size(); ++k) {
      EXPECT_EQ(back.icon->renditions[k].size, icon->renditions[k].size);
      EXPECT_EQ(back.icon->renditions[k].argb, icon->renditions[k].argb);
    }
  }
}

// A helper that died mid-answer, or wrote something else, gives no image.
TEST(IconWire, CutOrMalformedAnswersAreRejected) {
  const std::string whole = fw::EncodeIconAnswer(Sample(24));
  // Cut points step by 7 from 0, so the empty input is among them. The last whole length is not,
  // because the loop stops before whole.size().
  for (size_t cut = 0; cut < whole.size(); cut += 7) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(fw::DecodeIconAnswer(whole.substr(0, cut)).valid);
  }
  // One byte short and one byte over are checked apart, since the stride of 7 need not land on
  // either.
  EXPECT_FALSE(fw::DecodeIconAnswer(whole.substr(0, whole.size() - 1)).valid);
  EXPECT_FALSE(fw::DecodeIconAnswer(whole + '\0').valid) << "trailing bytes";

  // Writes v as four little-endian bytes; word(2) is "\x02\0\0\0".
  auto word = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // Skips the leading flag word and takes 256 pixels of four bytes each. The rows then follow the
  // layout flag, base pixels, rendition count, rendition size.
  const std::string pixels = whole.substr(4, 256 * 4);
  struct Row {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"a flag other than 0 or 1", word(2)},
      {"no icon, then more", word(0) + word(0)},
      {"too many renditions", word(1) + pixels + word(fw::kMaxWireRenditions + 1)},
      {"a rendition of size 0", word(1) + pixels + word(1) + word(0)},
      {"a rendition too large", word(1) + pixels + word(1) + word(fw::kMaxWireRenditionSize + 1)},
      {"a huge size that would overflow", word(1) + pixels + word(1) + word(0x10000)},
  };
  for (const Row& r : rows) EXPECT_FALSE(fw::DecodeIconAnswer(r.bytes).valid) << r.what;
}

}  // namespace

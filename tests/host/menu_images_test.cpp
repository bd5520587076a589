#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/menu/menu_images.h"

namespace {

constexpr int kSize = fw::Image::kSize;

int Alpha(uint32_t p) { return p >> 24; }
int Red(uint32_t p) { return p >> 16 & 0xFF; }
int Green(uint32_t p) { return p >> 8 & 0xFF; }
int Blue(uint32_t p) { return p & 0xFF; }
int Chroma(uint32_t p) {
  return std::max({Red(p), Green(p), Blue(p)}) - std::min({Red(p), Green(p), Blue(p)});
}

const std::vector<fw::Image>& Images() {
  static const std::vector<fw::Image> images = BuiltinMenuImages();
  return images;
}

TEST(MenuImages, OneForEveryRole) { EXPECT_EQ(Images().size(), static_cast<size_t>(kBuiltinImageCount)); }

TEST(MenuImages, DrawingIsRepeatable) {
  // Leftover or uninitialised pixels would make two drawings disagree.
  const std::vector<fw::Image> again = BuiltinMenuImages();
  ASSERT_EQ(again.size(), Images().size());
  for (size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    EXPECT_EQ(again[i].argb, Images()[i].argb);
  }
}

TEST(MenuImages, EachIsASolidShapeOnATransparentGround) {
  for (size_t i = 0; i < Images().size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const fw::Image& image = Images()[i];
    int opaque = 0, left = kSize, right = -1, top = kSize, bottom = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint32_t p = image.At(x, y);
        if (Alpha(p) == 255) ++opaque;
        if (Alpha(p) == 0) {
          // Nothing may hide in fully transparent pixels: some blitters ignore alpha.
          EXPECT_EQ(p, 0u) << "at " << x << "," << y;
          continue;
        }
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    EXPECT_GE(opaque, 40);
    // Drawn to the scale of the cell, neither shrunk into a corner nor off it.
    EXPECT_GE(right - left + 1, 12);
    EXPECT_GE(bottom - top + 1, 12);
    const int corners[] = {Alpha(image.At(0, 0)), Alpha(image.At(kSize - 1, 0)),
                           Alpha(image.At(0, kSize - 1)), Alpha(image.At(kSize - 1, kSize - 1))};
    EXPECT_TRUE(std::count(std::begin(corners), std::end(corners), 0) > 0)
        << "no transparent corner";
  }
}

TEST(MenuImages, NoTwoLookAlike) {
  for (size_t i = 0; i < Images().size(); ++i)
    for (size_t j = i + 1; j < Images().size(); ++j) {
      SCOPED_TRACE("images " + std::to_string(i) + " and " + std::to_string(j));
      int differing = 0;
      for (int k = 0; k < kSize * kSize; ++k) {
        const uint32_t a = Images()[i].argb[k], b = Images()[j].argb[k];
        if (std::abs(Alpha(a) - Alpha(b)) > 32 || std::abs(Red(a) - Red(b)) > 32 ||
            std::abs(Green(a) - Green(b)) > 32 || std::abs(Blue(a) - Blue(b)) > 32)
          ++differing;
      }
      EXPECT_GE(differing, 16);
    }
}

TEST(MenuImages, TrayIconsDifferOnlyInColour) {
  ASSERT_GT(Images().size(), static_cast<size_t>(kLauncherOffImage));
  const fw::Image& on = Images()[kLauncherOnImage];
  const fw::Image& off = Images()[kLauncherOffImage];
  int colourful = 0, opaque = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      SCOPED_TRACE("at " + std::to_string(x) + "," + std::to_string(y));
      // The same silhouette, so toggling the launcher does not make the tray jump.
      EXPECT_EQ(Alpha(on.At(x, y)), Alpha(off.At(x, y)));
      if (Alpha(off.At(x, y)) > 0) {
        EXPECT_LE(Chroma(off.At(x, y)), 8) << "off is not grey";
      }
      if (Alpha(on.At(x, y)) == 255) {
        ++opaque;
        if (Chroma(on.At(x, y)) > 96) ++colourful;
      }
    }
  // Mostly a saturated tile when on; a grey version would read as off.
  EXPECT_GT(colourful, opaque / 2);
}

}  // namespace

TEST(ImageOver, TopPixelsCoverTheBottomByTheirAlpha) {
  struct Case {
    uint32_t top, bottom, expected;
  } cases[] = {
      {0x00000000u, 0xFF112233u, 0xFF112233u},  // clear top: the bottom shows
      {0xFFAABBCCu, 0xFF112233u, 0xFFAABBCCu},  // opaque top wins
      {0xFFAABBCCu, 0x00000000u, 0xFFAABBCCu},
      {0x00000000u, 0x00000000u, 0x00000000u},
      {0x80FF0000u, 0xFF0000FFu, 0xFF80007Fu},  // half red over blue
      {0x80FFFFFFu, 0x00000000u, 0x80FFFFFFu},  // over nothing keeps its own colour
  };
  for (const auto& c : cases) {
    fw::Image top, bottom;
    top.At(4, 9) = c.top;
    bottom.At(4, 9) = c.bottom;
    EXPECT_EQ(fw::Over(top, bottom).At(4, 9), c.expected) << std::hex << c.top << " over " << c.bottom;
  }
}

namespace {

// A backend copy of the list is brought up to date slot by slot: only what
// changed since its copy is made again, everything once slots move or go.
TEST(ImageListChanges, SlotsChangedSinceAGenerationAndReshaping) {
  fw::ImageList list;
  for (int i = 0; i < 4; ++i) list.Add(fw::Image{});
  const uint64_t copied = list.Generation();
  fw::Image icon;
  icon.argb.fill(0xFF00FF00u);
  ASSERT_TRUE(list.Set(2, icon));
  EXPECT_FALSE(list.Set(4, icon)) << "no such slot";
  const int added = list.Add(icon);
  struct Row {
    int slot;
    bool changed;
  } rows[] = {{0, false}, {1, false}, {2, true}, {3, false}, {added, true}, {added + 1, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.slot);
    EXPECT_EQ(list.ChangedSince(r.slot, copied), r.changed);
  }
  EXPECT_FALSE(list.ReshapedSince(copied));
  EXPECT_FALSE(list.ChangedSince(2, list.Generation())) << "nothing since now";

  list.Truncate(3);
  EXPECT_TRUE(list.ReshapedSince(copied));
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(list.ChangedSince(slot, copied)) << slot;
  const uint64_t recopied = list.Generation();
  EXPECT_FALSE(list.ChangedSince(0, recopied));
  list.Delete(0);
  EXPECT_TRUE(list.ChangedSince(0, recopied));
}

// Slots with the same picture hold one copy of it; replacing one slot's
// picture leaves the others as they were.
TEST(ImageListChanges, SlotsWithTheSamePictureShareItAndAreReplacedAlone) {
  fw::ImageList list;
  fw::Image green, hiDpi;
  green.argb.fill(0xFF00FF00u);
  hiDpi = green;
  hiDpi.renditions.push_back({24, std::vector<uint32_t>(24 * 24, 0xFF00FF00u)});
  const int a = list.Add(green), b = list.Add(fw::Image{}), c = list.Add(green), d = list.Add(hiDpi);
  list.Set(b, green);
  EXPECT_EQ(list.Get(a), list.Get(b));
  EXPECT_EQ(list.Get(a), list.Get(c));
  EXPECT_NE(list.Get(a), list.Get(d)) << "another rendition is another picture";

  fw::Image red;
  red.argb.fill(0xFFFF0000u);
  list.Set(b, red);
  EXPECT_EQ(list.Get(a)->argb, green.argb);
  EXPECT_EQ(list.Get(c)->argb, green.argb);
  EXPECT_EQ(list.Get(b)->argb, red.argb);
  ASSERT_EQ(list.Get(d)->renditions.size(), 1u);

  // A picture no slot holds any more is not handed out again as a stale copy.
  list.Set(a, red);
  list.Set(c, red);
  for (int i = 0; i < 100; ++i) list.Set(b, i % 2 ? green : red);
  EXPECT_EQ(list.Get(b)->argb, green.argb);
  EXPECT_EQ(list.Get(a), list.Get(c));
}

}  // namespace

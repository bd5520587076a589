// Scaling to the monitor's DPI: the metric scaler, the themed menu items and
// the built-in pictures at 100, 125, 150 and 200 %.
#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "framework/dpi.h"
#include "framework/headless/canvas.h"
#include "main/menu/menu_images.h"

namespace {

const int kDpis[] = {96, 120, 144, 192};

TEST(DpiScaling, MetricsScaleByTheDpiRoundedAsTheSystemRounds) {
  struct Row {
    int v;
    int at[4];  // at 96, 120, 144 and 192 DPI
  } rows[] = {
      {0, {0, 0, 0, 0}},
      {1, {1, 1, 2, 2}},  // 1.25 and 1.5: halves go up
      {2, {2, 3, 3, 4}},  // 2.5 rounds up
      {11, {11, 14, 17, 22}},
      {12, {12, 15, 18, 24}},
      {15, {15, 19, 23, 30}},
      {16, {16, 20, 24, 32}},
      {20, {20, 25, 30, 40}},
      {22, {22, 28, 33, 44}},
      {32, {32, 40, 48, 64}},
      {38, {38, 48, 57, 76}},
      {425, {425, 531, 638, 850}},
      {525, {525, 656, 788, 1050}},
      {-3, {-3, -4, -5, -6}},  // symmetric about zero, as MulDiv
  };
  for (const Row& row : rows)
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::to_string(row.v) + " at " + std::to_string(kDpis[i]) + " DPI");
      EXPECT_EQ(fw::ScaleToDpi(row.v, kDpis[i]), row.at[i]);
      // Sizes the system reports back come to the same layout.
      EXPECT_EQ(fw::ScaleFromDpi(row.at[i], kDpis[i]), row.v);
    }
  EXPECT_EQ(fw::ScaleToDpi(525, 0), 525) << "an unknown DPI counts as 96";
  EXPECT_EQ(fw::ScaleToDpi(525, -144), 525);
  EXPECT_EQ(fw::ScaleFromDpi(788, 0), 788);
  const int icons[] = {16, 20, 24, 32};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fw::SmallIconSize(kDpis[i]), icons[i]) << kDpis[i];
}

class ThemedItemsAtDpi : public ::testing::Test, public AppFixture {
 protected:
  TMainForm& f = Start();
  fw::MenuItem root;

  headless::Canvas Draw(const fw::MenuItem& item, fw::Rect rect, unsigned state, int dpi,
                        const fw::ImageList* images = nullptr) {
    headless::Canvas canvas(rect.left + rect.width + 10, rect.top + rect.height + 10, 0x123456);
    canvas.Font = {canvas.SystemColor(fw::kColorMenuText), false};
    fw::DrawItemArgs args{item, images, canvas, rect, state};
    args.dpi = dpi;
    f.menuThemes.ModuleOf("WB")->OnDrawItem(args);
    return canvas;
  }
};

TEST_F(ThemedItemsAtDpi, ItemMetricsGapsAndTheSeparatorInsetScale) {
  struct Row {
    int dpi;
    int height, widthAdded;  // measuring
    int textLeft;            // from the item's left edge, plain and selected alike
    int selectionInset;      // the gradient inside the selected item's frame
    int lineStop;            // the separator line ends this far before the right edge
    int iconLeft, iconSize;
  } rows[] = {
      {96, 22, 32, 38, 2, 20, 11, 16},
      {120, 28, 40, 48, 3, 25, 14, 20},
      {144, 33, 48, 57, 3, 30, 17, 24},
      {192, 44, 64, 76, 4, 40, 22, 32},
  };
  fw::MenuItem& item = root.Add(" Калькулятор");
  fw::MenuItem& separator = root.Add("-");
  // A picture whose every size is a solid colour of its own: which one is
  // drawn shows in the pixels.
  fw::ImageList images;
  fw::Image picture;
  picture.argb.fill(0xFF00FF00);
  for (int size : {20, 24, 32})
    picture.renditions.push_back({size, std::vector<uint32_t>(size * size, 0xFF000000u | (size << 16) | size)});
  images.Add(picture);
  item.ImageIndex = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.dpi) + " DPI");
    fw::MeasureItemArgs measure{item, 100, 17};
    measure.dpi = row.dpi;
    f.menuThemes.ModuleOf("WB")->OnMeasureItem(measure);
    EXPECT_EQ(measure.height, row.height);
    EXPECT_EQ(measure.width, 100 + row.widthAdded);

    const fw::Rect r{10, 5, 300, row.height};
    for (unsigned state : {0u, unsigned{fw::kOdsSelected}}) {
      SCOPED_TRACE(state ? "selected" : "plain");
      headless::Canvas canvas = Draw(item, r, state, row.dpi, &images);
      ASSERT_EQ(canvas.texts.size(), 1u);
      EXPECT_EQ(canvas.texts[0].rect.left, r.left + row.textLeft);
      if (state) {
        const int in = r.left + row.selectionInset;
        EXPECT_EQ(canvas.Pixel(in, in - r.left + r.top), 0xFFFFFFu) << "the gradient starts white";
        EXPECT_EQ(canvas.Pixel(in - 1, r.top + row.height / 2), 0x123456u) << "the ring is left as it was";
      }
      // The icon is the picture of the asked size, whole, not the 16-pixel one.
      const fw::Color want = row.iconSize == 16 ? 0x00FF00 : (row.iconSize << 16) | row.iconSize;
      const int top = r.top + (row.height - row.iconSize) / 2;
      int count = 0;
      for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
          if (canvas.Pixel(x, y) == want) {
            ++count;
            EXPECT_TRUE(x >= r.left + row.iconLeft && x < r.left + row.iconLeft + row.iconSize && y >= top &&
                        y < top + row.iconSize)
                << x << "," << y;
          }
      EXPECT_EQ(count, row.iconSize * row.iconSize);
    }

    const fw::Rect line{10, 5, 300, 12};
    headless::Canvas canvas = Draw(separator, line, 0, row.dpi);
    const int right = line.left + line.width;
    for (int x = right - row.lineStop - 2; x < right; ++x)
      EXPECT_EQ(canvas.Pixel(x, line.top + 6) == 0x808080u, x < right - row.lineStop) << x;
  }
}

TEST_F(ThemedItemsAtDpi, APictureWithoutTheSizeIsDrawnAtItsOwnInTheMiddleNotStretched) {
  fw::MenuItem& item = root.Add(" Документ");
  fw::ImageList images;
  fw::Image picture;
  picture.argb.fill(0xFF00FF00);
  images.Add(picture);
  item.ImageIndex = 0;
  headless::Canvas canvas = Draw(item, {0, 0, 300, 33}, 0, 144, &images);
  int count = 0, left = 1000, top = 1000;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (canvas.Pixel(x, y) == 0x00FF00u) ++count, left = std::min(left, x), top = std::min(top, y);
  EXPECT_EQ(count, 16 * 16);
  // The 24-pixel square at (17, 4), with the 16 pixels 4 in from its corner.
  EXPECT_EQ(left, 17 + 4);
  EXPECT_EQ(top, (33 - 24) / 2 + 4);
}

// Each built-in picture is drawn again at the larger size asked for: the same
// shapes, covering the same share of the square (within a few percent), not a
// corner of it or a blur of the 16 pixels.
TEST(BuiltinPictures, AreDrawnAgainAtTheLargerIconSize) {
  EXPECT_TRUE(BuiltinMenuImages().front().renditions.empty()) << "none at 96 DPI";
  for (int size : {20, 24, 32}) {
    SCOPED_TRACE(size);
    const std::vector<fw::Image> images = BuiltinMenuImages(size);
    const std::vector<fw::Image> plain = BuiltinMenuImages();
    for (size_t i = 0; i < images.size(); ++i) {
      SCOPED_TRACE("picture " + std::to_string(i));
      const fw::Image& image = images[i];
      EXPECT_EQ(image.argb, plain[i].argb) << "the 16 pixels are as at 96 DPI";
      double small = 0;
      for (uint32_t px : image.argb) small += (px >> 24) / 255.0;
      small /= 16 * 16;
      ASSERT_EQ(image.renditions.size(), 1u);
      const fw::Image::Rendition* r = image.RenditionOf(size);
      ASSERT_NE(r, nullptr);
      double cover = 0, cx = 0, cy = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const double a = (r->argb[y * size + x] >> 24) / 255.0;
          cover += a, cx += a * (x + 0.5), cy += a * (y + 0.5);
        }
      EXPECT_NEAR(cover / (size * size), small, 0.05);
      // Centred where the small one is, in the larger square's units.
      double sx = 0, sy = 0, sa = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const double a = (image.At(x, y) >> 24) / 255.0;
          sa += a, sx += a * (x + 0.5), sy += a * (y + 0.5);
        }
      EXPECT_NEAR(cx / cover * 16 / size, sx / sa, 0.3);
      EXPECT_NEAR(cy / cover * 16 / size, sy / sa, 0.3);
    }
  }
}

// The program's own pictures are made for the DPI the system draws at, and
// only for it: drawing costs start-up time.
TEST(BuiltinPictures, TheProgramMakesThemForTheScreensDpi) {
  for (int dpi : kDpis) {
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    AppFixture fixture;
    fixture.os.screenDpi = dpi;
    TMainForm& f = fixture.Start();
    for (int i = 0; i < kBuiltinImageCount; ++i) {
      const fw::Image* image = f.MenuImages.Get(i);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->renditions.size(), dpi == 96 ? 0u : 1u) << i;
      if (dpi != 96) {
        EXPECT_NE(image->RenditionOf(fw::SmallIconSize(dpi)), nullptr) << i;
      }
    }
  }
}

}  // namespace

// The menu colour themes drawn on the software canvas: item layout, colours,
// gradients, separators, icons, measuring and choosing a theme from settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "framework/headless/canvas.h"
#include "main/menu/themes.h"

namespace {

constexpr fw::Color kPrior = 0x123456;  // what the canvas held before the item was drawn
constexpr fw::Color kMenuText = headless::Canvas::kMenuTextColor;
constexpr fw::Color kGray = headless::Canvas::kGrayTextColor;

struct ThemeRow {
  const char* module;
  const char* code;
  const char* entry;
  fw::Color checkFrame, backStart, backEnd, selStart, selEnd, selFrame, text, selText;
  bool diagonal;
};

// The ten themes in theme-box order: the box's entry, the code the settings
// file keeps, and what the theme's module is called and paints with.
const ThemeRow kThemeRows[] = {
    {"WhiteBlue", "WB", "Белое и синее", 0x808080, 0xFFFFFF, 0x8080FF, 0xFFFFFF,
     0x000080, 0x808080, 0x000080, 0xFFFFFF, true},
    {"OnlyBlack", "BL", "Тропик", 0xFFFF00, 0xFFBF00, 0xB8FF71, 0xFFBF00,
     0x00FF00, 0x800000, 0x800000, 0x800000, true},
    {"Night", "NG", "Ночь", 0xFFFFFF, 0x000000, 0x8080FF, 0x330066, 0x8080FF,
     0xFFFFFF, 0xFFFF00, 0xFFFF00, true},
    {"Woshod", "WS", "Восход", 0x808080, 0xFFFFA8, 0xFF0000, 0xFFFFA8, 0xFF0000,
     0x800000, 0x800000, 0x620000, true},
    {"White", "WT", "Белая", 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x8080FF,
     0x000000, 0x000000, 0x000000, true},
    {"Violet", "VL", "Фиолет", 0x000000, 0x400080, 0xFFFFFF, 0xDDBBFF, 0x400080,
     0x000000, 0x000000, 0xFFFFFF, false},
    {"Limon", "LM", "Лимон", 0xFF0000, 0xFFFF80, 0xFFFF00, 0x00B300, 0x008000,
     0xFF0000, 0x008000, 0xFFFF00, true},
    {"Longhorn", "LH", "Longhorn", 0xFFFFFF, 0x007AF4, 0x0057AE, 0xC2C285,
     0x56562C, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, true},
    {"Cherry", "CH", "Вишня", 0xFFFFFF, 0x870E5C, 0x650A45, 0x870E5C, 0x4E0735,
     0xFFFFFF, 0xFFA4A4, 0xFFFFFF, true},
    {"BlackWhite", "BW", "Черно-белая", 0xFFFFFF, 0x000000, 0xC0C0C0,
     0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xFFFFFF, 0x000000, true},
};

std::string Hex(fw::Color c) {
  char buf[16];
  snprintf(buf, sizeof buf, "#%06X", c);
  return buf;
}

// Colours as #RRGGBB so that failures read like the theme table.
#define EXPECT_COLOR(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

std::string RectText(const fw::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

int Channel(fw::Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

class MenuThemes : public ::testing::Test, public AppFixture {
 protected:
  TMainForm& f = Start();
  fw::MenuItem root;

  fw::MenuItem& Item(const std::string& caption, const std::string& hint = "") {
    fw::MenuItem& item = root.Add(caption);
    item.Hint = hint;
    return item;
  }

  // The module of a theme code; a code without one fails the test.
  const fw::DrawModule& Module(const char* code) {
    const fw::DrawModule* module = f.menuThemes.ModuleOf(code);
    if (!module) throw std::logic_error(std::string("no module for ") + code);
    return *module;
  }

  // Draws one item through a module onto a fresh canvas that holds kPrior,
  // with the font the menu hands over.
  headless::Canvas Draw(const fw::DrawModule& module, const fw::MenuItem& item, fw::Rect rect,
                        unsigned state, const fw::ImageList* images = nullptr) {
    // The canvas reaches 10 pixels past the item's right and bottom edges, so pixels just outside
    // the item can be checked for kPrior; with item {10, 5, 120, 22}, column 130 is the first
    // column past the item.
    headless::Canvas canvas(rect.left + rect.width + 10, rect.top + rect.height + 10, kPrior);
    // Modules receive the system menu-text colour as the font colour; a separator label is
    // expected to keep this colour rather than take a theme colour.
    canvas.Font = {canvas.SystemColor(fw::kColorMenuText), false};
    fw::DrawItemArgs args{item, images, canvas, rect, state};
    module.OnDrawItem(args);
    // Every module must take over drawing; a module that left defaultDraw set would fail every
    // Draw call.
    EXPECT_FALSE(args.defaultDraw);
    return canvas;
  }

  // Counts exact colour matches only. Tests use this both to show that a colour is absent (a count
  // of 0) and that a colour covers the whole canvas.
  int CountPixels(const headless::Canvas& c, fw::Color color) {
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) n += c.Pixel(x, y) == color;
    return n;
  }
};

// Three checks in one test: the box lists the entries in table order, choosing an entry and
// pressing OK writes its code under [Theme], and a fresh start on that file restores both the
// entry and the module.
TEST_F(MenuThemes, EachEntryOfTheBoxIsKeptByItsCodeAndBringsItsModuleBack) {
  std::vector<std::string> entries;
  for (const ThemeRow& row : kThemeRows) entries.push_back(row.entry);
  EXPECT_EQ(f.ThemeBox.Items(), entries);
  for (int i = 0; i < static_cast<int>(std::size(kThemeRows)); ++i) {
    const ThemeRow& row = kThemeRows[i];
    SCOPED_TRACE(row.module);
    // An empty settings file plus a fresh form means each theme is chosen from the defaults rather
    // than from the previous iteration's choice.
    Ini("");
    form.reset();
    Start().ThemeBox.SelectFromUser(i);
    form->OKBtn.Click();
    const std::string ini = Ini();
    const size_t section = ini.find("[Theme]\r\n");
    ASSERT_NE(section, std::string::npos) << ini;
    // The search stops at the next '['; when [Theme] is the last section, find gives npos, and
    // substr clamps the oversized length to the rest of the file.
    const std::string themeSection = ini.substr(section, ini.find('[', section + 1) - section);
    // The \r\n on both sides force a whole-line match, so a longer value that only starts with the
    // code does not count.
    EXPECT_NE(themeSection.find(std::string("\r\nTheme=") + row.code + "\r\n"), std::string::npos) << ini;
    // Started again on that file: the same entry, and both menus drawn by the theme's module.
    form.reset();
    // The file is not cleared here, so this start reads back what OKBtn just saved.
    Start();
    EXPECT_EQ(form->ThemeBox.ItemIndex(), i);
    ASSERT_NE(form->ProgMenu.Module, nullptr);
    EXPECT_EQ(form->ProgMenu.Module->name, row.module);
    // Both menus are compared by pointer, so they must share the one module object.
    EXPECT_EQ(form->TrayPopupMenu.Module, form->ProgMenu.Module);
  }
  // Codes are matched as written.
  for (const char* code : {"", "wb", " WB", "WB ", "W", "WhiteBlue"})
    EXPECT_EQ(form->menuThemes.ModuleOf(code), nullptr) << code;
}

// A 600-pixel square item is large enough that the last column or the
// bottom-right corner of a gradient rounds to the end colour exactly.
TEST_F(MenuThemes, EachModuleDrawsWithItsOwnColours) {
  // The item starts at 1,1 so that row and column 0 show whether anything is drawn outside it; its
  // last column and row are both 600.
  const fw::Rect r{1, 1, 600, 600};
  fw::MenuItem& item = Item(" Блокнот");
  fw::MenuItem& separator = Item("-");
  for (const ThemeRow& row : kThemeRows) {
    SCOPED_TRACE(row.module);
    const fw::DrawModule& module = Module(row.code);
    EXPECT_EQ(module.name, row.module);

    // A plain item is filled by column from backStart to backEnd, so every row of column 600 is
    // backEnd and every row of column 1 is backStart.
    headless::Canvas plain = Draw(module, item, r, 0);
    EXPECT_COLOR(plain.Pixel(0, 0), kPrior);
    EXPECT_COLOR(plain.Pixel(1, 1), row.backStart);
    EXPECT_COLOR(plain.Pixel(600, 1), row.backEnd);
    EXPECT_COLOR(plain.Pixel(600, 600), row.backEnd);  // by column only
    EXPECT_COLOR(plain.Pixel(1, 600), row.backStart);
    ASSERT_EQ(plain.texts.size(), 1u);
    EXPECT_COLOR(plain.texts[0].color, row.text);
    EXPECT_FALSE(plain.texts[0].bold);

    // A selected item has a one-pixel selFrame border on its edge, then a one-pixel ring left
    // untouched, and its selection gradient starts two pixels in, at 3,3 to 598,598.
    headless::Canvas sel = Draw(module, item, r, fw::kOdsSelected);
    for (fw::Point p : {fw::Point{1, 1}, {600, 600}, {1, 300}, {600, 300}, {300, 1}, {300, 600}})
      EXPECT_COLOR(sel.Pixel(p.x, p.y), row.selFrame) << p.x << "," << p.y;
    for (fw::Point p : {fw::Point{2, 2}, {599, 599}, {2, 300}, {599, 300}, {300, 2}, {300, 599}})
      EXPECT_COLOR(sel.Pixel(p.x, p.y), kPrior) << p.x << "," << p.y;
    EXPECT_COLOR(sel.Pixel(3, 3), row.selStart);
    EXPECT_COLOR(sel.Pixel(598, 598), row.selEnd);
    // Horizontal: the bottom-left corner is still the start colour; diagonal:
    // it is half-way.
    EXPECT_EQ(sel.Pixel(3, 598) == row.selStart, !row.diagonal) << Hex(sel.Pixel(3, 598));
    ASSERT_EQ(sel.texts.size(), 1u);
    EXPECT_COLOR(sel.texts[0].color, row.selText);
    EXPECT_TRUE(sel.texts[0].bold);

    // The check mark is a frame inset two pixels from the item edges, so it covers 3,3 and
    // 598,598.
    headless::Canvas checked = Draw(module, item, r, fw::kOdsChecked);
    EXPECT_COLOR(checked.Pixel(3, 3), row.checkFrame);
    EXPECT_COLOR(checked.Pixel(598, 598), row.checkFrame);

    // The separator line sits at top + height / 2, here 1 + 300 = 301; the row above it keeps the
    // background.
    headless::Canvas sep = Draw(module, separator, r, 0);
    EXPECT_COLOR(sep.Pixel(1, 301), row.selFrame);
    EXPECT_COLOR(sep.Pixel(1, 300), row.backStart);
  }
}

TEST_F(MenuThemes, TextPlacementFontAndFrameFollowTheState) {
  // Limon: every colour of the state differs from the others and from gray.
  struct Case {
    const char* name;
    unsigned state;
    fw::Rect text;
    fw::Color color;
    bool bold;
  };
  // Text rectangles for item {10, 5, 120, 22}: unselected, the left is 10 + 38 = 48 and the width
  // is 120 - 38 = 82; selected, the left is 10 + 2 + 36 = 48 and the width is 120 - 4 - 36 = 80.
  // The top is 5 + (22 - 14) / 2 = 9. Disabled or grayed text is gray in every state, but
  // selection still makes it bold.
  const Case cases[] = {
      {"plain", 0, {48, 9, 82, 14}, 0x008000, false},
      {"selected: inset 2, then 36 more", fw::kOdsSelected, {48, 9, 80, 14}, 0xFFFF00, true},
      {"disabled", fw::kOdsDisabled, {48, 9, 82, 14}, kGray, false},
      {"grayed", fw::kOdsGrayed, {48, 9, 82, 14}, kGray, false},
      {"disabled and selected", fw::kOdsDisabled | fw::kOdsSelected, {48, 9, 80, 14}, kGray, true},
      {"grayed and selected", fw::kOdsGrayed | fw::kOdsSelected, {48, 9, 80, 14}, kGray, true},
      {"checked", fw::kOdsChecked, {48, 9, 82, 14}, 0x008000, false},
  };
  const fw::MenuItem& item = Item(" &Блокнот");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Canvas canvas = Draw(Module("LM"), item, {10, 5, 120, 22}, c.state);
    ASSERT_EQ(canvas.texts.size(), 1u);
    const auto& t = canvas.texts[0];
    EXPECT_EQ(t.text, " &Блокнот");
    EXPECT_EQ(RectText(t.rect), RectText(c.text));
    EXPECT_COLOR(t.color, c.color);
    EXPECT_EQ(t.bold, c.bold);
    EXPECT_EQ(t.flags, fw::kDtEndEllipsis) << "shortened only where the item is narrower";
    EXPECT_TRUE(t.brushClear);
    // With Limon selected, the edge shows the selection frame, the next ring is untouched, and two
    // pixels in the selection gradient begins, whether or not the item is disabled.
    if (c.state & fw::kOdsSelected) {
      EXPECT_COLOR(canvas.Pixel(10, 5), 0xFF0000);
      EXPECT_COLOR(canvas.Pixel(11, 6), kPrior);
      EXPECT_COLOR(canvas.Pixel(12, 7), 0x00B300);  // the selection gradient, disabled or not
    } else {
      EXPECT_COLOR(canvas.Pixel(10, 5), 0xFFFF80);
      // The background varies only by column, so 11,6 must match the pixel above it.
      EXPECT_COLOR(canvas.Pixel(11, 6), canvas.Pixel(11, 5));
    }
    // Columns 9 and 130 are just outside the item on each side and must stay untouched.
    EXPECT_COLOR(canvas.Pixel(9, 5), kPrior);
    EXPECT_COLOR(canvas.Pixel(130, 5), kPrior);
  }
}

TEST_F(MenuThemes, TextIsCentredWithTruncatingDivision) {
  struct Case {
    int height;
    int top, textHeight;  // of the text rectangle, item at top 5
  };
  // d = (h - 13 - 1) / 2 towards zero: 22 -> 4, 30 -> 8, 13 -> 0 (not -1), 12 -> -1.
  const Case cases[] = {{22, 9, 14}, {30, 13, 14}, {13, 5, 13}, {12, 4, 14}};
  const fw::MenuItem& item = Item("Пуск");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    headless::Canvas canvas = Draw(Module("WB"), item, {10, 5, 120, c.height}, 0);
    ASSERT_EQ(canvas.texts.size(), 1u);
    // The text rectangle starts at item top + d and is h - 2d tall: 22 gives 9 and 14, 13 gives 5
    // and 13, and 12 gives 4 and 14.
    EXPECT_EQ(canvas.texts[0].rect.top, c.top);
    EXPECT_EQ(canvas.texts[0].rect.height, c.textHeight);
  }
}

TEST_F(MenuThemes, CheckedItemIsFramedTwoPixelsIn) {
  // OnlyBlack: check frame #FFFF00, selection frame #800000.
  const fw::MenuItem& item = Item("Автозапуск");
  const fw::Rect r{10, 5, 120, 22};
  for (unsigned state : {0u, unsigned{fw::kOdsSelected}}) {
    SCOPED_TRACE(state ? "selected" : "not selected");
    headless::Canvas canvas = Draw(Module("BL"), item, r, state | fw::kOdsChecked);
    // Item {10, 5, 120, 22} spans x 10..129 and y 5..26; two pixels in, the frame runs over x
    // 12..127 and y 7..24. The test samples its corners and mid-points.
    for (fw::Point p : {fw::Point{12, 7}, {127, 7}, {12, 24}, {127, 24}, {70, 7}, {70, 24}, {12, 15}, {127, 15}})
      EXPECT_COLOR(canvas.Pixel(p.x, p.y), 0xFFFF00) << p.x << "," << p.y;
    // 13,8 lies just inside the frame and 11,6 just outside it, so the mark is exactly one pixel
    // thick.
    EXPECT_NE(canvas.Pixel(13, 8), 0xFFFF00u);
    EXPECT_NE(canvas.Pixel(11, 6), 0xFFFF00u);
    // The item's outer edge is the selection frame when selected; otherwise it is the background's
    // start colour.
    EXPECT_COLOR(canvas.Pixel(10, 5), state ? 0x800000 : 0xFFBF00);
    // The text does not move for the mark.
    EXPECT_EQ(canvas.texts.at(0).rect.left, 48);
  }
}

TEST_F(MenuThemes, SeparatorIsALineThatStopsShortOfItsLabel) {
  struct Case {
    const char* name;
    std::string hint;
    fw::Rect item;
    int lineRow, lineEnd;  // lineEnd: first column past the line
    fw::Rect label;        // width 0: no label drawn
  };
  // The line is at top + height / 2. With no label it ends 20 columns before the right edge: 130 -
  // 20 = 110. A label of width w (6 per character after ampersands) starts at right - w - 15 and
  // reaches the right edge, and the line stops 5 columns before it. For "Игры", w = 24, so the
  // label starts at 91 and the line ends at 86. Thirty x's give a label at -65, so the line would
  // end at -70 and no column of the item is drawn.
  const Case cases[] = {
      {"no label", "", {10, 5, 120, 12}, 11, 110, {}},
      {"label", "Игры", {10, 5, 120, 14}, 12, 130 - 24 - 20, {130 - 24 - 15, 5, 39, 14}},
      {"label with an ampersand pair", "A&&B", {10, 5, 120, 14}, 12, 92, {97, 5, 33, 14}},
      {"label wider than the item", std::string(30, 'x'), {10, 5, 120, 14}, 12, 10, {-65, 5, 195, 14}},
  };
  fw::ImageList images;
  fw::Image green;
  green.argb.fill(0xFF00FF00);
  images.Add(green);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::MenuItem& separator = Item("-", c.hint);
    // The separator is given a valid image so that the absence of green shows separators never
    // draw icons.
    separator.ImageIndex = 0;
    // Selected and checked change nothing on a separator.
    for (unsigned state : {0u, unsigned{fw::kOdsSelected | fw::kOdsChecked}}) {
      SCOPED_TRACE(state);
      headless::Canvas canvas = Draw(Module("WB"), separator, c.item, state, &images);
      const int right = c.item.left + c.item.width;
      for (int x = c.item.left; x < right; ++x) {
        // A line pixel is expected exactly where x < lineEnd; the two neighbouring rows must not
        // carry the line colour, so the line is one pixel thick.
        EXPECT_EQ(canvas.Pixel(x, c.lineRow) == 0x808080u, x < c.lineEnd) << x;
        EXPECT_NE(canvas.Pixel(x, c.lineRow - 1), 0x808080u) << x;
        EXPECT_NE(canvas.Pixel(x, c.lineRow + 1), 0x808080u) << x;
      }
      // The WhiteBlue background stays at the top-left even in the selected state, because
      // separators ignore selection.
      EXPECT_COLOR(canvas.Pixel(10, 5), 0xFFFFFF);
      EXPECT_EQ(CountPixels(canvas, 0x00FF00), 0) << "no icon";
      if (c.label.width == 0) {
        EXPECT_TRUE(canvas.texts.empty());
        continue;
      }
      ASSERT_EQ(canvas.texts.size(), 1u);
      const auto& t = canvas.texts[0];
      EXPECT_EQ(t.text, c.hint);
      EXPECT_EQ(RectText(t.rect), RectText(c.label));
      EXPECT_COLOR(t.color, kMenuText);  // as handed over, not the theme's
      EXPECT_FALSE(t.bold);
      // Unlike item captions, the label is drawn with no flags, so no end ellipsis is requested.
      EXPECT_EQ(t.flags, 0u);
      EXPECT_TRUE(t.brushClear);
    }
  }
}

TEST_F(MenuThemes, IconComesFromTheMenuImagesWhenTheItemHasOne) {
  fw::ImageList images;
  fw::Image icon;
  icon.argb.fill(0xFF00FF00);
  icon.At(15, 15) = 0xFFFF0000;
  icon.At(8, 8) = 0x00FFFFFF;  // transparent: the background shows
  images.Add(icon);
  struct Case {
    const char* name;
    const fw::ImageList* images;
    int imageIndex;
    unsigned state;
    int height;
    bool icon;
  };
  const Case cases[] = {
      {"image 0", &images, 0, 0, 22, true},
      {"selected", &images, 0, fw::kOdsSelected, 22, true},
      {"disabled: drawn enabled", &images, 0, fw::kOdsDisabled, 22, true},
      {"taller item: centred", &images, 0, 0, 30, true},
      {"index -1", &images, -1, 0, 22, false},
      {"menu without images", nullptr, 0, 0, 22, false},
      {"index past the list", &images, 1, 0, 22, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::MenuItem& item = Item(" Калькулятор");
    item.ImageIndex = c.imageIndex;
    headless::Canvas canvas = Draw(Module("WB"), item, {10, 5, 120, c.height}, c.state, c.images);
    // The text starts at 48 with or without an icon, so an icon never shifts the caption.
    EXPECT_EQ(canvas.texts.at(0).rect.left, 48);
    if (!c.icon) {
      EXPECT_EQ(CountPixels(canvas, 0x00FF00), 0);
      continue;
    }
    // Everything else is as drawn without an image list; the icon goes over
    // the background, its transparent pixel letting it through.
    const headless::Canvas bare = Draw(Module("WB"), item, {10, 5, 120, c.height}, c.state);
    // The 16-pixel icon is centred vertically: height 22 gives top 8 and height 30 gives top 12.
    // Horizontally it occupies columns 21..36.
    const int top = 5 + (c.height - 16) / 2;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) {
        const bool inIcon = x >= 21 && x < 37 && y >= top && y < top + 16;
        const uint32_t px = inIcon ? icon.At(x - 21, y - top) : 0;
        // A nonzero alpha byte expects the icon colour as-is. This exact comparison only works
        // because the icon's pixels are fully opaque or fully transparent.
        const fw::Color want = px >> 24 ? px & 0xFFFFFF : bare.Pixel(x, y);
        ASSERT_EQ(Hex(canvas.Pixel(x, y)), Hex(want)) << x << "," << y;
      }
    EXPECT_EQ(canvas.texts.size(), 1u);
  }
}

TEST_F(MenuThemes, PlainWhiteBackgroundInThemeWhite) {
  // backStart and backEnd are both white in this theme, so all 200 * 22 pixels must be white. This
  // also requires the recorded caption to leave pixels unchanged, as the canvas tests below
  // expect.
  headless::Canvas canvas = Draw(Module("WT"), Item(" Проводник"), {0, 0, 200, 22}, 0);
  EXPECT_EQ(CountPixels(canvas, 0xFFFFFF), 200 * 22);
}

TEST_F(MenuThemes, VioletSelectsByColumnOthersDiagonally) {
  const fw::MenuItem& item = Item(" Проводник");
  const fw::Rect r{0, 0, 100, 22};
  headless::Canvas violet = Draw(Module("VL"), item, r, fw::kOdsSelected);
  headless::Canvas diagonal = Draw(Module("WB"), item, r, fw::kOdsSelected);
  int violetRowChanges = 0, diagonalRowChanges = 0;
  // The loops sample x 2..97 and y 3..19, which lie inside the inset-2 selection gradient of a 100
  // by 22 item.
  for (int y = 3; y < 20; ++y)
    for (int x = 2; x < 98; ++x) {
      violetRowChanges += violet.Pixel(x, y) != violet.Pixel(x, 2);
      diagonalRowChanges += diagonal.Pixel(x, y) != diagonal.Pixel(x, y - 1);
    }
  EXPECT_EQ(violetRowChanges, 0);
  EXPECT_GT(diagonalRowChanges, 0);
  // This confirms that the violet gradient does change across columns, so zero row changes is not
  // just a flat fill.
  EXPECT_NE(violet.Pixel(2, 2), violet.Pixel(97, 2));
}

TEST_F(MenuThemes, GradientRunsEachChannelLinearly) {
  struct Case {
    const char* name;
    fw::Rect rect;
    int direction;
    fw::Color start, end;
  };
  // A case with a width of 255 makes each column step by exactly one: column i has blue i. With
  // two columns, the second one's exact value is 127.5. Direction 1 is not kGradientDiagonal, so
  // the expected fraction is the column fraction.
  const Case cases[] = {
      {"horizontal, 255 wide: one step per column", {3, 2, 255, 4}, kGradientHorizontal, 0x000000, 0x0000FF},
      {"horizontal, channels both ways", {0, 0, 37, 5}, kGradientHorizontal, 0x10F080, 0xF01020},
      {"two columns: half-way rounds up", {1, 1, 2, 1}, kGradientHorizontal, 0x000000, 0xFFFFFF},
      {"diagonal", {4, 3, 40, 10}, kGradientDiagonal, 0x10F080, 0xF01020},
      {"diagonal, one row", {0, 0, 30, 1}, kGradientDiagonal, 0xFFFFFF, 0x000000},
      {"equal colours", {2, 2, 30, 7}, kGradientDiagonal, 0x8080FF, 0x8080FF},
      {"unknown direction paints by column", {0, 0, 20, 3}, 1, 0x000000, 0xFF00FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Canvas canvas(c.rect.left + c.rect.width + 2, c.rect.top + c.rect.height + 2, kPrior);
    f.menuThemes.PaintGradient(canvas, c.rect, c.direction, c.start, c.end);
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) {
        const int i = x - c.rect.left, j = y - c.rect.top;
        if (i < 0 || j < 0 || i >= c.rect.width || j >= c.rect.height) {
          EXPECT_COLOR(canvas.Pixel(x, y), kPrior) << x << "," << y;
          continue;
        }
        // The diagonal fraction averages the row and column fractions; for example, i = 20, j = 5
        // in a 40 by 10 rectangle gives (0.5 + 0.5) / 2 = 0.5.
        const double t = c.direction == kGradientDiagonal
                             ? (double(j) / c.rect.height + double(i) / c.rect.width) / 2
                             : double(i) / c.rect.width;
        // Rounded to nearest: never more than half a step off the exact value.
        const fw::Color got = canvas.Pixel(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
          const double exact = Channel(c.start, shift) + (Channel(c.end, shift) - Channel(c.start, shift)) * t;
          // The extra 1e-9 lets an exact half, such as 127.5, pass whichever way floating-point
          // error tips the rounding.
          EXPECT_NEAR(Channel(got, shift), exact, 0.5 + 1e-9) << x << "," << y;
        }
      }
    // At i = j = 0 the fraction is 0, so the first pixel must be the start colour exactly.
    EXPECT_COLOR(canvas.Pixel(c.rect.left, c.rect.top), c.start);
  }
}

TEST_F(MenuThemes, GradientIsClippedToTheCanvas) {
  headless::Canvas canvas(10, 10, kPrior);
  f.menuThemes.PaintGradient(canvas, {-5, -5, 20, 20}, kGradientHorizontal, 0x000000, 0x0000FF);
  // Column x is column x + 5 of the gradient; 12.75 per column, halves up.
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(Channel(canvas.Pixel(x, 9), 0), static_cast<int>(std::floor(12.75 * (x + 5) + 0.5))) << x;
  headless::Canvas empty(4, 4, kPrior);
  f.menuThemes.PaintGradient(empty, {1, 1, 0, 3}, kGradientDiagonal, 0, 0xFFFFFF);
  f.menuThemes.PaintGradient(empty, {1, 1, 3, -2}, kGradientDiagonal, 0, 0xFFFFFF);
  // A zero width and a negative height must both draw nothing, leaving all 4 * 4 pixels at kPrior.
  EXPECT_EQ(CountPixels(empty, kPrior), 16);
}

TEST_F(MenuThemes, GradientBufferIsMadeOnceAndEmptyBetweenPaints) {
  EXPECT_EQ(f.menuThemes.GradientBuffer(), nullptr) << "made on first use";
  // A selected item paints a gradient, and the buffer is created here.
  Draw(Module("NG"), Item(" Блокнот"), {0, 0, 150, 22}, fw::kOdsSelected);
  const GradientBitmap* first = f.menuThemes.GradientBuffer();
  ASSERT_NE(first, nullptr);
  // Drawing a labelled separator and then a plain item must reuse the same buffer and leave it at
  // zero size after each paint.
  for (const fw::MenuItem* item : {&Item("-", "Игры"), &Item("Калькулятор")}) {
    Draw(Module("NG"), *item, {0, 0, 180, 30}, 0);
    EXPECT_EQ(f.menuThemes.GradientBuffer(), first);
    EXPECT_EQ(first->Width(), 0);
    EXPECT_EQ(first->Height(), 0);
    EXPECT_EQ(first->PixelCount(), 0u);
  }
}

TEST_F(MenuThemes, MeasuringKeepsSeparatorsAndWidensItems) {
  struct Case {
    const char* name;
    std::string caption, hint;
    bool enabled;
    int width, height;        // the menu's own measurement
    int outWidth, outHeight;  // what the theme makes of it
    int maxWidth = 0;         // the limit the menu hands over
  };
  const std::string longCaption = " " + std::string(300, 'W');
  const int limit = fw::MenuItemWidthLimit(1024);
  // Separators, labelled or not, keep the menu's measurement. Every other item gains 32 in width
  // and is set to a height of 22, whether it is enabled or not; "--" counts as an ordinary item.
  // With maxWidth set, the width is capped: 1600 + 32 and (512 - 32) + 32 both give 512, while
  // (512 - 33) + 32 gives 511.
  const Case cases[] = {
      {"separator", "-", "", true, 50, 12, 50, 12},
      {"labelled separator", "-", "Игры", true, 70, 14, 70, 14},
      {"item", " Блокнот", "", true, 80, 17, 112, 22},
      {"disabled item", " Выход", "", false, 61, 19, 93, 22},
      {"dash and more is no separator", "--", "", true, 40, 12, 72, 22},
      {"caption far wider than the limit", longCaption, "", true, 1600, 17, limit, 22, limit},
      {"exactly at the limit", " Блокнот", "", true, limit - 32, 17, limit, 22, limit},
      {"just below the limit", " Блокнот", "", true, limit - 33, 17, limit - 1, 22, limit},
  };
  EXPECT_EQ(limit, 512);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::MenuItem& item = Item(c.caption, c.hint);
    item.Enabled = c.enabled;
    // Measurement is the same for every theme, so each case is run through all ten modules.
    for (const ThemeRow& row : kThemeRows) {
      SCOPED_TRACE(row.module);
      fw::MeasureItemArgs args{item, c.width, c.height};
      args.maxWidth = c.maxWidth;
      Module(row.code).OnMeasureItem(args);
      EXPECT_EQ(args.width, c.outWidth);
      EXPECT_EQ(args.height, c.outHeight);
      EXPECT_FALSE(args.defaultMeasure);
    }
  }
}

TEST_F(MenuThemes, SettingsChooseTheModuleOfBothMenus) {
  auto expectModule = [&](const fw::DrawModule* module) {
    EXPECT_EQ(f.ProgMenu.Module, module);
    EXPECT_EQ(f.TrayPopupMenu.Module, module);
  };
  // Before any [Theme] setting is written, the started app already uses WhiteBlue.
  expectModule(&Module("WB"));
  for (const ThemeRow& row : kThemeRows) {
    SCOPED_TRACE(row.code);
    Ini(std::string("[Theme]\r\nTheme=") + row.code + "\r\n");
    f.ApplyTheme();
    expectModule(&Module(row.code));
  }
  struct Step {
    const char* ini;
    const char* module;  // the theme code of the module the menus carry; null: none
  };
  // A code that names no theme leaves the menus as they were, themed or not.
  const Step steps[] = {
      {"[Theme]\r\nTheme=NG\r\n", "NG"},
      {"[Theme]\r\nTheme=XX\r\n", "NG"},
      {"[Theme]\r\nTheme=ng\r\n", "NG"},
      {"[Theme]\r\nOn=No\r\nTheme=CH\r\n", nullptr},
      {"[Theme]\r\nOn=Yes\r\nTheme=XX\r\n", nullptr},
      {"[Theme]\r\nOn=Yes\r\n", "WB"},
      {"[Theme]\r\nOn=YES\r\nTheme=CH\r\n", nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ini);
    Ini(s.ini);
    f.ApplyTheme();
    expectModule(s.module ? &Module(s.module) : nullptr);
  }
}

// ---- the software canvas itself

// The canvas as rows of characters: '.' for kPrior, '#' for kInk, '?' else.
constexpr fw::Color kInk = 0xABCDEF;
std::vector<std::string> Picture(const headless::Canvas& c) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.Height(); ++y) {
    std::string row;
    for (int x = 0; x < c.Width(); ++x)
      row += c.Pixel(x, y) == kPrior ? '.' : c.Pixel(x, y) == kInk ? '#' : '?';
    rows.push_back(row);
  }
  return rows;
}

// Every case draws on a 6 by 4 canvas. Clipping is checked by drawing partly or wholly outside the
// buffer: a frame with its top and right sides off-canvas keeps only its left and bottom sides,
// and a 3 by 2 block placed at -2,-1 leaves only pixel 0,0.
TEST(SoftwareCanvas, OperationsStayInsideTheRectangleAndTheBuffer) {
  const std::vector<uint32_t> block(3 * 2, kInk);
  fw::Image image;
  image.argb.fill(0xFF000000 | kInk);
  struct Case {
    const char* name;
    std::function<void(headless::Canvas&)> draw;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {"fill", [](auto& c) { c.FillRect({1, 1, 3, 2}, kInk); }, {"......", ".###..", ".###..", "......"}},
      {"fill past the edges", [](auto& c) { c.FillRect({-2, 2, 100, 9}, kInk); },
       {"......", "......", "######", "######"}},
      {"fill empty", [](auto& c) {
         c.FillRect({1, 1, 0, 2}, kInk);
         c.FillRect({1, 1, 2, -1}, kInk);
       },
       {"......", "......", "......", "......"}},
      {"frame", [](auto& c) { c.FrameRect({1, 0, 4, 4}, kInk); }, {".####.", ".#..#.", ".#..#.", ".####."}},
      {"frame two pixels", [](auto& c) { c.FrameRect({0, 1, 2, 2}, kInk); },
       {"......", "##....", "##....", "......"}},
      {"frame over the edge", [](auto& c) { c.FrameRect({3, -1, 5, 4}, kInk); },
       {"...#..", "...#..", "...###", "......"}},
      {"pixels", [&](auto& c) { c.DrawPixels(2, 1, 3, 2, block.data()); },
       {"......", "..###.", "..###.", "......"}},
      {"pixels over the corner", [&](auto& c) { c.DrawPixels(-2, -1, 3, 2, block.data()); },
       {"#.....", "......", "......", "......"}},
      {"pixels far outside", [&](auto& c) { c.DrawPixels(-20, 40, 3, 2, block.data()); },
       {"......", "......", "......", "......"}},
      {"image clipped", [&](auto& c) { c.DrawImage(-13, 2, image); }, {"......", "......", "###...", "###..."}},
      {"image far outside", [&](auto& c) { c.DrawImage(100, -100, image); },
       {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Canvas canvas(6, 4, kPrior);
    c.draw(canvas);
    EXPECT_EQ(Picture(canvas), c.picture);
  }
}

TEST(SoftwareCanvas, ImagesAreBlendedByTheirAlpha) {
  struct Case {
    uint32_t argb;
    fw::Color under, result;
  };
  const Case cases[] = {
      {0xFF102030, 0xFFFFFF, 0x102030},  // opaque
      {0x00102030, 0xABCDEF, 0xABCDEF},  // transparent
      {0x80FFFFFF, 0x000000, 0x808080},  // 255 * 128 / 255
      {0x40FF0000, 0x0000FF, 0x4000BF},  // red 255*64/255, blue 255*191/255
      {0x80010101, 0x000000, 0x010101},  // 128/255 of 1 rounds to 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.argb));
    headless::Canvas canvas(16, 16, c.under);
    fw::Image image;
    image.argb.fill(c.argb);
    canvas.DrawImage(0, 0, image);
    // Each channel is src * a / 255 + under * (255 - a) / 255, rounded: alpha 0x40 over blue gives
    // red 64 and blue 191.
    EXPECT_COLOR(canvas.Pixel(7, 9), c.result);
  }
}

TEST(SoftwareCanvas, TextIsMeasuredAfterAmpersandsAndRecorded) {
  struct Case {
    std::string text;
    int width;
  };
  // Each character is 6 pixels wide after ampersand handling. A single & is dropped, && counts as
  // one character, and a trailing & is dropped. So "&&&x" measures 2 characters, 12 pixels, and "
  // Ком&пьютер" measures 10 characters, 60 pixels. Cyrillic letters count as one character each.
  const Case cases[] = {{"", 0},         {"abc", 18},   {"&File", 24}, {"A&&B", 18},
                        {"&&", 6},       {"end&", 18},  {"Выход", 30}, {"&&&x", 12},
                        {" Ком&пьютер", 60}};
  headless::Canvas canvas(1, 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(canvas.TextExtent(c.text).x, c.width);
    EXPECT_EQ(canvas.TextExtent(c.text).y, 13);
  }
  canvas.Font = {0x102030, true};
  canvas.BrushClear = true;
  // DrawText records the text, rectangle, font and flags as given, even with a negative left,
  // without painting any pixel.
  canvas.DrawText("&Да", {-5, 2, 40, 9}, 0x20);
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, "&Да");
  EXPECT_EQ(RectText(canvas.texts[0].rect), "-5,2 40x9");
  EXPECT_COLOR(canvas.texts[0].color, 0x102030);
  EXPECT_TRUE(canvas.texts[0].bold);
  EXPECT_EQ(canvas.texts[0].flags, 0x20u);
  EXPECT_TRUE(canvas.texts[0].brushClear);
  EXPECT_COLOR(canvas.Pixel(0, 0), 0);
  EXPECT_COLOR(canvas.SystemColor(fw::kColorMenuText), 0x000000);
  EXPECT_COLOR(canvas.SystemColor(fw::kColorGrayText), 0x808080);
}

}  // namespace

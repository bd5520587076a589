// The ten colour themes: one measure and one draw routine for all, each
// theme's module differing only in the colours it hands them.
#include "main/menu/themes.h"

#include <algorithm>

#include "framework/dpi.h"

namespace {

constexpr int kDiag = kGradientDiagonal, kHorz = kGradientHorizontal;

// A channel-wise blend, start + (end - start) * num / den with 0 <= num <= den,
// rounded to nearest with halves up; equal colours give exactly that colour.
uint32_t Blend(fw::Color start, fw::Color end, int64_t num, int64_t den) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int64_t s = (start >> shift) & 0xFF, e = (end >> shift) & 0xFF;
    out |= static_cast<uint32_t>((s * (den - num) + e * num + den / 2) / den) << shift;
  }
  return out;
}

fw::Rect Inset(const fw::Rect& r, int by) {
  return {r.left + by, r.top + by, r.width - 2 * by, r.height - 2 * by};
}

}  // namespace

const std::array<ThemeInfo, kThemeCount>& Themes() {
  static const std::array<ThemeInfo, kThemeCount> themes = {{
  //  entry            code  module        CheckFrame BackStart BackEnd   SelStart  SelEnd    SelFrame  Text      SelText   SelGradient BackGradient
    {"Белое и синее", "WB", "WhiteBlue",  {0x808080, 0xFFFFFF, 0x8080FF, 0xFFFFFF, 0x000080, 0x808080, 0x000080, 0xFFFFFF, kDiag, kHorz}},
    {"Тропик",        "BL", "OnlyBlack",  {0xFFFF00, 0xFFBF00, 0xB8FF71, 0xFFBF00, 0x00FF00, 0x800000, 0x800000, 0x800000, kDiag, kHorz}},
    {"Ночь",          "NG", "Night",      {0xFFFFFF, 0x000000, 0x8080FF, 0x330066, 0x8080FF, 0xFFFFFF, 0xFFFF00, 0xFFFF00, kDiag, kHorz}},
    {"Восход",        "WS", "Woshod",     {0x808080, 0xFFFFA8, 0xFF0000, 0xFFFFA8, 0xFF0000, 0x800000, 0x800000, 0x620000, kDiag, kHorz}},
    {"Белая",         "WT", "White",      {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x8080FF, 0x000000, 0x000000, 0x000000, kDiag, kHorz}},
    {"Фиолет",        "VL", "Violet",     {0x000000, 0x400080, 0xFFFFFF, 0xDDBBFF, 0x400080, 0x000000, 0x000000, 0xFFFFFF, kHorz, kHorz}},
    {"Лимон",         "LM", "Limon",      {0xFF0000, 0xFFFF80, 0xFFFF00, 0x00B300, 0x008000, 0xFF0000, 0x008000, 0xFFFF00, kDiag, kHorz}},
    {"Longhorn",      "LH", "Longhorn",   {0xFFFFFF, 0x007AF4, 0x0057AE, 0xC2C285, 0x56562C, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, kDiag, kHorz}},
    {"Вишня",         "CH", "Cherry",     {0xFFFFFF, 0x870E5C, 0x650A45, 0x870E5C, 0x4E0735, 0xFFFFFF, 0xFFA4A4, 0xFFFFFF, kDiag, kHorz}},
    {"Черно-белая",   "BW", "BlackWhite", {0xFFFFFF, 0x000000, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xFFFFFF, 0x000000, kDiag, kHorz}},
  }};
  return themes;
}

void GradientBitmap::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.resize(static_cast<size_t>(width_) * height_);
}

// A module's measure and draw handlers (WhiteBlueMeasureMenuItem,
// WhiteBlueDrawMenuItem and the others) are MeasureItem and DrawItem, the
// latter with its row's colours.
MenuThemes::MenuThemes() {
  for (size_t i = 0; i < kThemeCount; ++i) {
    const ThemeInfo& theme = Themes()[i];
    fw::DrawModule& module = modules_[i];
    module.name = theme.moduleName;
    module.OnMeasureItem = &MenuThemes::MeasureItem;
    module.OnDrawItem = [this, &theme](fw::DrawItemArgs& a) { DrawItem(a, theme.colors); };
  }
}

const fw::DrawModule* MenuThemes::ModuleOf(const std::string& code) const {
  for (size_t i = 0; i < kThemeCount; ++i)
    if (code == Themes()[i].code) return &modules_[i];
  return nullptr;
}

// Modules are only ever given to popup menus, so no menu-bar item, which
// would keep its own measurement and drawing, gets here.
void MenuThemes::MeasureItem(fw::MeasureItemArgs& args) {
  args.defaultMeasure = false;
  if (args.item.IsSeparator()) return;  // keeps the menu's own 12 (14 with a label) pixels
  args.height = fw::ScaleToDpi(22, args.dpi);
  args.width += fw::ScaleToDpi(32, args.dpi);
  if (args.maxWidth > 0) args.width = std::min(args.width, args.maxWidth);
}

void MenuThemes::DrawItem(fw::DrawItemArgs& args, const MenuTheme& theme) {
  const fw::MenuItem& item = args.item;
  fw::Canvas& canvas = args.canvas;
  const fw::Rect r = args.rect;
  const int right = r.left + r.width;
  // The layout is in pixels at 96 DPI; one-pixel lines and frames stay one pixel.
  const auto px = [dpi = args.dpi](int v) { return fw::ScaleToDpi(v, dpi); };
  args.defaultDraw = false;

  if (item.IsSeparator()) {
    PaintGradient(canvas, r, theme.BackGradient, theme.BackStartColor, theme.BackEndColor);
    // The label sits at the right in the font the menu handed over; the line
    // stops short of it.
    const int w = canvas.TextExtent(item.Hint).x;
    if (!item.Hint.empty()) {
      canvas.BrushClear = true;
      canvas.DrawText(item.Hint, {right - w - px(15), r.top, w + px(15), r.height}, 0);
    }
    canvas.FillRect({r.left, r.top + r.height / 2, right - w - px(20) - r.left, 1}, theme.SelFrameColor);
    return;
  }

  fw::Rect text = r;
  int indent;
  const bool checked = args.state & fw::kOdsChecked;
  if (args.state & fw::kOdsSelected) {
    canvas.FrameRect(r, theme.SelFrameColor);
    // The ring between frame and gradient is left as it was.
    text = Inset(r, px(2));
    PaintGradient(canvas, text, theme.SelGradient, theme.SelStartColor, theme.SelEndColor);
    if (checked) canvas.FrameRect(text, theme.CheckFrameColor);
    indent = px(38) - px(2);  // the text starts where an unselected item's does
    canvas.Font.bold = true;
    canvas.Font.color = theme.SelTextColor;
  } else {
    PaintGradient(canvas, r, theme.BackGradient, theme.BackStartColor, theme.BackEndColor);
    if (checked) canvas.FrameRect(Inset(r, px(2)), theme.CheckFrameColor);
    indent = px(38);
    canvas.Font.color = theme.TextColor;
  }
  text.left += indent;
  text.width -= indent;
  if (args.state & (fw::kOdsDisabled | fw::kOdsGrayed))
    canvas.Font.color = canvas.SystemColor(fw::kColorGrayText);

  // C++ division truncates towards zero, as the centring wants.
  const int d = (text.height - canvas.TextExtent(item.Caption).y - 1) / 2;
  text.top += d;
  text.height -= 2 * d;
  canvas.BrushClear = true;
  // A search result's group, dim: halfway from the text's colour to the background's.
  const fw::Color textColor = canvas.Font.color;
  const fw::Color dim =
      Blend(textColor, (args.state & fw::kOdsSelected) ? theme.SelStartColor : theme.BackStartColor, 1, 2);
  if (!args.dimBefore.empty()) {
    canvas.Font.color = dim;
    canvas.DrawText(args.dimBefore, text, fw::kDtEndEllipsis);
    const int w = std::min(canvas.TextExtent(args.dimBefore).x, text.width);
    text.left += w;
    text.width -= w;
    canvas.Font.color = textColor;
  }
  // Ends in "..." only where the item was made narrower than its caption.
  canvas.DrawText(item.Caption, text, fw::kDtEndEllipsis);
  if (!args.dimAfter.empty()) {
    const int w = canvas.TextExtent(item.Caption).x + px(8);
    if (w < text.width) {
      canvas.Font.color = dim;
      canvas.DrawText(args.dimAfter, {text.left + w, text.top, text.width - w, text.height}, fw::kDtEndEllipsis);
      canvas.Font.color = textColor;
    }
  }

  // Drawn enabled even for a disabled item, and after the text.
  if (args.images && item.ImageIndex != -1)
    if (const fw::Image* image = args.images->Get(item.ImageIndex)) {
      const int size = fw::SmallIconSize(args.dpi);
      canvas.DrawImage(r.left + px(11), r.top + (r.height - size) / 2, *image, size);
    }
}

void MenuThemes::PaintGradient(fw::Canvas& canvas, const fw::Rect& rect, int direction,
                               fw::Color startColor, fw::Color endColor) {
  if (!gradient_) gradient_ = std::make_unique<GradientBitmap>();
  GradientBitmap& buffer = *gradient_;
  // Empty again however the paint ends, so no pixels are held between items.
  struct Shrink {
    GradientBitmap& b;
    ~Shrink() {
      b.SetHeight(0);
      b.SetWidth(0);
    }
  } shrink{buffer};

  buffer.SetHeight(rect.height);
  buffer.SetWidth(rect.width);
  const int w = buffer.Width(), h = buffer.Height();
  if (w == 0 || h == 0) return;
  uint32_t* px = buffer.Pixels();
  if (direction == kGradientDiagonal) {
    // ((y - top) / h + (x - left) / w) / 2 of the way, as one fraction.
    const int64_t den = int64_t{2} * w * h;
    for (int y = 0; y < h; ++y) {
      uint32_t* row = px + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) row[x] = Blend(startColor, endColor, int64_t{y} * w + int64_t{x} * h, den);
    }
  } else {
    for (int x = 0; x < w; ++x) px[x] = Blend(startColor, endColor, x, w);
    for (int y = 1; y < h; ++y) std::copy(px, px + w, px + static_cast<size_t>(y) * w);
  }
  canvas.DrawPixels(rect.left, rect.top, w, h, px);
}

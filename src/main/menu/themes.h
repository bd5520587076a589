#pragma once
// The ten colour themes of the menus: each a row of data (the entry of the
// theme box, the code kept in the settings file, the draw module's name and
// its colours), and MenuThemes, which holds the modules and paints for all.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/canvas.h"
#include "framework/menu.h"

// Gradient directions. Only these two occur; any other value paints as
// kGradientHorizontal.
constexpr int kGradientHorizontal = 0;  // by column, start colour at the left
constexpr int kGradientDiagonal = 2;    // start colour top left, end towards bottom right

struct MenuTheme {
  fw::Color CheckFrameColor;  // frame 2 pixels inside a checked item
  fw::Color BackStartColor;   // item background, left edge
  fw::Color BackEndColor;     // item background, right edge
  fw::Color SelStartColor;
  fw::Color SelEndColor;
  fw::Color SelFrameColor;  // frame around the selected item; the separator line
  fw::Color TextColor;
  fw::Color SelTextColor;
  int SelGradient;
  int BackGradient;
};

struct ThemeInfo {
  const char* entry;       // ThemeBox text
  const char* code;        // "Theme"/"Theme" in the settings file
  const char* moduleName;  // the name of its draw module
  MenuTheme colors;
};

constexpr size_t kThemeCount = 10;

// In the order of the theme box.
const std::array<ThemeInfo, kThemeCount>& Themes();

// The off-screen pixels a gradient is painted into before it goes onto the
// canvas: 0x00RRGGBB, top row first.
class GradientBitmap {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizing keeps the storage, so painting item after item allocates once.
  void SetHeight(int height) { Resize(width_, height); }
  void SetWidth(int width) { Resize(width, height_); }
  uint32_t* Pixels() { return pixels_.data(); }
  size_t PixelCount() const { return pixels_.size(); }

 private:
  void Resize(int width, int height);
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The themes' draw modules and the one way they all measure and paint an
// item; a module differs from another only in the colours it hands over.
// Everything a paint needs (canvas, images, DPI) comes with its arguments.
// The modules call back into this object, so it is neither copied nor moved.
class MenuThemes {
 public:
  MenuThemes();
  MenuThemes(const MenuThemes&) = delete;
  MenuThemes& operator=(const MenuThemes&) = delete;

  // The module of a theme by its code as the settings file keeps it, spelled
  // exactly; null for a code that names no theme.
  const fw::DrawModule* ModuleOf(const std::string& code) const;

  static void MeasureItem(fw::MeasureItemArgs& args);
  void DrawItem(fw::DrawItemArgs& args, const MenuTheme& theme);
  // Fills rect with a gradient (kGradient* direction) through the buffer.
  void PaintGradient(fw::Canvas& canvas, const fw::Rect& rect, int direction, fw::Color startColor,
                     fw::Color endColor);
  // Every gradient is painted here; made by the first paint, 0 x 0 between
  // paints. Null before the first.
  const GradientBitmap* GradientBuffer() const { return gradient_.get(); }

 private:
  std::array<fw::DrawModule, kThemeCount> modules_;  // in the order of Themes()
  std::unique_ptr<GradientBitmap> gradient_;
};

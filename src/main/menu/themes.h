#pragma once
// The ten colour themes of the menus: the entry of the theme box, the code
// kept in the settings file, the draw module both menus get and the colours
// that module paints with. The modules themselves belong to the main window.
#include <array>
#include <cstdint>
#include <vector>

#include "framework/canvas.h"
#include "framework/menu.h"

class TMainForm;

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
  const char* moduleName;  // the draw module's name, that of its TMainForm member
  fw::DrawModule TMainForm::*module;
  void (TMainForm::*measure)(fw::MeasureItemArgs&);
  void (TMainForm::*draw)(fw::DrawItemArgs&);
  const MenuTheme* colors;
};

// In the order of the theme box.
const std::array<ThemeInfo, 10>& Themes();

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

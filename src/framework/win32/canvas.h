#pragma once
// A canvas over a device context: what a draw module paints a menu item with.
#include <windows.h>

#include "framework/canvas.h"
#include "framework/win32/handles.h"

namespace win32 {

class DcCanvas : public fw::Canvas {
 public:
  // The DC and the two fonts are borrowed; text starts in the menu-text colour.
  DcCanvas(HDC dc, HFONT normal, HFONT bold);
  ~DcCanvas() override;
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  void FillRect(const fw::Rect& r, fw::Color color) override;
  void FrameRect(const fw::Rect& r, fw::Color color) override;
  void DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) override;
  using fw::Canvas::DrawImage;
  void DrawImage(int x, int y, const fw::Image& image, int size) override;
  fw::Point TextExtent(const std::string& text) override;
  void DrawText(const std::string& text, const fw::Rect& r, unsigned flags) override;
  fw::Color SystemColor(int index) override;

 private:
  void SelectFont();
  HDC dc_;
  int saved_;
  HFONT normal_, bold_;
};

// The system's menu font at a DPI, as a new font the caller owns.
Font MenuFont(bool bold, int dpi);

}  // namespace win32

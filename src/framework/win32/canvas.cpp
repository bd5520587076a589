/*
 * Paints on a borrowed Win32 device context for the framework's canvas. Colours are converted from
 * 0xRRGGBB to COLORREF, and rectangles from origin and size to edges. Text uses whichever of the
 * two borrowed fonts Font.bold picks. The constructor saves the DC's state and the destructor
 * restores it, so the fonts and colours set while drawing do not stay behind. MenuFont builds
 * fonts of the kind such a canvas borrows, from the system's menu metrics at a DPI.
 */
#include "framework/win32/canvas.h"

#include "framework/win32/dpi.h"
#include "framework/win32/images.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// COLORREF keeps red in its low byte, so the components are repacked: 0x336699 becomes RGB(0x33,
// 0x66, 0x99).
COLORREF ToColorRef(fw::Color c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Right and bottom are exclusive edges: {10, 20, 30, 40} becomes {10, 20, 40, 60}.
RECT ToRect(const fw::Rect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

}  // namespace

Font MenuFont(bool bold, int dpi) {
  const NONCLIENTMETRICSW metrics = NonClientMetricsForDpi(dpi);
  LOGFONTW font{};
  // The stock GUI font is the fallback when the metrics name no menu font (zero height and an
  // empty face).
  if (metrics.lfMenuFont.lfHeight != 0 || metrics.lfMenuFont.lfFaceName[0]) {
    font = metrics.lfMenuFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  }
  // Only the weight changes; size and face stay the menu font's.
  if (bold) font.lfWeight = FW_BOLD;
  return Font(CreateFontIndirectW(&font));
}

// A failed SaveDC gives 0, and the destructor then restores nothing.
DcCanvas::DcCanvas(HDC dc, HFONT normal, HFONT bold) : dc_(dc), saved_(SaveDC(dc)), normal_(normal), bold_(bold) {
  Font.color = SystemColor(fw::kColorMenuText);
}

DcCanvas::~DcCanvas() {
  // The DC leaves as it came, with none of our fonts in it.
  if (saved_) RestoreDC(dc_, saved_);
}

void DcCanvas::SelectFont() {
  // With no font for the wanted style, the DC keeps the font it already had.
  if (HFONT font = Font.bold ? bold_ : normal_) SelectObject(dc_, font);
}

void DcCanvas::FillRect(const fw::Rect& r, fw::Color color) {
  RECT rc = ToRect(r);
  Brush brush(CreateSolidBrush(ToColorRef(color)));
  // A brush that could not be made draws nothing.
  if (brush) ::FillRect(dc_, &rc, brush.Get());
}

void DcCanvas::FrameRect(const fw::Rect& r, fw::Color color) {
  RECT rc = ToRect(r);
  Brush brush(CreateSolidBrush(ToColorRef(color)));
  if (brush) ::FrameRect(dc_, &rc, brush.Get());
}

void DcCanvas::DrawPixels(int x, int y, int width, int height, const uint32_t* pixels) {
  // An empty size or missing pixels draw nothing.
  if (width <= 0 || height <= 0 || !pixels) return;
  BITMAPINFO bi = TopDownDib32(width, height);
  // 0x00RRGGBB is BGRX in memory: a 32-bit DIB's own layout.
  SetDIBitsToDevice(dc_, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), pixels, &bi, DIB_RGB_COLORS);
}

void DcCanvas::DrawImage(int x, int y, const fw::Image& image, int size) {
  Icon icon = MakeIcon(image, size);
  if (!icon) return;
  // An icon without a rendition of this size is 16 pixels, centred.
  const int n = IconSide(icon.Get());
  // The icon is centred in the size box: with size 24 and n 16, it is drawn 4 pixels in on each
  // side.
  DrawIconEx(dc_, x + (size - n) / 2, y + (size - n) / 2, icon.Get(), n, n, 0, nullptr, DI_NORMAL);
}

fw::Point DcCanvas::TextExtent(const std::string& text) {
  SelectFont();
  std::wstring w = Wide(text);
  RECT rc{0, 0, 0, 0};
  ::DrawTextW(dc_, w.c_str(), static_cast<int>(w.size()), &rc, DT_CALCRECT | DT_SINGLELINE);
  return {rc.right - rc.left, rc.bottom - rc.top};
}

void DcCanvas::DrawText(const std::string& text, const fw::Rect& r, unsigned flags) {
  SelectFont();
  SetTextColor(dc_, ToColorRef(Font.color));
  // With OPAQUE the text cell is filled with the DC's background colour, which is not set here.
  SetBkMode(dc_, BrushClear ? TRANSPARENT : OPAQUE);
  std::wstring w = Wide(text);
  RECT rc = ToRect(r);
  ::DrawTextW(dc_, w.c_str(), static_cast<int>(w.size()), &rc, flags);
}

fw::Color DcCanvas::SystemColor(int index) {
  const COLORREF c = GetSysColor(index);
  return fw::Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace win32

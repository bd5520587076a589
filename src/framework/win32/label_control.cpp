// Labels: plain text, links, a page's title band, or a picture.
#include <windows.h>

#include "framework/win32/form_peer.h"
#include "framework/win32/images.h"
#include "framework/win32/system_library.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// The title band of a page: a vertical gradient from black to the button face,
// a grooved frame, and the title in white bold with a grey shadow.
void DrawHeader(FormPeer& peer, const DRAWITEMSTRUCT& di, const std::wstring& text) {
  RECT r = di.rcItem;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  TRIVERTEX v[2] = {{r.left, r.top, 0, 0, 0, 0},
                    {r.right, r.bottom, static_cast<COLOR16>(GetRValue(face) << 8),
                     static_cast<COLOR16>(GetGValue(face) << 8),
                     static_cast<COLOR16>(GetBValue(face) << 8), 0}};
  GRADIENT_RECT gr{0, 1};
  using GradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
  static const auto gradientFill = SystemFunction<GradientFillFn>(L"msimg32.dll", "GradientFill");
  if (!gradientFill || !gradientFill(di.hDC, v, 2, &gr, 1, GRADIENT_FILL_RECT_V))
    FillRect(di.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT frame = r;
  DrawEdge(di.hDC, &frame, EDGE_ETCHED, BF_RECT);
  HGDIOBJ old = SelectObject(di.hDC, peer.headerFont.Get());
  SetBkMode(di.hDC, TRANSPARENT);
  RECT t = r;
  t.left += peer.Px(12);
  OffsetRect(&t, 1, 1);
  SetTextColor(di.hDC, RGB(128, 128, 128));
  DrawTextW(di.hDC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  OffsetRect(&t, -1, -1);
  SetTextColor(di.hDC, RGB(255, 255, 255));
  DrawTextW(di.hDC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(di.hDC, old);
}

void DrawPicture(const DRAWITEMSTRUCT& di, const fw::Image& picture) {
  FillRect(di.hDC, &di.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const int width = di.rcItem.right - di.rcItem.left;
  Icon icon = MakeIcon(picture, width);
  DrawIconEx(di.hDC, di.rcItem.left, di.rcItem.top, icon.Get(), width, di.rcItem.bottom - di.rcItem.top, 0, nullptr,
             DI_NORMAL);
}

class LabelAdapter : public ControlAdapter {
 public:
  explicit LabelAdapter(fw::Label& label) : label_(label) {}
  WindowClass Class() const override {
    DWORD style = label_.Header || label_.Picture ? SS_OWNERDRAW : SS_LEFT | SS_NOPREFIX;
    if (label_.Link) style |= SS_NOTIFY;
    return {L"STATIC", style, 0};
  }
  // Owner-drawn labels (bands, pictures) paint what the model holds now.
  void Sync(FormPeer&, HWND hwnd) override { InvalidateRect(hwnd, nullptr, FALSE); }
  bool Command(HWND, UINT code) override {
    if (code == STN_CLICKED) label_.Click();
    return true;
  }
  void Draw(FormPeer& peer, const DRAWITEMSTRUCT& di) override {
    if (label_.Picture)
      DrawPicture(di, *label_.Picture);
    else
      DrawHeader(peer, di, Wide(label_.Caption()));
  }
  bool Link() const override { return label_.Link; }
  // A label lets the mouse through to its parent unless it notifies.
  void HintAdded(HWND hwnd) override {
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | SS_NOTIFY);
  }

 private:
  fw::Label& label_;
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeLabelAdapter(fw::Label& label) { return std::make_unique<LabelAdapter>(label); }

}  // namespace win32

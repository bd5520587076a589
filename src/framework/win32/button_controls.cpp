// The controls of the system's BUTTON class: push buttons (a drop-down one
// drawn by us), check boxes and group frames.
#include <windows.h>

#include "framework/win32/form_peer.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// A push button with the caption left of a small arrow pointing down, drawn
// as the system draws its buttons.
void DrawDropDownButton(FormPeer& peer, const DRAWITEMSTRUCT& di, const std::wstring& caption) {
  RECT r = di.rcItem;
  const bool pressed = (di.itemState & ODS_SELECTED) != 0;
  const bool disabled = (di.itemState & ODS_DISABLED) != 0;
  // The frame is drawn sunken while pressed; the caption and arrow below move by the same shift to
  // match it.
  DrawFrameControl(di.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  // Odd, so the arrow has a point.
  const int kArrowWidth = peer.Px(7) | 1, kArrowRight = peer.Px(8);
  RECT text = r;
  text.left += peer.Px(4);
  // The right edge leaves room for the arrow, its margin and a 2-pixel gap, so the centred caption
  // never runs under the arrow.
  text.right -= kArrowRight + kArrowWidth + 2;
  const int shift = pressed ? 1 : 0;
  OffsetRect(&text, shift, shift);
  // The old font is selected back after the caption is drawn, so the DC leaves with the font it
  // came with.
  HGDIOBJ old = SelectObject(di.hDC, peer.font.Get());
  // Transparent, so the caption paints no box over the button face that DrawFrameControl drew.
  SetBkMode(di.hDC, TRANSPARENT);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (disabled) {
    // The engraved look of a disabled caption.
    RECT light = text;
    // The highlight copy goes one pixel down and right; the shadow-coloured draw below lands on
    // top of it.
    OffsetRect(&light, 1, 1);
    SetTextColor(di.hDC, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(di.hDC, caption.c_str(), -1, &light, format);
    SetTextColor(di.hDC, GetSysColor(COLOR_BTNSHADOW));
  } else {
    SetTextColor(di.hDC, GetSysColor(COLOR_BTNTEXT));
  }
  // This one call draws the caption in both cases; the colour set above decides its look.
  DrawTextW(di.hDC, caption.c_str(), -1, &text, format);
  SelectObject(di.hDC, old);
  // The arrow's right end sits kArrowRight in from the button's right edge.
  const int left = r.right - kArrowRight - kArrowWidth + shift;
  const int top = (r.top + r.bottom) / 2 - peer.Px(2) + shift;
  HBRUSH ink = GetSysColorBrush(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
  // Each row is one pixel shorter at both ends: for a width of 7 there are 4 rows of 7, 5, 3 and 1
  // pixels, ending in a point.
  for (int row = 0; row < (kArrowWidth + 1) / 2; ++row) {
    RECT line{left + row, top + row, left + kArrowWidth - row, top + row + 1};
    FillRect(di.hDC, &line, ink);
  }
  // The focus rectangle is drawn only with focus, and only while the window has not hidden its
  // keyboard cues.
  if ((di.itemState & ODS_FOCUS) && !(di.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = r;
    InflateRect(&focus, -peer.Px(4), -peer.Px(4));
    DrawFocusRect(di.hDC, &focus);
  }
}

class ButtonAdapter : public ControlAdapter {
 public:
  explicit ButtonAdapter(fw::Button& button) : button_(button) {}
  WindowClass Class() const override {
    // A drop-down button draws its arrow itself.
    const DWORD kind = button_.DropDown ? BS_OWNERDRAW : button_.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    return {L"BUTTON", WS_TABSTOP | kind, 0};
  }
  // Every notification counts as handled; only BN_CLICKED clicks the button.
  bool Command(HWND, UINT code) override {
    if (code == BN_CLICKED) button_.Click();
    return true;
  }
  // Only owner-drawn buttons get WM_DRAWITEM, so this always paints the drop-down look.
  void Draw(FormPeer& peer, const DRAWITEMSTRUCT& di) override { DrawDropDownButton(peer, di, Wide(button_.Caption())); }
  // Returning false tells the caller that this button did not take the default press.
  bool PressDefault() override {
    if (!button_.Default || !button_.Enabled()) return false;
    button_.Click();
    return true;
  }

 private:
  fw::Button& button_;
};

class CheckBoxAdapter : public ControlAdapter {
 public:
  explicit CheckBoxAdapter(fw::CheckBox& box) : box_(box) {}
  WindowClass Class() const override { return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0}; }
  void Sync(FormPeer&, HWND hwnd) override {
    SendMessageW(hwnd, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  bool Command(HWND hwnd, UINT code) override {
    // The auto check box has already toggled itself. The model is clicked only when the window now
    // differs from it, so its state is not flipped twice.
    if (code == BN_CLICKED && (SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) != box_.Checked())
      box_.ClickFromUser();
    return true;
  }

 private:
  fw::CheckBox& box_;
};

class GroupBoxAdapter : public ControlAdapter {
 public:
  // No WS_TABSTOP: the frame only groups and never takes focus.
  WindowClass Class() const override { return {L"BUTTON", BS_GROUPBOX, 0}; }
  bool Frames() const override { return true; }
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeButtonAdapter(fw::Button& button) {
  return std::make_unique<ButtonAdapter>(button);
}

std::unique_ptr<ControlAdapter> MakeCheckBoxAdapter(fw::CheckBox& box) { return std::make_unique<CheckBoxAdapter>(box); }

std::unique_ptr<ControlAdapter> MakeGroupBoxAdapter(fw::GroupBox&) { return std::make_unique<GroupBoxAdapter>(); }

}  // namespace win32

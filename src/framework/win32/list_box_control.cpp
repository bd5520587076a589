// List boxes of items with icons, drawn by us.
#include <windows.h>

#include "framework/win32/form_peer.h"
#include "framework/win32/images.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// Paints one row of the owner-drawn list box: the background by selection state, the item's icon
// at Px(4) from the left edge, then the text from Px(26), so text lines up in every row whether or
// not the row has an icon.
void DrawListItem(FormPeer& peer, const DRAWITEMSTRUCT& di, fw::ListBox& list) {
  // An empty list box still sends a draw request with itemID -1 for its focus; there is no item to
  // paint.
  if (di.itemID == static_cast<UINT>(-1)) return;
  const auto& items = list.Items();
  // A row the model no longer has is skipped rather than read out of range.
  if (di.itemID >= items.size()) return;
  bool selected = (di.itemState & ODS_SELECTED) != 0;
  FillRect(di.hDC, &di.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  HICON icon = IconFor(peer, list.Images, items[di.itemID].imageIndex);
  int h = di.rcItem.bottom - di.rcItem.top;
  // IconSide gives 0 for no icon. The icon is drawn at its own width, and (h - side) / 2 centres
  // it: a 22-pixel row and a 16-pixel icon put it 3 pixels down.
  const int side = IconSide(icon);
  if (icon)
    DrawIconEx(di.hDC, di.rcItem.left + peer.Px(4), di.rcItem.top + (h - side) / 2, icon, side, side, 0, nullptr,
               DI_NORMAL);
  RECT t = di.rcItem;
  t.left += peer.Px(26);
  SetBkMode(di.hDC, TRANSPARENT);
  SetTextColor(di.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  std::wstring text = Wide(items[di.itemID].text);
  DrawTextW(di.hDC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (di.itemState & ODS_FOCUS) DrawFocusRect(di.hDC, &di.rcItem);
}

class ListBoxAdapter : public ControlAdapter {
 public:
  explicit ListBoxAdapter(fw::ListBox& list) : list_(list) {}
  WindowClass Class() const override {
    return {L"LISTBOX",
            WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
            WS_EX_CLIENTEDGE};
  }
  // Fixed-height owner-drawn rows take their height from this message; DpiChanged sends it again
  // so the rows follow the new scale.
  void Created(FormPeer& peer, HWND hwnd) override { SendMessageW(hwnd, LB_SETITEMHEIGHT, 0, peer.Px(22)); }
  void DpiChanged(FormPeer& peer, HWND hwnd) override { SendMessageW(hwnd, LB_SETITEMHEIGHT, 0, peer.Px(22)); }
  bool ShowsCaption() const override { return false; }
  void Sync(FormPeer&, HWND hwnd) override {
    // The strings are rebuilt only when their count differs from the model's; painting reads text
    // and icons from the model, not from these strings.
    if (SendMessageW(hwnd, LB_GETCOUNT, 0, 0) != static_cast<LRESULT>(list_.Items().size())) {
      SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
      for (const auto& item : list_.Items())
        SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item.text).c_str()));
    }
    // The selection is pushed on every Sync, and an index of -1 clears it.
    SendMessageW(hwnd, LB_SETCURSEL, list_.ItemIndex(), 0);
  }
  bool Command(HWND hwnd, UINT code) override {
    // LB_GETCURSEL returns -1 when nothing is selected, and that value reaches the model as it is.
    if (code == LBN_SELCHANGE) list_.ClickFromUser(static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
    return true;
  }
  void Draw(FormPeer& peer, const DRAWITEMSTRUCT& di) override { DrawListItem(peer, di, list_); }

 private:
  fw::ListBox& list_;
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeListBoxAdapter(fw::ListBox& list) { return std::make_unique<ListBoxAdapter>(list); }

}  // namespace win32

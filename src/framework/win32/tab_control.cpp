// The page control: one tab per page; the model shows the chosen page.
#include <windows.h>
#include <commctrl.h>

#include "framework/win32/form_peer.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// Binds a fw::TabControl to a Win32 tab control; it keeps only a reference, so the model must
// outlive the adapter.
class TabControlAdapter : public ControlAdapter {
 public:
  explicit TabControlAdapter(fw::TabControl& tabs) : tabs_(tabs) {}
  WindowClass Class() const override { return {WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS, 0}; }
  void Created(FormPeer&, HWND hwnd) override {
    // Tabs are inserted in the model's order, so control index i is always model tab i, which Sync
    // and Notify rely on when they pass indexes straight across.
    for (int i = 0; i < tabs_.TabCount(); ++i) {
      std::wstring text = Wide(tabs_.Tab(i).Caption());
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text.data();
      SendMessageW(hwnd, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
  }
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so pushing the model's index here does not loop back
  // through Notify.
  void Sync(FormPeer&, HWND hwnd) override { SendMessageW(hwnd, TCM_SETCURSEL, tabs_.TabIndex(), 0); }
  // Only a selection change is handled; any other notification returns false so it is left to
  // other handling.
  bool Notify(FormPeer&, const NMHDR& hdr, LRESULT& result) override {
    if (hdr.code != TCN_SELCHANGE) return false;
    tabs_.SetTabIndex(static_cast<int>(SendMessageW(hdr.hwndFrom, TCM_GETCURSEL, 0, 0)));
    result = 0;
    return true;
  }
  bool Frames() const override { return true; }
  bool HoldsPages() const override { return true; }

 private:
  fw::TabControl& tabs_;
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeTabControlAdapter(fw::TabControl& tabs) {
  return std::make_unique<TabControlAdapter>(tabs);
}

}  // namespace win32

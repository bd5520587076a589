// Drop-down lists: the items and the chosen one.
#include <windows.h>

#include "framework/win32/form_peer.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// Mirrors an fw::ComboBox into a COMBOBOX window and passes the user's picks back to the model.
class ComboBoxAdapter : public ControlAdapter {
 public:
  explicit ComboBoxAdapter(fw::ComboBox& box) : box_(box) {}
  // CBS_DROPDOWNLIST lets the user only pick from the list, never type. The window's text is the
  // chosen item, which is why ShowsCaption is false.
  WindowClass Class() const override { return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0}; }
  bool ShowsCaption() const override { return false; }
  void Sync(FormPeer&, HWND hwnd) override {
    // The list is rebuilt only when the counts differ: 3 items in the window and 4 in the model
    // resets it and adds all 4.
    if (SendMessageW(hwnd, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(box_.Items().size())) {
      SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
      for (const auto& item : box_.Items())
        SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    }
    // CB_GETCURSEL gives -1 with nothing chosen, so a model index of -1 matches and sends nothing.
    if (SendMessageW(hwnd, CB_GETCURSEL, 0, 0) != box_.ItemIndex()) SendMessageW(hwnd, CB_SETCURSEL, box_.ItemIndex(), 0);
  }
  bool Command(HWND hwnd, UINT code) override {
    // Every command counts as handled; only a selection change reaches the model.
    if (code == CBN_SELCHANGE) box_.SelectFromUser(static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
    return true;
  }

 private:
  fw::ComboBox& box_;
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeComboBoxAdapter(fw::ComboBox& box) { return std::make_unique<ComboBoxAdapter>(box); }

}  // namespace win32

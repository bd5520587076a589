// Report-style lists: columns that fit their contents, items with icons, and
// the user's selection read back.
#include <windows.h>
#include <commctrl.h>

#include "framework/win32/form_peer.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// Columns already in the control, counted through its header, are kept. Only the model's columns
// past that count are inserted, at their minimum width until Sync fits them.
void AddMissingColumns(HWND hwnd, const fw::ListView& list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(hwnd, LVM_GETHEADER, 0, 0));
  int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = columns; i < static_cast<int>(list.Columns.size()); ++i) {
    std::wstring text = Wide(list.Columns[i].caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = text.data();
    col.cx = list.Columns[i].minWidth;
    col.iSubItem = i;
    SendMessageW(hwnd, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
  }
}

// Inserts each model item at its own index, then its sub-item texts into columns 1 onward. The
// image index is sent only when the control has an image list.
void AddItems(HWND hwnd, const fw::ListView& list, bool images) {
  for (int i = 0; i < list.Count(); ++i) {
    const auto& item = list.Items()[i];
    std::wstring caption = Wide(item.caption);
    LVITEMW it{};
    it.mask = LVIF_TEXT | (images ? LVIF_IMAGE : 0);
    it.iItem = i;
    // The control copies the text during the call, so the local string may go once the call
    // returns.
    it.pszText = caption.data();
    it.iImage = item.imageIndex;
    SendMessageW(hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    for (size_t k = 0; k < item.subItems.size(); ++k) {
      std::wstring sub = Wide(item.subItems[k]);
      LVITEMW si{};
      si.iSubItem = static_cast<int>(k + 1);
      si.pszText = sub.data();
      SendMessageW(hwnd, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&si));
    }
  }
}

class ListViewAdapter : public ControlAdapter {
 public:
  explicit ListViewAdapter(fw::ListView& list) : list_(list) {}
  WindowClass Class() const override {
    // With LVS_SHAREIMAGELISTS the control leaves its image list alive when it is destroyed, since
    // the list comes from ImagesFor and not from this control.
    return {WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
            WS_EX_CLIENTEDGE};
  }
  void Sync(FormPeer& peer, HWND hwnd) override {
    // Keeps Notify quiet while the items are deleted and re-added, so the selection changes the
    // control reports during the refill do not reach the model as the user's.
    filling_ = true;
    SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    HIMAGELIST images = ImagesFor(peer, list_.SmallImages);
    // The image list is set only when it differs, so an unchanged list is not handed over again on
    // each Sync.
    if (reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) != images)
      SendMessageW(hwnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    AddMissingColumns(hwnd, list_);
    // Redraw is off for the delete-and-refill, so the control does not paint an empty list in
    // between.
    SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0);
    AddItems(hwnd, list_, images != nullptr);
    // Columns fit their contents, never narrower than their minimum.
    for (int i = 0; i < static_cast<int>(list_.Columns.size()); ++i) {
      // LVSCW_AUTOSIZE_USEHEADER fits the column to the wider of its header and its contents. A
      // fit of 50 against a minimum of 80 is widened back to 80.
      SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, i, LVSCW_AUTOSIZE_USEHEADER);
      int width = static_cast<int>(SendMessageW(hwnd, LVM_GETCOLUMNWIDTH, i, 0));
      if (width < list_.Columns[i].minWidth) SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, i, list_.Columns[i].minWidth);
    }
    // The item is both selected and focused, so keyboard navigation starts from the model's item.
    if (list_.ItemIndex() >= 0) {
      LVITEMW sel{};
      sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(hwnd, LVM_SETITEMSTATE, list_.ItemIndex(), reinterpret_cast<LPARAM>(&sel));
    }
    SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
    filling_ = false;
  }
  bool Notify(FormPeer&, const NMHDR& hdr, LRESULT& result) override {
    // Any other notification is left to the default handling.
    if (filling_ || hdr.code != LVN_ITEMCHANGED) return false;
    // Only state changes can move the selection. LVM_GETNEXTITEM from -1 with LVNI_SELECTED gives
    // the first selected item, or -1 when none is selected.
    if (reinterpret_cast<const NMLISTVIEW&>(hdr).uChanged & LVIF_STATE)
      list_.SelectFromUser(
          static_cast<int>(SendMessageW(hdr.hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
    result = 0;
    return true;
  }
  // True when this model list is the control's small-icon list.
  bool Shows(const fw::ImageList& images) const override { return list_.SmallImages == &images; }

 private:
  fw::ListView& list_;
  bool filling_ = false;  // its own notifications while it is refilled
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeListViewAdapter(fw::ListView& list) { return std::make_unique<ListViewAdapter>(list); }

}  // namespace win32

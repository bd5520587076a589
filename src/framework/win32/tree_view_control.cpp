// Tree views: the nodes shown (tree_items.cpp), and what the user does in the
// tree (selecting, ticking, opening branches, dragging a node, the context
// menu) told to the model.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include <cstring>

#include "framework/menu.h"
#include "framework/win32/form_peer.h"
#include "framework/win32/images.h"
#include "framework/win32/key_names.h"
#include "framework/win32/tree_items.h"

namespace win32 {
namespace {

fw::TreeNode* NodeOf(HWND tree, HTREEITEM item) {
  if (!item) return nullptr;
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<fw::TreeNode*>(it.lParam);
}

// The item under the pointer, null over empty space or outside the tree.
HTREEITEM ItemUnderPointer(HWND tree) {
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(tree, &hit.pt);
  RECT client;
  GetClientRect(tree, &client);
  if (!PtInRect(&client, hit.pt)) return nullptr;
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  return (hit.flags & TVHT_ONITEM) || (hit.flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) ? item : nullptr;
}

HTREEITEM ItemAt(HWND tree, int x, int y) {
  TVHITTESTINFO hit{};
  hit.pt = {x, y};
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// The item at a point of the screen when the point is on its image, text or
// box; null elsewhere (on the lines, the button, right of the text).
HTREEITEM ItemAt(HWND tree, POINT screen, UINT* flags = nullptr) {
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree, &hit.pt);
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (flags) *flags = hit.flags;
  return item && (hit.flags & TVHT_ONITEM) ? item : nullptr;
}

// A drag over a tree: the node under the pointer is marked as the drop
// target, and near the top or bottom edge the tree scrolls a line.
void DragOver(HWND tree) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(tree, &p);
  RECT client;
  GetClientRect(tree, &client);
  const int height = client.bottom;
  const int dpi = WindowDpi(tree);
  const auto px = [dpi](int v) { return fw::ScaleToDpi(v, dpi); };
  if (p.y < px(16)) {
    HTREEITEM top = ItemAt(tree, 0, px(8));
    if (top && top != reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)))
      SendMessageW(tree, WM_VSCROLL, SB_LINEUP, 0);
  } else if (p.y > height - px(32)) {
    HTREEITEM bottom = ItemAt(tree, 0, height - px(24));
    if (bottom && SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(bottom)))
      SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0);
  }
  SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(ItemUnderPointer(tree)));
}

// The user's tick: the box of an item flips in the control and in its node.
void ToggleTick(HWND tree, HTREEITEM item) {
  fw::TreeNode* node = NodeOf(tree, item);
  if (!node || node->CheckboxType == 0) return;
  node->Checked = !node->Checked;
  TVITEMW it{};
  it.mask = TVIF_STATE;
  it.hItem = item;
  it.stateMask = TVIS_STATEIMAGEMASK;
  it.state = INDEXTOSTATEIMAGEMASK(node->Checked ? 2 : 1);
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

// Makes the item the tree's selection, as a click on it would; the tree
// reports the move (TVN_SELCHANGED), which reaches the model.
void SelectItem(HWND tree, HTREEITEM item) {
  if (item && reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) != item)
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

LRESULT TreeClick(fw::TreeView& view, HWND tree) {
  // Sent before the tree moves its selection: the clicked node is made
  // the selection here, so the handler sees it selected.
  UINT flags = 0;
  HTREEITEM item = ItemAt(tree, MessagePoint(), &flags);
  // The check boxes are our own state images: a click on one ticks it
  // and leaves the selection where it was.
  if (item && (flags & TVHT_ONITEMSTATEICON)) {
    ToggleTick(tree, item);
    item = nullptr;
  }
  SelectItem(tree, item);
  view.ClickFromUser(NodeOf(tree, item));
  // The handler may have refilled the tree, so the tree's own handling of
  // the click (selecting what we selected) must not use the item it hit.
  return item ? 1 : 0;
}

LRESULT TreeKeyDown(fw::TreeView& view, HWND tree, UINT key) {
  const std::string shortCut = ShortCutTextNow(key);
  // A shortcut's key is not also the start of an incremental search.
  if (!shortCut.empty() && view.ShortCutFromUser(shortCut)) return 1;
  view.KeyDownFromUser(static_cast<uint16_t>(key));
  if (key == VK_SPACE) {
    ToggleTick(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    return 1;  // handled: no incremental search for the blank
  }
  return 0;
}

// What the tree control tells of the user's doings, outside the backend's syncs.
LRESULT TreeNotify(fw::TreeView& view, const NMHDR& hdr) {
  HWND tree = hdr.hwndFrom;
  switch (hdr.code) {
    case TVN_SELCHANGEDW:
      view.SelectFromUser(NodeOf(tree, reinterpret_cast<const NMTREEVIEWW&>(hdr).itemNew.hItem));
      return 0;
    case TVN_ITEMEXPANDEDW: {
      // The node remembers the user's opening, so a sync keeps it.
      HTREEITEM item = reinterpret_cast<const NMTREEVIEWW&>(hdr).itemNew.hItem;
      if (fw::TreeNode* node = NodeOf(tree, item))
        node->Expanded = (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                          TVIS_EXPANDED) != 0;
      return 0;
    }
    case NM_CLICK: return TreeClick(view, tree);
    case NM_RCLICK: {
      const POINT at = MessagePoint();
      HTREEITEM item = ItemAt(tree, at);
      SelectItem(tree, item);
      view.ContextClickFromUser(NodeOf(tree, item), {at.x, at.y});
      return 1;  // handled: no WM_CONTEXTMENU after it
    }
    case TVN_KEYDOWN: return TreeKeyDown(view, tree, reinterpret_cast<const NMTVKEYDOWN&>(hdr).wVKey);
    default: return 0;
  }
}

class TreeViewAdapter : public ControlAdapter {
 public:
  explicit TreeViewAdapter(fw::TreeView& view) : view_(view) {}
  WindowClass Class() const override {
    DWORD style = WS_TABSTOP | TVS_SHOWSELALWAYS;
    if (view_.ShowLines) style |= TVS_HASLINES | TVS_LINESATROOT;
    if (view_.ShowButtons) style |= TVS_HASBUTTONS;
    if (view_.HotTrack) style |= TVS_TRACKSELECT;
    return {WC_TREEVIEWW, style, WS_EX_CLIENTEDGE};
  }

  void Sync(FormPeer& peer, HWND hwnd) override {
    if (!peer.checkBoxImages) peer.checkBoxImages = MakeCheckBoxImages(fw::SmallIconSize(peer.dpi));
    DpiChanged(peer, hwnd);
    // The window's copy of the pictures (a kilobyte a link) is made when
    // it is first shown: a program that runs all day in the tray never makes it.
    const bool made = view_.Images && peer.systemImages.count(view_.Images);
    HIMAGELIST images = made || IsWindowVisible(peer.hwnd) ? ImagesFor(peer, view_.Images) : nullptr;
    if (reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)) != images)
      SendMessageW(hwnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    filling_ = true;
    items_.Sync(hwnd, view_);
    filling_ = false;
  }

  void DpiChanged(FormPeer& peer, HWND hwnd) override {
    HIMAGELIST boxes = peer.checkBoxImages.Get();
    if (boxes && reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd, TVM_GETIMAGELIST, TVSIL_STATE, 0)) != boxes)
      SendMessageW(hwnd, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(boxes));
  }

  bool Notify(FormPeer& peer, const NMHDR& hdr, LRESULT& result) override {
    if (filling_) return false;
    result = 0;
    if (hdr.code == TVN_BEGINDRAGW && view_.DragEnabled) {
      const auto& begin = reinterpret_cast<const NMTREEVIEWW&>(hdr);
      if (fw::TreeNode* node = NodeOf(hdr.hwndFrom, begin.itemNew.hItem)) {
        dragTree_ = hdr.hwndFrom;
        dragged_ = node;
        peer.mouseOwner = this;
        SetCapture(peer.hwnd);
      }
      return true;
    }
    result = TreeNotify(view_, hdr);
    return true;
  }

  // A node dragged with the mouse within its tree; the form's window holds
  // the capture until the button is released.
  bool Mouse(FormPeer& peer, UINT msg) override {
    switch (msg) {
      case WM_MOUSEMOVE: DragOver(dragTree_); return true;
      case WM_LBUTTONUP: {
        HWND tree = dragTree_;
        fw::TreeNode* dragged = dragged_;
        fw::TreeNode* target = NodeOf(tree, ItemUnderPointer(tree));
        EndDrag(peer);
        ReleaseCapture();
        SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
        view_.DragDropFromUser(*dragged, target);
        return true;
      }
      case WM_CAPTURECHANGED:
        SendMessageW(dragTree_, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
        EndDrag(peer);
        return false;
      default: return false;
    }
  }

  // The menu opens at the node clicked, or for the menu key under the
  // selected node.
  bool ContextMenu(FormPeer&, HWND from, LPARAM lp) override {
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    HTREEITEM item = nullptr;
    if (lp == static_cast<LPARAM>(-1)) {
      item = reinterpret_cast<HTREEITEM>(SendMessageW(from, TVM_GETNEXTITEM, TVGN_CARET, 0));
      // TVM_GETITEMRECT takes the item in the rectangle it fills.
      RECT r{};
      static_assert(sizeof(HTREEITEM) <= sizeof(RECT), "the item fits the rectangle");
      std::memcpy(&r, &item, sizeof item);
      if (!item || !SendMessageW(from, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) r = RECT{};
      at = POINT{r.left, r.bottom};
      ClientToScreen(from, &at);
    } else {
      item = ItemAt(from, at);
      SelectItem(from, item);
    }
    view_.ContextClickFromUser(NodeOf(from, item), {at.x, at.y});
    return true;
  }

  bool Shows(const fw::ImageList& images) const override { return view_.Images == &images; }

 private:
  void EndDrag(FormPeer& peer) {
    dragTree_ = nullptr;
    dragged_ = nullptr;
    if (peer.mouseOwner == this) peer.mouseOwner = nullptr;
  }

  fw::TreeView& view_;
  TreeItems items_;
  bool filling_ = false;  // its own notifications while it is synced
  HWND dragTree_ = nullptr;
  fw::TreeNode* dragged_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeTreeViewAdapter(fw::TreeView& view) {
  return std::make_unique<TreeViewAdapter>(view);
}

}  // namespace win32

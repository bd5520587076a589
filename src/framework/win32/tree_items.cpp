#include "framework/win32/tree_items.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

using ShownList = std::vector<std::unique_ptr<TreeItems::Shown>>;

// Not an image index: what an item shows while its tree has no images.
constexpr int kNoImages = INT_MIN;

// Which old items can stay where they are: the longest run of them that the
// nodes still hold in the same order. oldAt: each node's old position, -1
// for a node that had no item here.
std::vector<bool> StayInOrder(const std::vector<int>& oldAt, size_t oldCount) {
  std::vector<int> ends;  // per run length, the node ending such a run at the smallest old position
  std::vector<int> before(oldAt.size(), -1);
  for (int k = 0; k < static_cast<int>(oldAt.size()); ++k) {
    if (oldAt[k] < 0) continue;
    auto pos = std::lower_bound(ends.begin(), ends.end(), oldAt[k], [&](int e, int at) { return oldAt[e] < at; });
    if (pos != ends.begin()) before[k] = *(pos - 1);
    if (pos == ends.end())
      ends.push_back(k);
    else
      *pos = k;
  }
  std::vector<bool> stays(oldCount, false);
  for (int k = ends.empty() ? -1 : ends.back(); k >= 0; k = before[k]) stays[oldAt[k]] = true;
  return stays;
}

// One sync of the items with the nodes.
class Pass {
 public:
  Pass(HWND tree, fw::TreeView& view) : tree_(tree), images_(view.Images), selected_(view.Selected()) {
    for (fw::TreeNode* p = selected_ ? selected_->Parent() : nullptr; p; p = p->Parent()) opened_.insert(p);
  }

  void Run(fw::TreeNode& root, ShownList& top) {
    std::vector<Work> stack{{&root, TVI_ROOT, &top}};
    while (!stack.empty()) {
      Work w = stack.back();
      stack.pop_back();
      Children(w, stack);
    }
    Expansion();
    // The model's selection, none when it has none.
    const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (caret != selectedItem_) {
      Touch();
      SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selectedItem_));
    }
    if (touched_) SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  }

 private:
  struct Work {
    fw::TreeNode* node;
    HTREEITEM item;
    ShownList* shown;
  };

  // The first change of a pass stops the drawing until the pass is done; a
  // pass that changes nothing leaves the control alone.
  void Touch() {
    if (!touched_) SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    touched_ = true;
  }

  static UINT StateOf(const fw::TreeNode& node) {
    return INDEXTOSTATEIMAGEMASK(node.CheckboxType == 0 ? 0 : node.Checked ? 2 : 1);
  }

  void ImagesOf(const fw::TreeNode& node, int& image, int& selectedImage) const {
    if (!images_) {
      image = selectedImage = kNoImages;
      return;
    }
    image = images_->Get(node.ImageIndex) ? node.ImageIndex : I_IMAGENONE;
    selectedImage = images_->Get(node.SelectedIndex) ? node.SelectedIndex : image;
  }

  // The items under parent follow its nodes: items of nodes gone or out of
  // order go, items of new or moved nodes are made, the others are updated.
  void Children(const Work& parent, std::vector<Work>& stack) {
    fw::TreeNode& node = *parent.node;
    if (parent.item != TVI_ROOT && node.Count() > 0) parents_.push_back({&node, parent.item});
    ShownList old = std::move(*parent.shown);
    ShownList& shown = *parent.shown;
    shown.clear();
    std::unordered_map<uint64_t, int> oldIndex;
    for (int i = 0; i < static_cast<int>(old.size()); ++i) oldIndex.emplace(old[i]->id, i);
    std::vector<int> oldAt(static_cast<size_t>(node.Count()), -1);
    for (int k = 0; k < node.Count(); ++k) {
      auto found = oldIndex.find(node.Item(k).Id());
      if (found != oldIndex.end()) oldAt[k] = found->second;
    }
    const std::vector<bool> stays = StayInOrder(oldAt, old.size());
    for (size_t i = 0; i < old.size(); ++i) {
      if (stays[i]) continue;
      Touch();
      SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(old[i]->item));
    }
    HTREEITEM after = TVI_FIRST;
    for (int k = 0; k < node.Count(); ++k) {
      fw::TreeNode& child = node.Item(k);
      if (oldAt[k] >= 0 && stays[oldAt[k]]) {
        shown.push_back(std::move(old[oldAt[k]]));
        Update(*shown.back(), child);
      } else {
        shown.push_back(Insert(child, parent.item, after));
      }
      if (shown.back()->item) after = shown.back()->item;
      if (&child == selected_) selectedItem_ = shown.back()->item;
    }
    for (int k = node.Count() - 1; k >= 0; --k)
      if (shown[k]->item) stack.push_back({&node.Item(k), shown[k]->item, &shown[k]->children});
  }

  std::unique_ptr<TreeItems::Shown> Insert(fw::TreeNode& node, HTREEITEM parent, HTREEITEM after) {
    auto shown = std::make_unique<TreeItems::Shown>();
    shown->id = node.Id();
    shown->text = Wide(node.Text);
    ImagesOf(node, shown->image, shown->selectedImage);
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
    ins.item.pszText = shown->text.data();
    ins.item.lParam = reinterpret_cast<LPARAM>(&node);
    ins.item.stateMask = TVIS_STATEIMAGEMASK;
    ins.item.state = StateOf(node);
    if (images_) {
      ins.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      ins.item.iImage = shown->image;
      ins.item.iSelectedImage = shown->selectedImage;
    }
    Touch();
    shown->item = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    return shown;
  }

  void Update(TreeItems::Shown& shown, const fw::TreeNode& node) {
    TVITEMW it{};
    it.hItem = shown.item;
    std::wstring text = Wide(node.Text);
    if (text != shown.text) {
      shown.text = std::move(text);
      it.mask |= TVIF_TEXT;
      it.pszText = shown.text.data();
    }
    int image, selectedImage;
    ImagesOf(node, image, selectedImage);
    if (images_ && (image != shown.image || selectedImage != shown.selectedImage)) {
      shown.image = it.iImage = image;
      shown.selectedImage = it.iSelectedImage = selectedImage;
      it.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    }
    // The user ticks in the control itself, so the tick is compared with it.
    const UINT state = StateOf(node);
    const auto shownState = static_cast<UINT>(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(shown.item),
                                                           TVIS_STATEIMAGEMASK)) & TVIS_STATEIMAGEMASK;
    if (shownState != state) {
      it.mask |= TVIF_STATE;
      it.stateMask = TVIS_STATEIMAGEMASK;
      it.state = state;
    }
    if (!it.mask) return;
    Touch();
    SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  }

  // Branches open as their nodes say, parents first; the branches above the
  // selection are open too, as selecting it opens them. The control scrolls
  // an opened branch into view; the list stays where it was instead, as
  // long as its top item is still shown.
  void Expansion() {
    const auto top = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    bool changed = false;
    for (const auto& [node, item] : parents_) {
      const bool open = node->Expanded || opened_.count(node) > 0;
      const bool shown = (SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                          TVIS_EXPANDED) != 0;
      if (open == shown) continue;
      Touch();
      changed = true;
      SendMessageW(tree_, TVM_EXPAND, open ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
    }
    if (!changed || !top || top == reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)))
      return;
    // TVM_GETITEMRECT takes the item in the rectangle it fills, and fails for an item in a closed branch.
    RECT r{};
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT), "the item fits the rectangle");
    std::memcpy(&r, &top, sizeof top);
    if (SendMessageW(tree_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)))
      SendMessageW(tree_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(top));
  }

  HWND tree_;
  const fw::ImageList* images_;
  fw::TreeNode* selected_;
  HTREEITEM selectedItem_ = nullptr;
  std::unordered_set<const fw::TreeNode*> opened_;
  std::vector<std::pair<const fw::TreeNode*, HTREEITEM>> parents_;  // in pre-order
  bool touched_ = false;
};

}  // namespace

TreeItems::TreeItems() = default;
TreeItems::~TreeItems() = default;

void TreeItems::Sync(HWND tree, fw::TreeView& view) { Pass(tree, view).Run(view.Items(), top_); }

}  // namespace win32

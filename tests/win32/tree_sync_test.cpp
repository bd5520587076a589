// A tree control synced with its nodes changes only the items of the nodes
// that changed: the others keep their handles, and the tree its selection,
// open branches and scroll position.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/form.h"
#include "framework/image_list.h"
#include "framework/tree_view.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"
#include "test_support.h"

namespace {

// The messages that change a tree control's items, as the control receives them.
struct Touches {
  // One counter per kind of item-changing message; Sync zeroes them all before each refill, so a
  // count covers one NodesChanged call only.
  int inserts = 0, deletes = 0, sets = 0, expands = 0, selects = 0, scrolls = 0, redraws = 0;
  int Total() const { return inserts + deletes + sets + expands + selects + scrolls + redraws; }
};
// Shared by CountingProc and the fixture: touches gathers the counts, and treeProc keeps the
// control's own window procedure, which SetUp replaces with CountingProc.
Touches touches;
WNDPROC treeProc = nullptr;

// Counts the message, then always hands it on to the control's procedure, so the control keeps
// behaving as it would without the counting.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case TVM_INSERTITEMW: ++touches.inserts; break;
    case TVM_DELETEITEM: ++touches.deletes; break;
    case TVM_SETITEMW: ++touches.sets; break;
    case TVM_EXPAND: ++touches.expands; break;
    // Scrolling goes through TVM_SELECTITEM with TVGN_FIRSTVISIBLE, so it is counted apart from a
    // change of the caret or other selection.
    case TVM_SELECTITEM: ++(wp == TVGN_FIRSTVISIBLE ? touches.scrolls : touches.selects); break;
    case WM_SETREDRAW: ++touches.redraws; break;
    default: break;
  }
  return CallWindowProcW(treeProc, hwnd, msg, wp, lp);
}

// One item as the control holds it.
struct Item {
  HTREEITEM item, parent;
  const fw::TreeNode* node;
  std::wstring text;
  int image, selectedImage;
  UINT check;
  bool open;
};

// Walks depth-first with a stack. Each popped item pushes its next sibling and then its first
// child, so the child is popped first and the items come out parent-before-children in display
// order. The null handles at the ends of the chains are skipped when popped.
std::vector<Item> ItemsOf(HWND tree) {
  std::vector<Item> items;
  std::vector<HTREEITEM> stack{reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0))};
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    if (!item) continue;
    wchar_t text[256] = L"";
    TVITEMW it{};
    it.mask = TVIF_PARAM | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    it.hItem = item;
    it.pszText = text;
    it.cchTextMax = 256;
    // Asks only for the state-image bits and the expanded bit. The tick index sits in bits 12 and
    // up, hence the shift by 12 below.
    it.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    auto parent = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    // lParam carries the node pointer that the sync stored in the item; it is read back here as it
    // stands.
    items.push_back({item, parent, reinterpret_cast<const fw::TreeNode*>(it.lParam), text, it.iImage,
                     it.iSelectedImage, (it.state & TVIS_STATEIMAGEMASK) >> 12, (it.state & TVIS_EXPANDED) != 0});
    stack.push_back(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))));
    stack.push_back(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))));
  }
  return items;
}

// If two items carried the same node pointer, the later one would win.
std::map<const fw::TreeNode*, HTREEITEM> Handles(const std::vector<Item>& items) {
  std::map<const fw::TreeNode*, HTREEITEM> handles;
  for (const Item& i : items) handles[i.node] = i.item;
  return handles;
}

struct TreeSync : ::testing::Test {
  win32::Win32Platform platform{nullptr};
  fw::Application& app = platform.Get().app;
  fw::Form form{app, "StavloTreeSyncTest"};
  fw::TreeView tree{&form, "tree"};
  fw::ImageList images;
  HWND hwnd = nullptr;

  // Twelve groups of 25 links; every third group open, every link with a box.
  void SetUp() override {
    form.SetBounds({30, 40, 300, 300});
    tree.SetBounds({5, 5, 280, 250});
    // Only indices 0 to 2 exist; index 7, used by some links, finds no image.
    for (int i = 0; i < 3; ++i) images.Add(fw::Image{});
    tree.Images = &images;
    for (int g = 0; g < 12; ++g) {
      fw::TreeNode& group = tree.Items().AddChild();
      group.Text = "Группа " + std::to_string(g);
      group.ImageIndex = group.SelectedIndex = 0;
      group.Expanded = g % 3 == 0;
      for (int l = 0; l < 25; ++l) {
        fw::TreeNode& link = group.AddChild();
        link.Text = "Ссылка " + std::to_string(g) + "." + std::to_string(l);
        link.CheckboxType = 1;
        link.Checked = l % 2 == 0;
        // For example, l = 0 or 5 gives 7, l = 1 gives 1 + 1 = 2, and l = 2 gives 1 + 0 = 1.
        link.ImageIndex = link.SelectedIndex = l % 5 == 0 ? 7 : 1 + l % 2;  // 7: no such image
      }
    }
    form.Realize();
    form.Show();
    hwnd = win32::WindowOf(tree);
    ASSERT_TRUE(IsWindow(hwnd));
    // The procedure is replaced only after the tree is built and shown, so the first fill is never
    // counted.
    treeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  }

  fw::TreeNode& Link(int group, int link) { return tree.Items().Item(group).Item(link); }

  // Returns only what this one sync sent, because the counters are reset just before it.
  Touches Sync() {
    touches = Touches{};
    tree.NodesChanged();
    return touches;
  }

  // The items are the nodes in order, each under its parent's item, with the
  // node's text, images and box; branches open as their nodes say (and above
  // the selection); the selection is the model's.
  void ExpectShowsModel() {
    const std::vector<Item> items = ItemsOf(hwnd);
    const std::vector<fw::TreeNode*> nodes = tree.Items().Flat();
    ASSERT_EQ(items.size(), nodes.size());
    std::map<const fw::TreeNode*, HTREEITEM> itemOf;
    for (size_t i = 0; i < items.size(); ++i) {
      const fw::TreeNode& node = *nodes[i];
      SCOPED_TRACE(node.Text);
      itemOf[&node] = items[i].item;
      ASSERT_EQ(items[i].node, &node);
      EXPECT_EQ(items[i].text, win32::Wide(node.Text));
      // A node whose image index has no image in the list is expected to show I_IMAGENONE rather
      // than its index.
      const int image = images.Get(node.ImageIndex) ? node.ImageIndex : I_IMAGENONE;
      EXPECT_EQ(items[i].image, image);
      EXPECT_EQ(items[i].selectedImage, image);
      // State image 0 means no box, 1 means unticked and 2 means ticked.
      EXPECT_EQ(items[i].check, node.CheckboxType == 0 ? 0u : node.Checked ? 2u : 1u);
      // Top-level nodes have the root collection as their parent, so they show no parent item.
      // itemOf already holds the parent, because parents come before their children in both lists.
      EXPECT_EQ(items[i].parent, node.Parent() == &tree.Items() ? nullptr : itemOf[node.Parent()]);
      bool open = node.Expanded;
      // An ancestor of the selection must be open even if its node is closed: with Link(1, 4)
      // selected, group 1 counts as open because s->Parent() is group 1.
      for (const fw::TreeNode* s = tree.Selected(); s; s = s->Parent()) open |= s->Parent() == &node;
      // Only branches are checked, since an open or closed state means nothing for a leaf.
      if (node.Count() > 0) {
        EXPECT_EQ(items[i].open, open);
      }
    }
    const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
    EXPECT_EQ(caret, tree.Selected() ? itemOf[tree.Selected()] : nullptr);
  }

  HTREEITEM FirstVisible() const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
  }
};

TEST_F(TreeSync, EachChangeTouchesOnlyTheItemsOfTheNodesItChanges) {
  ExpectShowsModel();
  // The user selects a link; the list is then scrolled to the fourth group.
  const std::map<const fw::TreeNode*, HTREEITEM> first = Handles(ItemsOf(hwnd));
  // Group 6 is open, because 6 % 3 == 0, so its link is visible when selected.
  SendMessageW(hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first.at(&Link(6, 3))));
  ASSERT_EQ(tree.Selected(), &Link(6, 3));
  // Scrolls so that group 3 is at the top; every change below must leave it there.
  SendMessageW(hwnd, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(first.at(&tree.Items().Item(3))));
  const HTREEITEM top = FirstVisible();
  ASSERT_EQ(top, first.at(&tree.Items().Item(3)));

  // The expected number of inserts, deletes, sets and expands for one change. Every change expects
  // no selects. Scrolls and redraws are checked only as part of the total when nothing is expected
  // at all.
  struct Change {
    const char* what;
    // Makes the change; returns the node whose item may be new, if any.
    std::function<const fw::TreeNode*(TreeSync&)> apply;
    int inserts, deletes, sets, expands;
  } changes[] = {
      {"nothing", [](TreeSync&) -> const fw::TreeNode* { return nullptr; }, 0, 0, 0, 0},
      {"a link renamed", [](TreeSync& t) -> const fw::TreeNode* { t.Link(0, 4).Text = "Другое имя"; return nullptr; },
       0, 0, 1, 0},
      {"a link given another icon",
       [](TreeSync& t) -> const fw::TreeNode* { t.Link(9, 2).ImageIndex = t.Link(9, 2).SelectedIndex = 0; return nullptr; },
       0, 0, 1, 0},
      {"a link ticked",
       [](TreeSync& t) -> const fw::TreeNode* { t.Link(9, 3).Checked = !t.Link(9, 3).Checked; return nullptr; },
       0, 0, 1, 0},
      {"a link inserted",
       [](TreeSync& t) -> const fw::TreeNode* {
         fw::TreeNode& added = t.tree.Items().Item(9).InsertChild(10);
         added.Text = "Новая";
         added.CheckboxType = 1;
         return &added;
       },
       1, 0, 0, 0},
      {"a link deleted",
       [](TreeSync& t) -> const fw::TreeNode* { t.tree.Items().Item(9).RemoveChild(t.Link(9, 20)); return nullptr; },
       0, 1, 0, 0},
      {"a link moved among its siblings",
       [](TreeSync& t) -> const fw::TreeNode* {
         // The move is expected as one delete plus one insert; the returned node at index 7 is the
         // only one whose handle may change.
         t.tree.Items().Item(10).MoveChild(0, 7);
         return &t.Link(10, 7);
       },
       1, 1, 0, 0},
      {"a link moved to another group",
       [](TreeSync& t) -> const fw::TreeNode* {
         fw::TreeNode& from = t.tree.Items().Item(11);
         // Detaching and adopting is likewise expected as one delete and one insert.
         return &t.tree.Items().Item(9).Adopt(0, from.Detach(from.Item(5)));
       },
       1, 1, 0, 0},
      {"a group closed", [](TreeSync& t) -> const fw::TreeNode* { t.tree.Items().Item(9).Expanded = false; return nullptr; },
       0, 0, 0, 1},
      // The control would scroll the opened branch into view.
      {"a group opened", [](TreeSync& t) -> const fw::TreeNode* { t.tree.Items().Item(10).Expanded = true; return nullptr; },
       0, 0, 0, 1},
  };
  // The changes pile up on the same tree, so each one starts from the state the earlier ones left
  // behind.
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::map<const fw::TreeNode*, HTREEITEM> before = Handles(ItemsOf(hwnd));
    // The node returned may get a new item, so it is left out of the handle comparison below;
    // nodes that had no item before are skipped as well.
    const fw::TreeNode* renewed = change.apply(*this);
    const Touches t = Sync();
    EXPECT_EQ(t.inserts, change.inserts);
    EXPECT_EQ(t.deletes, change.deletes);
    EXPECT_EQ(t.sets, change.sets);
    EXPECT_EQ(t.expands, change.expands);
    EXPECT_EQ(t.selects, 0);
    if (change.inserts + change.deletes + change.sets + change.expands == 0) {
      // With nothing to change, even turning the drawing off and back on counts as a touch.
      EXPECT_EQ(t.Total(), 0) << "not even the drawing is stopped";
    }
    for (const auto& [node, item] : Handles(ItemsOf(hwnd)))
      if (node != renewed && before.count(node)) {
        EXPECT_EQ(item, before.at(node)) << node->Text;
      }
    EXPECT_EQ(FirstVisible(), top);
    ExpectShowsModel();
  }
}

TEST_F(TreeSync, BranchTheUserOpenedStaysOpenAndARemovedSelectionLeavesNoneSelected) {
  fw::TreeNode& group = tree.Items().Item(1);
  ASSERT_FALSE(group.Expanded);
  const HTREEITEM item = Handles(ItemsOf(hwnd)).at(&group);
  SetFocus(hwnd);
  SendMessageW(hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  // The right arrow opens the selected branch, as the user's key does.
  SendMessageW(hwnd, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(hwnd, WM_KEYUP, VK_RIGHT, 0);
  ASSERT_TRUE(SendMessageW(hwnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(group.Expanded) << "the node learns the user's opening";
  // The model already agrees with what the control shows, so the sync sends nothing and the branch
  // stays open.
  EXPECT_EQ(Sync().Total(), 0);
  EXPECT_TRUE(SendMessageW(hwnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED);
  ExpectShowsModel();

  // The selected link goes: nothing is selected, as the model has it.
  SendMessageW(hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Handles(ItemsOf(hwnd)).at(&Link(1, 4))));
  ASSERT_EQ(tree.Selected(), &Link(1, 4));
  // Deleting the selected node through the tree clears the selection in the model, as well as the
  // item in the control.
  tree.Delete(Link(1, 4));
  EXPECT_EQ(tree.Selected(), nullptr);
  ExpectShowsModel();
  // The whole tree emptied and filled again shows the new nodes.
  tree.Clear();
  ExpectShowsModel();
  tree.Items().AddChild().Text = "Одна";
  tree.NodesChanged();
  ExpectShowsModel();
}

}  // namespace

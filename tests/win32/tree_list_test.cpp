// The tree and list controls: what the model holds is what the user sees, and
// what the user picks or ticks reaches the model.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include <gtest/gtest.h>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/image_list.h"
#include "framework/tree_view.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"
#include "test_support.h"

namespace {

struct TreeAndList : ::testing::Test {
  win32::Win32Platform platform{nullptr};
  fw::Application& app = platform.Get().app;
};

UINT StateImage(HWND tree, HTREEITEM item) {
  return (static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK)) >> 12);
}

TEST_F(TreeAndList, TreeShowsTicksImagesAndSelectionAndReadsTheUsersBack) {
  fw::Form form(app, "StavloTreeTest");
  form.SetBounds({30, 40, 300, 300});
  fw::TreeView tree(&form, "tree");
  tree.SetBounds({5, 5, 280, 250});
  fw::ImageList images;
  images.Add(fw::Image{});
  images.Add(fw::Image{});
  tree.Images = &images;
  fw::TreeNode& group = tree.Items().AddChild();
  group.Text = "Группа";
  group.CheckboxType = 1;
  group.Checked = true;
  group.ImageIndex = group.SelectedIndex = 1;
  group.Expanded = true;
  fw::TreeNode& child = group.AddChild();
  child.Text = "Ссылка";
  child.CheckboxType = 1;
  child.Checked = false;
  child.ImageIndex = child.SelectedIndex = 7;  // no such image
  form.Realize();
  form.Show();
  tree.NodesChanged();
  HWND hwnd = win32::WindowOf(tree);
  ASSERT_TRUE(IsWindow(hwnd));
  auto root = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  auto first = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
  ASSERT_TRUE(root && first);
  EXPECT_EQ(StateImage(hwnd, root), 2u) << "ticked";
  EXPECT_EQ(StateImage(hwnd, first), 1u) << "not ticked";
  TVITEMW it{};
  it.mask = TVIF_IMAGE;
  it.hItem = root;
  SendMessageW(hwnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.iImage, 1);
  EXPECT_NE(SendMessageW(hwnd, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);

  // The user selects the child and ticks it with the space bar.
  SetFocus(hwnd);
  SendMessageW(hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
  EXPECT_EQ(tree.Selected(), &child);
  SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(hwnd, WM_KEYUP, VK_SPACE, 0);
  test_support::PumpUntil(1000, [&] { return child.Checked; });
  EXPECT_TRUE(child.Checked);
  EXPECT_TRUE(group.Checked);
  // A click on the group's box, left of its image and text, unticks it.
  // TVM_GETITEMRECT takes the item in the rectangle it fills.
  RECT text{};
  std::memcpy(&text, &root, sizeof root);
  ASSERT_TRUE(SendMessageW(hwnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)));
  POINT box{text.left - 16 - 8, (text.top + text.bottom) / 2};
  POINT screen = box;
  ClientToScreen(hwnd, &screen);
  SetCursorPos(screen.x, screen.y);
  // The control tracks the press in a loop of its own until the release is
  // queued: queue the release first.
  PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  test_support::PumpUntil(1000, [&] { return !group.Checked; });
  EXPECT_FALSE(group.Checked);
  EXPECT_EQ(StateImage(hwnd, root), 1u);
  // A refill keeps the selection on the same node.
  tree.NodesChanged();
  EXPECT_EQ(tree.Selected(), &child);
  auto selected = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
  EXPECT_NE(selected, nullptr);
}

TEST_F(TreeAndList, ListShowsColumnsItemsAndReportsTheSelection) {
  fw::Form form(app, "StavloListTest");
  form.SetBounds({30, 40, 400, 300});
  fw::ListView list(&form, "list");
  list.SetBounds({5, 5, 380, 250});
  list.Columns = {{" Файл", 100}, {" Путь к программе", 240}};
  fw::ImageList images;
  images.Add(fw::Image{});
  list.SmallImages = &images;
  list.Insert(0, {"b.exe", {"D:\\b.exe"}, 0});
  list.Insert(0, {"a.exe", {"C:\\Tools\\a.exe"}, 0});
  form.Realize();
  form.Show();
  HWND hwnd = win32::WindowOf(list);
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0), 2);
  wchar_t text[64] = L"";
  LVITEMW it{};
  it.iSubItem = 1;
  it.pszText = text;
  it.cchTextMax = 64;
  SendMessageW(hwnd, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(text, L"C:\\Tools\\a.exe");
  EXPECT_GE(SendMessageW(hwnd, LVM_GETCOLUMNWIDTH, 0, 0), 100);
  EXPECT_GE(SendMessageW(hwnd, LVM_GETCOLUMNWIDTH, 1, 0), 240);

  LVITEMW sel{};
  sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(hwnd, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
  EXPECT_EQ(list.ItemIndex(), 1);
  list.Delete(1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0), 1);
}

}  // namespace

#pragma once
// A tree of nodes with the fields the program's three trees keep; the tree
// view control shows them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/image_list.h"

namespace fw {

class TreeNode {
 public:
  TreeNode() = default;
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;

  std::string Text, Data1, Data2;
  int32_t ImageIndex = -1, SelectedIndex = -1, StateIndex = -1, OverlayIndex = -1;
  uint8_t CheckboxType = 0;
  bool Checked = false, Grayed = false;
  uint32_t DataWord = 0;
  bool Expanded = false;

  // Unique for the program's run and never reused: work that outlives a
  // message loop finds its node again by it, or learns it is gone.
  uint64_t Id() const { return id_; }
  // This node or one of its descendants with that identity; null when none.
  TreeNode* FindById(uint64_t id);

  TreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TreeNode& Item(int index) { return *children_.at(index); }
  const TreeNode& Item(int index) const { return *children_.at(index); }
  TreeNode& AddChild();
  TreeNode& InsertChild(int index);
  // Removes a direct child with all its children.
  void RemoveChild(const TreeNode& child);
  // Takes a direct child out with its children, to be adopted elsewhere.
  std::unique_ptr<TreeNode> Detach(const TreeNode& child);
  // Makes a detached node the child at index (at the end when out of range).
  TreeNode& Adopt(int index, std::unique_ptr<TreeNode> child);
  int IndexOf(const TreeNode& child) const;
  // Moves a direct child, the same node with its children, to stand at index.
  void MoveChild(int from, int to);
  void Clear() { children_.clear(); }
  // This node's descendants in pre-order (each node, then its children).
  std::vector<TreeNode*> Flat();
  void SetExpandedAll(bool expanded);

 private:
  static uint64_t NewId();
  const uint64_t id_ = NewId();
  TreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

class TreeView : public Control {
 public:
  TreeView(Control* parent, std::string name) : Control(parent, ControlKind::TreeView, std::move(name)) {}
  // The invisible root: its children are the tree's root-level nodes.
  TreeNode& Items() { return root_; }
  const TreeNode& Items() const { return root_; }
  void Clear();
  void FullCollapse();
  void FullExpand();
  // The backend shows the nodes again after a change of the node tree.
  void NodesChanged() { Changed(); }

  // The tree's selected node, or null. Validated against the nodes, so a
  // node removed since it was selected is never returned.
  TreeNode* Selected();
  void Select(TreeNode* node) { selected_ = node; }
  // The user moved the selection (mouse or keyboard): OnChange runs.
  void SelectFromUser(TreeNode* node);
  // The user clicked the tree: on a node, which becomes selected, or on empty
  // space (null), which leaves the selection. Then OnClick runs.
  void ClickFromUser(TreeNode* node);
  // A right click: on a node selects it, then the context menu opens there.
  void ContextClickFromUser(TreeNode* node, Point screen);
  // A key pressed in the tree (virtual-key code) that no shortcut took.
  void KeyDownFromUser(uint16_t key);
  // A drag ended over the tree: on a node, or on empty space (null). source:
  // the control the drag started in, null when not one of ours.
  void DragDropFromUser(Control* source, TreeNode* target);
  // The index of the selected node among its siblings, -1 when none.
  int SelectedIndex();
  // Removes a node with its children.
  void Delete(TreeNode& node);

  // The icons shown beside the nodes (by ImageIndex); null for none.
  const ImageList* Images = nullptr;
  // How the tree looks, fixed before the window is made.
  bool ShowLines = true;
  bool ShowButtons = true;
  bool HotTrack = false;  // the node under the pointer is underlined

  // Nodes may be dragged with the mouse (the backend drags within the tree).
  bool DragEnabled = false;
  // A node of this tree dropped on target (null: empty space): the dragged
  // node is selected first, then OnDragDrop runs with this tree as source.
  void DragDropFromUser(TreeNode& dragged, TreeNode* target);

  std::function<void()> OnChange;  // the selection moved
  std::function<void()> OnClick;
  std::function<void(uint16_t key)> OnKeyDown;
  std::function<void(Control* source, TreeNode* target)> OnDragDrop;

 private:
  TreeNode root_;
  TreeNode* selected_ = nullptr;
};

}  // namespace fw

/*
 * Keeps an ownership tree: each TreeNode owns its children through unique_ptr and points back to
 * its parent, and Flat walks the descendants in preorder. TreeView holds a root and a raw pointer
 * to the selected node, which removing a node can leave pointing at freed memory, so Selected
 * checks it against the tree first. The FromUser methods take the backend's user input, update the
 * selection and fire callbacks.
 */
#include "framework/tree_view.h"

#include <atomic>

#include "framework/menu.h"

namespace fw {

uint64_t TreeNode::NewId() {
  // Shared by the whole process and atomic; the pre-increment makes the first id 1.
  static std::atomic<uint64_t> next{0};
  return ++next;
}

TreeNode* TreeNode::FindById(uint64_t id) {
  if (id_ == id) return this;
  for (TreeNode* n : Flat())
    if (n->id_ == id) return n;
  return nullptr;
}

TreeNode& TreeNode::AddChild() {
  children_.push_back(std::make_unique<TreeNode>());
  children_.back()->parent_ = this;
  return *children_.back();
}

TreeNode& TreeNode::InsertChild(int index) {
  // An index out of range appends: with 3 children, index 7 becomes 3.
  if (index < 0 || index > Count()) index = Count();
  auto it = children_.insert(children_.begin() + index, std::make_unique<TreeNode>());
  (*it)->parent_ = this;
  return **it;
}

int TreeNode::IndexOf(const TreeNode& child) const {
  for (int i = 0; i < Count(); ++i)
    if (children_[i].get() == &child) return i;
  return -1;
}

void TreeNode::MoveChild(int from, int to) {
  // The node ends at index to: A B C D with from 0 and to 2 gives B C A D.
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  auto node = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + to, std::move(node));
}

void TreeNode::RemoveChild(const TreeNode& child) {
  int i = IndexOf(child);
  // Erasing frees the child and its whole subtree.
  if (i >= 0) children_.erase(children_.begin() + i);
}

std::unique_ptr<TreeNode> TreeNode::Detach(const TreeNode& child) {
  int i = IndexOf(child);
  if (i < 0) return nullptr;
  std::unique_ptr<TreeNode> taken = std::move(children_[i]);
  children_.erase(children_.begin() + i);
  // The taken node no longer points at its old parent.
  taken->parent_ = nullptr;
  return taken;
}

TreeNode& TreeNode::Adopt(int index, std::unique_ptr<TreeNode> child) {
  if (index < 0 || index > Count()) index = Count();
  child->parent_ = this;
  auto it = children_.insert(children_.begin() + index, std::move(child));
  return **it;
}

std::vector<TreeNode*> TreeNode::Flat() {
  std::vector<TreeNode*> out;
  std::vector<TreeNode*> stack;
  // Children are pushed in reverse so the first is popped first: A holding A1, then B, gives A,
  // A1, B; the node itself is left out.
  for (int i = Count() - 1; i >= 0; --i) stack.push_back(children_[i].get());
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    for (int i = n->Count() - 1; i >= 0; --i) stack.push_back(n->children_[i].get());
  }
  return out;
}

void TreeNode::SetExpandedAll(bool expanded) {
  // Iterative: a tree read from a file may be deep.
  std::vector<TreeNode*> stack{this};
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    n->Expanded = expanded;
    for (auto& c : n->children_) stack.push_back(c.get());
  }
}

TreeNode* TreeView::Selected() {
  if (!selected_) return nullptr;
  // Compares addresses only and never follows selected_, which may point at a freed node; a stale
  // pointer is forgotten.
  for (TreeNode* n : root_.Flat())
    if (n == selected_) return n;
  selected_ = nullptr;
  return nullptr;
}

void TreeView::SelectFromUser(TreeNode* node) {
  // OnChange fires only when the selection really changes.
  if (node == Selected()) return;
  selected_ = node;
  if (OnChange) OnChange();
}

void TreeView::ClickFromUser(TreeNode* node) {
  if (node) SelectFromUser(node);
  // Fires even when the click hit no node.
  if (OnClick) OnClick();
}

void TreeView::ContextClickFromUser(TreeNode* node, Point screen) {
  if (node) SelectFromUser(node);
  if (ContextMenu) ContextMenu->Popup(screen);
}

void TreeView::DragDropFromUser(TreeNode& dragged, TreeNode* target) {
  SelectFromUser(&dragged);
  if (OnDragDrop) OnDragDrop(this, target);
}

void TreeView::KeyDownFromUser(uint16_t key) {
  if (OnKeyDown) OnKeyDown(key);
}

void TreeView::DragDropFromUser(Control* source, TreeNode* target) {
  if (OnDragDrop) OnDragDrop(source, target);
}

int TreeView::SelectedIndex() {
  TreeNode* node = Selected();
  // -1 with no selection, or for a node without a parent.
  return node && node->Parent() ? node->Parent()->IndexOf(*node) : -1;
}

void TreeView::Delete(TreeNode& node) {
  if (TreeNode* parent = node.Parent()) parent->RemoveChild(node);
  Changed();
}

void TreeView::Clear() {
  selected_ = nullptr;
  root_.Clear();
  Changed();
}

void TreeView::FullCollapse() {
  root_.SetExpandedAll(false);
  Changed();
}

void TreeView::FullExpand() {
  root_.SetExpandedAll(true);
  Changed();
}

}  // namespace fw

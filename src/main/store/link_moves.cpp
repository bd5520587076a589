// Moving nodes of the links and folders trees: dragging with the mouse, and
// the move commands of the links tree by the flat order. Groups stay at root
// level and are never nested.
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/store/link_nodes.h"

namespace {

bool Within(const fw::TreeNode& node, const fw::TreeNode& ancestor) {
  for (const fw::TreeNode* n = &node; n; n = n->Parent())
    if (n == &ancestor) return true;
  return false;
}

// A node that gains a child shows it.
void Opened(fw::TreeNode& parent) {
  if (parent.Parent()) parent.Expanded = true;
}

// The moved node (with its children) becomes the sibling just before target.
void InsertBefore(fw::TreeNode& moved, fw::TreeNode& target) {
  fw::TreeNode* to = target.Parent();
  fw::TreeNode* from = moved.Parent();
  // A node never goes below itself.
  if (!to || !from || Within(target, moved)) return;
  if (from == to && from->IndexOf(moved) + 1 == to->IndexOf(target)) return;
  auto taken = from->Detach(moved);
  to->Adopt(to->IndexOf(target), std::move(taken));
  Opened(*to);
}

void InsertAfter(fw::TreeNode& moved, fw::TreeNode& target) {
  fw::TreeNode* to = target.Parent();
  fw::TreeNode* from = moved.Parent();
  if (!to || !from || Within(target, moved)) return;
  auto taken = from->Detach(moved);
  to->Adopt(to->IndexOf(target) + 1, std::move(taken));
  Opened(*to);
}

void MakeFirstChild(fw::TreeNode& moved, fw::TreeNode& target) {
  fw::TreeNode* from = moved.Parent();
  if (!from || Within(target, moved)) return;
  auto taken = from->Detach(moved);
  target.Adopt(0, std::move(taken));
  target.Expanded = true;
}

}  // namespace

void TMainForm::LinksTreeDragDrop(fw::TreeNode& target) {
  fw::TreeNode* moved = LinksTree.Selected();
  if (!moved || moved == &target) return;
  const bool targetInGroup = IsGroupNode(target) || target.Parent() != &LinksTree.Items();
  fw::Guarded([&] {
    if (!(targetInGroup && IsGroupNode(*moved))) InsertBefore(*moved, target);
  });
  fw::Guarded([&] {
    if (!IsGroupNode(target)) return;
    if (IsGroupNode(*moved))
      InsertBefore(*moved, target);
    else
      MakeFirstChild(*moved, target);
  });
  LinksTree.NodesChanged();
}

void TMainForm::FoldersTreeDragDrop(fw::TreeNode& target) {
  fw::TreeNode* moved = FoldersTree.Selected();
  if (!moved || moved == &target) return;
  fw::Guarded([&] { InsertBefore(*moved, target); });
  FoldersTree.NodesChanged();
}

void TMainForm::UpMenuItemClick() {
  fw::Guarded([&] {
    fw::TreeNode* moved = LinksTree.Selected();
    if (!moved || IsGroupNode(*moved)) return;
    const auto flat = LinksTree.Items().Flat();
    const auto at = std::find(flat.begin(), flat.end(), moved) - flat.begin();
    if (at == 0) return;
    InsertBefore(*moved, *flat[at - 1]);
    LinksTree.NodesChanged();
  });
}

void TMainForm::DownMenuItemClick() {
  fw::Guarded([&] {
    fw::TreeNode* moved = LinksTree.Selected();
    if (!moved || IsGroupNode(*moved)) return;
    const auto flat = LinksTree.Items().Flat();
    const size_t at = std::find(flat.begin(), flat.end(), moved) - flat.begin();
    if (at + 2 < flat.size())
      InsertBefore(*moved, *flat[at + 2]);
    else if (at + 2 == flat.size())
      InsertAfter(*moved, *flat[at + 1]);  // one node after: the end, never nowhere
    LinksTree.NodesChanged();
  });
}

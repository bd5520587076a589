// The three trees and their files.
#include <stdexcept>

#include "base/text.h"
#include "formats/builtin_components.h"
#include "formats/tree_file.h"
#include "main/main_form.h"

namespace {

// One field of a node; the message names the node, which the user can find.
std::string Cp(const fw::TreeNode& n, const std::string& utf8) {
  // A field Windows-1251 cannot hold throws, naming both the text and its node's caption.
  auto bytes = base::Utf8ToCp1251(utf8);
  if (!bytes)
    throw std::runtime_error("Текст не может быть сохранён в кодировке Windows-1251: \"" + utf8 +
                             "\" (элемент \"" + n.Text + "\")");
  return *bytes;
}

// Converts a node and, recursively, all its children in order. The first field that fails to
// convert throws, so no partial tree is produced. SaveAll collects that message and skips this
// file.
formats::TreeNodeData ToData(const fw::TreeNode& n) {
  formats::TreeNodeData d;
  d.text = Cp(n, n.Text);
  d.data1 = Cp(n, n.Data1);
  d.data2 = Cp(n, n.Data2);
  d.imageIndex = n.ImageIndex;
  d.selectedIndex = n.SelectedIndex;
  d.stateIndex = n.StateIndex;
  d.overlayIndex = n.OverlayIndex;
  d.checkboxType = n.CheckboxType;
  d.checked = n.Checked;
  d.grayed = n.Grayed;
  d.dataWord = n.DataWord;
  for (int i = 0; i < n.Count(); ++i) d.children.push_back(ToData(n.Item(i)));
  return d;
}

// Decodes every text field from Windows-1251. Each child is appended with AddChild in the stored
// order, so the original nesting is rebuilt.
void FromData(const formats::TreeNodeData& d, fw::TreeNode& n) {
  n.Text = base::Cp1251ToUtf8(d.text);
  n.Data1 = base::Cp1251ToUtf8(d.data1);
  n.Data2 = base::Cp1251ToUtf8(d.data2);
  n.ImageIndex = d.imageIndex;
  n.SelectedIndex = d.selectedIndex;
  n.StateIndex = d.stateIndex;
  n.OverlayIndex = d.overlayIndex;
  n.CheckboxType = d.checkboxType;
  n.Checked = d.checked;
  n.Grayed = d.grayed;
  n.DataWord = d.dataWord;
  for (const auto& c : d.children) FromData(c, n.AddChild());
}

}  // namespace

// The tree is encoded before MoveDamagedAside runs. If encoding throws, the kept damaged file is
// left where it is.
std::string TMainForm::TreeFileFor(fw::TreeView& tree, const std::string& path) {
  std::vector<formats::TreeNodeData> roots;
  for (int i = 0; i < tree.Items().Count(); ++i) roots.push_back(ToData(tree.Items().Item(i)));
  std::string bytes = formats::EncodeTree(roots);
  folder.MoveDamagedAside(path);
  return bytes;
}

void TMainForm::LoadTreeFromFile(fw::TreeView& tree, const std::string& path) {
  // A file over kMaxTreeFileBytes, or one that cannot be read, is kept as damaged with zero nodes.
  // The method then throws, and the tree is not cleared.
  auto bytes = os.ReadFile(path, kMaxTreeFileBytes);
  if (!bytes) {
    // There, but too large or not readable now: none of it may be written over.
    if (os.FileExists(path)) folder.KeepDamaged(path, 0);
    throw std::runtime_error("Cannot open file " + path);
  }
  tree.Clear();
  formats::TreeLoadResult read = formats::LoadTree(*bytes);
  // What could be read stays and is used.
  for (const auto& root : read.roots) FromData(root, tree.Items().AddChild());
  tree.NodesChanged();
  // After a partial read, the nodes read so far stay in the tree, and the file is kept as damaged
  // along with that node count.
  if (!read.whole) folder.KeepDamaged(path, read.nodes);
}

void TMainForm::LoadBuiltinComponents() {
  // The built-in tree replaces whatever the component tree held.
  ComponentTree.Items().Clear();
  for (const auto& root : formats::BuiltinComponentTree()) FromData(root, ComponentTree.Items().AddChild());
  ComponentTree.NodesChanged();
}

// The launch menu: rebuilt as a whole from the links tree, the fixed
// sections and the menu settings.
#include <algorithm>

#include "base/text.h"
#include "formats/gesture_protocol.h"
#include "framework/guard.h"
#include "framework/system_codes.h"
#include "main/main_form.h"
#include "main/store/link_nodes.h"

namespace {

// Section heads moved to the top with "ProgSecond", each to position 0.
constexpr const char* kSecondOrderHeads[] = {" Компьютер", " Windows", " Каталоги", " Недавние документы"};

std::string WithoutAmpersands(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return base::UpperCase(text);
}

fw::MenuItem& MakeItem(fw::MenuItem& parent, int position, const std::string& caption,
                       const std::string& name, int image) {
  fw::MenuItem& item = parent.Insert(position, caption);
  item.Name = name;
  item.ImageIndex = image;
  return item;
}

}  // namespace

void TMainForm::RebuildMenu() {
  TrimMenuImages();
  ApplyTheme();
  BuildProgramEntries();
  AddFixedSections();
  if (!OrderCheck.Checked()) return;
  fw::MenuItem& top = ProgMenu.Items;
  for (const char* head : kSecondOrderHeads) {
    const std::string wanted = WithoutAmpersands(head);
    for (int i = 0; i < top.Count(); ++i) {
      if (WithoutAmpersands(top.Item(i).Caption) == wanted) {
        top.Move(i, 0);
        break;
      }
    }
  }
}

void TMainForm::RebuildMenuAfter(const std::function<void()>& work) {
  fw::Finally(work, [this] { RebuildMenu(); });
}

void TMainForm::BuildProgramEntries() {
  ProgMenu.Items.Clear();
  const std::vector<fw::TreeNode*> flat = LinksTree.Items().Flat();
  for (int i = static_cast<int>(flat.size()) - 1; i >= 0; --i) {
    const fw::TreeNode& node = *flat[i];
    if (node.Parent() != &LinksTree.Items() || !node.Checked) continue;
    const std::string index = std::to_string(i);
    if (IsSeparatorNode(node)) {
      MakeItem(ProgMenu.Items, 0, "-", "PL" + index, kNoImage);
    } else if (IsGroupNode(node)) {
      if (node.Count() == 0) continue;
      fw::MenuItem& head = MakeItem(ProgMenu.Items, 0, " " + node.Text, "PLG" + index, kGroupImage);
      // Children follow their group in the flat list; a group that runs past
      // its end (never in a tree made by the program) keeps what is there.
      for (int m = 1; m <= node.Count() && i + m < static_cast<int>(flat.size()); ++m) {
        const fw::TreeNode& child = *flat[i + m];
        if (!child.Checked) continue;
        const std::string name = "PLC" + std::to_string(i + m);
        if (IsSeparatorNode(child)) {
          MakeItem(head, head.Count(), "-", name, kNoImage);
        } else {
          fw::MenuItem& entry = MakeItem(head, head.Count(), child.Text, name, child.ImageIndex);
          entry.Hint = child.Data2;
          entry.OnClick = [this, target = child.Data2, linkId = child.Id()] { LaunchEntry(target, linkId); };
        }
      }
    } else {
      fw::MenuItem& entry = MakeItem(ProgMenu.Items, 0, " " + node.Text, "PL" + index, node.ImageIndex);
      entry.Hint = node.Data2;
      entry.OnClick = [this, target = node.Data2, linkId = node.Id()] { LaunchEntry(target, linkId); };
    }
  }
}

void TMainForm::AddFixedSections() {
  BuildRecentDocuments();
  BuildFoldersSubmenu();
  BuildSystemGroups();
  fw::MenuItem& cancel = ProgMenu.Items.Add(" Отмена", [this] { OtmMenuItemClick(); });
  cancel.Name = "OtmMenuItem";
}

void TMainForm::TrimMenuImages() {
  // Icons past the last one a link refers to belong to earlier rebuilds only;
  // the built-in images and every link's icon keep their indexes.
  int keep = kBuiltinImageCount;
  for (const fw::TreeNode* node : LinksTree.Items().Flat())
    keep = std::max({keep, node->ImageIndex + 1, node->SelectedIndex + 1});
  linkIcons.ForgetFrom(keep);
  MenuImages.Truncate(keep);
}

void TMainForm::OtmMenuItemClick() {
  fw::Guarded([&] {
    // The click the menu swallowed reaches the window under the pointer; the
    // hook leaves tagged input alone, so it is never taken for a gesture.
    os.MouseEvent(fw::kMouseEventLeftDown, 0, 0, 0, clicktap::kSyntheticInputTag);
    os.MouseEvent(fw::kMouseEventLeftUp, 0, 0, 0, clicktap::kSyntheticInputTag);
    ApplyTheme();
    BuildProgramEntries();
    AddFixedSections();
  });
}

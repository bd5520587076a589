// The " Недавние документы" and " Каталоги" submenus of the launch menu, and
// the documents page's button that empties the Recent folder.
#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/winpath.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"

namespace {

constexpr char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// "*.lnk" on the long name, in any letter case.
bool IsShortcutName(const std::string& name) {
  static const std::string kExt = ".LNK";
  return name.size() >= kExt.size() && base::AsciiUpper(name.substr(name.size() - kExt.size())) == kExt;
}

// The system's critical-error boxes stay away while shortcuts and their targets
// are read (a shortcut may point to a drive without a disk); the mode before
// comes back however the reading ends.
class QuietCriticalErrors {
 public:
  explicit QuietCriticalErrors(fw::Os& os) : os_(os), before_(os.SetErrorMode(fw::Os::kSemFailCriticalErrors)) {}
  ~QuietCriticalErrors() { os_.SetErrorMode(before_); }
  QuietCriticalErrors(const QuietCriticalErrors&) = delete;
  QuietCriticalErrors& operator=(const QuietCriticalErrors&) = delete;

 private:
  fw::Os& os_;
  uint32_t before_;
};

}  // namespace

std::string TMainForm::RecentFolder() {
  std::string folder = os.CurrentUserString(kShellFoldersKey, "Recent");
  // A profile the shell never wrote the value for still has its Recent
  // folder; without this the submenu would stay empty for good.
  if (folder.empty()) folder = os.SpecialFolderPath(fw::kCsidlRecent);
  return folder;
}

std::vector<std::string> TMainForm::RecentShortcuts() {
  std::vector<std::string> shortcuts;
  const std::string folder = RecentFolder();
  // No folder is no listing, not a listing of the current drive's root.
  if (folder.empty()) return shortcuts;
  const std::string prefix = base::IncludeTrailingBackslash(folder);
  for (const fw::Os::FolderEntry& entry : os.ListFolder(folder))
    if (!(entry.attributes & fw::Os::kFileAttributeDirectory) && IsShortcutName(entry.name))
      shortcuts.push_back(prefix + entry.name);
  return shortcuts;
}

std::string TMainForm::ShortenPath(const std::string& path, const std::string& name) {
  size_t third = std::string::npos;
  int seen = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\') continue;
    if (++seen == 3) third = i;
  }
  if (seen <= 3) return path;
  return path.substr(0, third + 1) + "...\\" + name;
}

void TMainForm::BuildRecentDocuments() {
  // The menu that showed the last build's document icons is gone, also
  // after " Отмена", whose rebuild does not trim: without this the list
  // would grow by every document at each cancel.
  TrimMenuImages();
  if (!FileCheck.Checked()) return;
  const std::vector<std::string> shortcuts = RecentShortcuts();
  // One shortcut counts as empty too.
  if (EmptyCheck.Checked() && shortcuts.size() < 2) return;
  fw::MenuItem& head = ProgMenu.Items.Add(" Недавние документы");
  head.Name = "RDocMenuItem";
  head.ImageIndex = kRecentDocumentsImage;
  QuietCriticalErrors quiet(os);
  // Backwards, each to the top: the submenu keeps the listing's order.
  for (int k = static_cast<int>(shortcuts.size()) - 1; k >= 0; --k) {
    // An unreadable shortcut reads as empty and stays out with the others.
    fw::ShellLink link(os);
    link.SetShortcutFile(shortcuts[k]);
    const std::string target = link.LinkTarget;
    // A folder, a file without extension and a file since deleted stay out.
    if (base::ExtractFileExt(target).empty() || !os.FileExists(target)) continue;
    // Without an icon the entry has no picture, rather than another's.
    int image = kNoImage;
    if (auto icon = link.SmallIcon()) image = MenuImages.Add(*icon);
    fw::MenuItem& entry = head.Insert(0, " " + base::ExtractFileName(target));
    entry.Name = "DL" + std::to_string(k);
    entry.ImageIndex = image;
    entry.Hint = target;
    entry.OnClick = [this, target] { LaunchEntry(target); };
  }
}

void TMainForm::BuildFoldersSubmenu() {
  if (!FoldCheck.Checked()) return;
  fw::MenuItem& head = ProgMenu.Items.Add(" Каталоги");
  head.Name = "FolderMenuItem";
  head.ImageIndex = kFolderImage;
  const bool withPath = PathCheck.Checked();
  const std::vector<fw::TreeNode*> flat = FoldersTree.Items().Flat();
  for (int i = static_cast<int>(flat.size()) - 1; i >= 0; --i) {
    const fw::TreeNode& node = *flat[i];
    if (!node.Checked) continue;
    const std::string caption =
        withPath ? " " + ShortenPath(node.Data2, node.Text) + "        " : " " + node.Text;
    fw::MenuItem& entry = head.Insert(0, caption);
    entry.Name = "FL" + std::to_string(i);
    entry.ImageIndex = kFolderImage;
    entry.Hint = node.Data2;
    entry.OnClick = [this, target = node.Data2] { LaunchEntry(target); };
  }
}

void TMainForm::ClearDocBtnClick() {
  fw::Guarded([&] {
    const std::vector<std::string> shortcuts = RecentShortcuts();
    // One that cannot be deleted is passed over; the documents themselves stay.
    for (auto it = shortcuts.rbegin(); it != shortcuts.rend(); ++it) ShellDeleteFile(*it);
    ClearDocBtn.SetEnabled(false);
  });
}

void TMainForm::RefreshClearDocButton() { ClearDocBtn.SetEnabled(RecentShortcuts().size() >= 2); }

// The favourite folders list: adding folders from the folder dialog or by
// dropping them, removing one or all that are gone, and their display names.
#include "base/text.h"
#include "base/winpath.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"

namespace {

constexpr char kFolderMarker[] = "FolderLink";
constexpr char kDelFoldCaption[] = " Выбранную папку из списка      ";

bool IsNetworkPath(const std::string& path) { return path.compare(0, 2, "\\\\") == 0; }

}  // namespace

std::string TMainForm::FolderDisplayName(const std::string& path) {
  if (IsNetworkPath(path)) {
    const size_t end = path.find('\\', 2);
    return base::ExtractFileName(path) + " на " + path.substr(2, end == std::string::npos ? end : end - 2);
  }
  if (path.size() <= 3) return path;
  return base::ExtractFileName(path);
}

void TMainForm::AddFolder(const std::string& path) {
  for (int i = 0; i < FoldersTree.Items().Count(); ++i) {
    if (folder.SamePlace(FoldersTree.Items().Item(i).Data2, path)) {
      dialogs.Error("Ошибка! Папка \"" + base::ExtractFileName(path) + "\" уже существует.", app.Title);
      return;
    }
  }
  // The folders file keeps Windows-1251 only.
  if (!base::Utf8ToCp1251(path)) {
    dialogs.Error("Ошибка! Путь к папке \"" + path + "\" содержит знаки, которых нет в кодировке Windows-1251.",
                  app.Title);
    return;
  }
  const std::string name = FolderDisplayName(path);
  ShowPage(FoldersPage);
  fw::Guarded([&] {
    fw::TreeNode& node = FoldersTree.Items().InsertChild(0);
    node.Text = name;
    node.Data1 = kFolderMarker;
    node.Data2 = path;
    node.ImageIndex = node.SelectedIndex = kFolderImage;
    node.CheckboxType = 1;
    node.Checked = true;
    FoldersTree.NodesChanged();
  });
}

void TMainForm::AddfoldBtnClick() {
  fw::Guarded([&] {
    auto chosen = dialogs.ChooseFolder("Добавить каталог", "Текущий каталог...");
    if (chosen && !chosen->empty()) AddFolder(*chosen);
  });
}

void TMainForm::DelFoldPopupMenuPopup() {
  const fw::TreeNode* node = FoldersTree.Selected();
  DelFoldMenuItem->Caption = node ? " Выбранную папку \"" + node->Text + "\" из списка" : kDelFoldCaption;
  DelFoldMenuItem->Enabled = node != nullptr;
}

void TMainForm::RemFoldBtnClick() {
  fw::Guarded([&] {
    if (FoldersTree.Items().Count() == 0) return;
    DelFoldPopupMenu.Popup(os.CursorPos());
  });
}

void TMainForm::DelFoldMenuItemClick() {
  fw::Guarded([&] {
    if (fw::TreeNode* node = FoldersTree.Selected()) FoldersTree.Delete(*node);
  });
}

void TMainForm::DeletedFoldMenuItemClick() {
  fw::Guarded([&] {
    // Only a folder the system plainly says is gone; network paths are never
    // removed, and an absent drive or a disk that does not answer keeps its folders.
    std::vector<fw::TreeNode*> gone;
    for (int i = 0; i < FoldersTree.Items().Count(); ++i) {
      fw::TreeNode& node = FoldersTree.Items().Item(i);
      // One that leads outside every drive is no answer of the system's either.
      const auto where = folder.Where(node.Data2);
      if (where && !IsNetworkPath(*where) && PathPresence(base::IncludeTrailingBackslash(*where)) == Presence::Missing)
        gone.push_back(&node);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) FoldersTree.Delete(**it);
  });
}

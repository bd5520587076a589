// The links tree and its shortcut files: loading with the link icons, saving
// on OK, deleting a link.
#include <iterator>
#include <stdexcept>

#include "formats/exe_kind.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/store/link_nodes.h"

int TMainForm::AddShortcutIcon(const std::string& path) {
  // A clear placeholder until the shell's icon comes (it may never).
  const int slot = MenuImages.Add(fw::Image{});
  linkIcons.Ask(slot, path);
  return slot;
}

void TMainForm::LoadLinks() {
  fw::Guarded([&] {
    LoadTreeFromFile(LinksTree, folder.Links());
    for (fw::TreeNode* node : LinksTree.Items().Flat()) {
      if (IsSeparatorNode(*node)) {
        node->ImageIndex = node->SelectedIndex = kNoImage;
      } else if (IsGroupNode(*node)) {
        node->ImageIndex = node->SelectedIndex = kGroupImage;
      } else {
        auto shortcut = folder.ShortcutOf(node->Text);
        // A shortcut file our reader rejects can keep the shell busy for
        // seconds; such a link, and one without a file, shows its target's
        // icon, so every link still gets exactly one image of its own.
        const bool readable = shortcut && os.FileExists(*shortcut) && SLink.SetShortcutFile(*shortcut);
        const std::string where = folder.Where(node->Data2).value_or("");
        const int slot = AddShortcutIcon(readable ? *shortcut : where);
        int index = kNoImage;
        if (!where.empty() && os.FileExists(where))
          index = ExeKind(where) == formats::kExeDos ? kDosProgramImage : slot;
        node->ImageIndex = node->SelectedIndex = index;
      }
    }
  });
  LinksTree.NodesChanged();
}

void TMainForm::LoadKeptFiles() {
  folder.ForgetDamaged();
  LoadSettings();
  // A restore brings other links: their icons take the slots from the start.
  linkIcons.ForgetFrom(kBuiltinImageCount);
  MenuImages.Truncate(kBuiltinImageCount);
  LinksTree.Clear();
  if (os.FileExists(folder.Links())) LoadLinks();
  FoldersTree.Clear();
  if (os.FileExists(folder.Folders())) LoadFolders();
  if (os.FileExists(folder.Components())) {
    ComponentTree.Clear();
    LoadComponents();
  } else {
    LoadBuiltinComponents();
  }
}

void TMainForm::LoadFolders() {
  fw::Guarded([&] { LoadTreeFromFile(FoldersTree, folder.Folders()); });
}

void TMainForm::LoadComponents() {
  fw::Guarded([&] { LoadTreeFromFile(ComponentTree, folder.Components()); });
}

// Errors are not caught here: OK reports them, once every file that could be
// saved is.
void TMainForm::SaveAll() {
  ProgMenu.Items.Clear();
  const std::vector<std::string> paths = folder.SavedByOk();
  std::vector<fw::FileToSave> files;
  std::string errors;
  fw::TreeView* trees[] = {&LinksTree, &FoldersTree, &ComponentTree};
  for (size_t i = 0; i < std::size(trees); ++i) {
    try {
      files.push_back({paths[i], TreeFileFor(*trees[i], paths[i])});
    } catch (const std::exception& e) {
      errors += std::string(errors.empty() ? "" : "\n") + e.what();
    }
  }
  if (auto settings = SettingsForOk()) files.push_back({paths[3], std::move(*settings)});
  // Only what differs from the disk is written: an OK that changed nothing
  // flushes nothing, however many links the tree holds.
  files = backups.BeforeSave(std::move(files));
  for (const std::string& path : files.empty() ? std::vector<std::string>{}
                                               : os.WriteFileSetAtomic(files, folder.SaveJournal())) {
    // A settings file that cannot be written keeps the settings for the run, silently.
    if (path == paths[3]) continue;
    errors += std::string(errors.empty() ? "" : "\n") + "Cannot create file " + path;
  }
  if (!errors.empty()) throw std::runtime_error(errors);
}

void TMainForm::FinishInterruptedSave() {
  fw::Guarded([&] {
    // A restore counts once its journal is there: every kept file it left
    // beside its target takes its place. Without it, what it left goes below.
    if (os.FileExists(backups.RestoreJournal())) {
      std::vector<std::string> restored;
      for (const std::string& where : {folder.Program(), folder.Data()})
        for (const fw::Os::FolderEntry& entry : os.ListFolder(where))
          if (entry.name.size() > 5 && entry.name.compare(entry.name.size() - 5, 5, ".new~") == 0)
            restored.push_back(where + entry.name.substr(0, entry.name.size() - 5));
      os.FinishFileSet(restored, backups.RestoreJournal());
    }
    os.FinishFileSet(folder.SavedByOk(), folder.SaveJournal());
    backups.RemoveUnfinished();
    // What other saves leave when ended half-way is never whole.
    for (const std::string& where : {folder.Program(), folder.Data()})
      for (const fw::Os::FolderEntry& entry : os.ListFolder(where))
        if (entry.name.size() > 5 && entry.name.compare(entry.name.size() - 5, 5, ".new~") == 0 &&
            !(entry.attributes & fw::Os::kFileAttributeDirectory))
          os.ShellDeleteFile(where + entry.name);
  });
}

bool TMainForm::ShellDeleteFile(const std::string& path) {
  bool deleted = false;
  fw::Guarded([&] { deleted = os.ShellDeleteFile(path); });
  return deleted;
}

void TMainForm::ConfirmDeleteLinks() {
  fw::TreeNode* node = LinksTree.Selected();
  if (!node) return;
  if (ConfirmCheck.Checked() &&
      !dialogs.Confirm("Вы действительно хотите удалить ярлык \"" + node->Text + "\" ?", app.Title))
    return;
  DeleteSelectedLinks();
}

void TMainForm::DeleteSelectedLinks() {
  fw::Guarded([&] {
    fw::TreeNode* node = LinksTree.Selected();
    if (!node || node->Count() > 0) return;
    // A group or a separator normally has no such files, but a link of the
    // same name loses its shortcut.
    if (auto lnk = folder.ShortcutOf(node->Text)) {
      if (os.FileExists(*lnk)) backups.BeforeSave();
      ShellDeleteFile(*lnk);
      ShellDeleteFile(lnk->substr(0, lnk->size() - 4) + ".pif");
    }
    LinksTree.Delete(*node);
  });
}

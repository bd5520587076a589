// Renaming a node of the links tree and changing a link's shortcut, through
// the two dialogs and their registered messages.
#include "base/text.h"
#include "base/winpath.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/store/link_dialogs.h"
#include "main/store/link_nodes.h"

void TMainForm::RenameItemClick() {
  fw::Guarded([&] {
    fw::TreeNode* node = LinksTree.Selected();
    if (!node) return;
    if (IsSeparatorNode(*node)) {
      dialogs.Error("ОШИБКА! Нельзя переименовать \"Разделитель\".", app.Title);
      return;
    }
    TRenameForm dialog(app);
    RenameForm = &dialog;
    fw::Finally([&] { dialog.Form.ShowModal(); }, [&] { RenameForm = nullptr; });
  });
}

// Fills the dialog with the selected node's current name in both the label and the edit. The OK
// button starts disabled.
void TMainForm::FillRenameDialog() {
  fw::Guarded([&] {
    fw::TreeNode* node = LinksTree.Selected();
    if (!RenameForm || !node) return;
    RenameForm->NameLabel.SetCaption(node->Text);
    RenameForm->NewNameEdit.SetText(node->Text);
    RenameForm->NewNameEdit.SetFocus();
    RenameForm->OkBtn.SetEnabled(false);
  });
}

// An unchanged name closes the dialog with OK and touches no file. Otherwise a group is checked
// only for its caption, and a link must pass CheckNewLinkName before its shortcut file is renamed.
// On any refusal the method returns early, and the dialog stays open.
void TMainForm::RenameSelectedLink() {
  fw::Guarded([&] {
    fw::TreeNode* node = LinksTree.Selected();
    if (!RenameForm || !node) return;
    const std::string oldName = node->Text;
    const std::string newName = RenameForm->NewNameEdit.Text();
    if (newName == oldName) {
      RenameForm->Form.EndModal(fw::Form::kModalOk);
      return;
    }
    if (IsGroupNode(*node)) {
      // A group has no file: its caption only, which the tree file must hold.
      if (base::TrimBlanks(newName).empty() || !base::Utf8ToCp1251(newName)) {
        dialogs.Error("Ошибка! Имя группы \"" + newName + "\" нельзя сохранить.", app.Title);
        return;
      }
    } else {
      if (!CheckNewLinkName(newName, node->Data2, node)) return;
      // The shortcut file is the data folder, then the node's text, then ".lnk". If no file exists
      // there, only the tree text changes.
      const std::string from = folder.Data() + oldName + ".lnk", to = folder.Data() + newName + ".lnk";
      if (os.FileExists(from)) {
        backups.BeforeSave();
        // A change of letter case alone renames the file through a name of its own.
        const bool caseOnly = base::UpperCase(oldName) == base::UpperCase(newName);
        const std::string step = from + ".rename~";
        const bool moved = caseOnly ? os.MoveFileAside(from, step) && os.MoveFileAside(step, to)
                                    : os.MoveFileAside(from, to);
        if (!moved) {
          // If the second step failed, the file is moved back from the step name to its old name.
          if (caseOnly && os.FileExists(step)) os.MoveFileAside(step, from);
          dialogs.Error("Ошибка! Не удалось переименовать файл ярлыка \"" + from + "\".", app.Title);
          return;
        }
      }
    }
    // The node text is set only after a successful file rename, so the tree never names a shortcut
    // that is not on disk.
    node->Text = newName;
    LinksTree.NodesChanged();
    RenameForm->Form.EndModal(fw::Form::kModalOk);
  });
}

// Properties open only for link nodes, never for groups or separators. PropForm is set the same
// way RenameForm is.
void TMainForm::PropMenuItemClick() {
  fw::Guarded([&] {
    fw::TreeNode* node = LinksTree.Selected();
    if (!node || !IsLinkNode(*node)) return;
    TPropForm dialog(app);
    PropForm = &dialog;
    fw::Finally([&] { dialog.Form.ShowModal(); }, [&] { PropForm = nullptr; });
  });
}

// SLink is loaded from the node's shortcut file, or cleared when it has none. The window box maps
// minimized to 1, maximized to 2, and any other mode to 0.
void TMainForm::FillPropDialog() {
  fw::Guarded([&] {
    fw::TreeNode* node = LinksTree.Selected();
    if (!PropForm || !node) return;
    auto shortcut = folder.ShortcutOf(node->Text);
    if (shortcut)
      SLink.SetShortcutFile(*shortcut);
    else
      SLink.Clear();
    auto icon = SLink.SmallIcon();
    PropForm->Image.SetPicture(icon.value_or(fw::Image{}));
    PropForm->sImage.SetPicture(icon.value_or(fw::Image{}));
    PropForm->NameLabel.SetCaption(node->Text);
    PropForm->ObjEdit.SetText(SLink.LinkTarget);
    PropForm->FoldEdit.SetText(base::ExtractFilePath(SLink.LinkTarget));
    PropForm->CmdEdit.SetText(SLink.Parameters);
    PropForm->wndBox.SetItemIndex(SLink.RunAs == formats::raMinimized   ? 1
                                  : SLink.RunAs == formats::raMaximized ? 2
                                                                        : 0);
    PropForm->ApplyBtn.SetEnabled(false);
  });
}

void TMainForm::ApplyProp() {
  fw::Guarded([&] {
    if (!PropForm) return;
    // The shortcut is looked up by the label's caption, which is the name the dialog was filled
    // with. Fields the dialog does not show keep the values SLink read in FillPropDialog.
    auto shortcut = folder.ShortcutOf(PropForm->NameLabel.Caption());
    if (!shortcut) return;
    SLink.LinkTarget = PropForm->ObjEdit.Text();
    SLink.Parameters = PropForm->CmdEdit.Text();
    const int window = PropForm->wndBox.ItemIndex();
    SLink.RunAs = window == 1 ? formats::raMinimized : window == 2 ? formats::raMaximized : formats::raNormal;
    // Written beside the old one and put in its place: a failed write leaves it whole.
    backups.BeforeSave();
    if (!SLink.Write(*shortcut)) {
      dialogs.Error("Ошибка! Не удалось записать ярлык \"" + *shortcut + "\".", app.Title);
      return;
    }
    // The dialog disables Apply and closes only after the write succeeded. A failed write leaves
    // the dialog open with the user's edits.
    PropForm->ApplyBtn.SetEnabled(false);
    PropForm->Form.EndModal(fw::Form::kModalOk);
  });
}

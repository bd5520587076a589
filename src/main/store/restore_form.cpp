/*
 * Builds the restore dialog. The list gets one row per backup, in the order given, showing its
 * date and time and its counts of links, folders and excluded programs. The first row is selected
 * when there is any. Restore stores the selected row's index in Chosen and closes the dialog.
 * Cancel closes it and leaves Chosen at -1.
 */
#include "main/store/restore_form.h"

#include <cstdio>

namespace {

// Writes a two-digit day and month, a four-digit year, and a zero-padded time.
std::string Shown(const fw::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                t.second);
  return buf;
}

}  // namespace

TRestoreForm::TRestoreForm(fw::Application& app, const std::vector<Backups::Entry>& backups)
    : Form(app, "TRestoreForm"),
      HintLabel(&Form, "HintLabel"),
      BackupList(&Form, "BackupList"),
      RestoreBtn(&Form, "RestoreBtn"),
      CancelBtn(&Form, "CancelBtn") {
  Form.SetCaption(" Восстановить из резервной копии");
  Form.SetBounds({0, 0, 470, 330});
  Form.FixedSize = true;
  Form.SystemMenuOnly = true;
  HintLabel.SetCaption("Нынешние настройки сначала сохранятся в новой резервной копии.");
  HintLabel.SetBounds({12, 8, 440, 15});
  BackupList.Columns = {{" Дата и время", 160}, {" Ярлыков", 65}, {" Папок", 60}, {" Исключённых программ", 145}};
  BackupList.SetBounds({12, 28, 440, 222});
  for (const Backups::Entry& b : backups)
    BackupList.Insert(BackupList.Count(), {Shown(b.when),
                                           {std::to_string(b.links), std::to_string(b.folders),
                                            std::to_string(b.excluded)},
                                           -1});
  if (!backups.empty()) BackupList.SetItemIndex(0);
  RestoreBtn.SetCaption("Восстановить");
  RestoreBtn.Default = true;
  RestoreBtn.SetBounds({272, 262, 99, 25});
  CancelBtn.SetCaption("Отмена");
  CancelBtn.SetBounds({377, 262, 75, 25});
  RestoreBtn.OnClick = [this] {
    Chosen = BackupList.ItemIndex();
    // With no row selected, ItemIndex is negative and the dialog stays open.
    if (Chosen >= 0) Form.Close();
  };
  CancelBtn.OnClick = [this] { Form.Close(); };
}

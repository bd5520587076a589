#pragma once
// The dialog that lists the backups, newest first, and tells which one the
// user chose; made when opened, shown modally over the options window.
#include <vector>

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/form.h"
#include "main/store/backups.h"

class TRestoreForm {
 public:
  TRestoreForm(fw::Application& app, const std::vector<Backups::Entry>& backups);
  TRestoreForm(const TRestoreForm&) = delete;
  TRestoreForm& operator=(const TRestoreForm&) = delete;

  fw::Form Form;
  fw::Label HintLabel;
  fw::ListView BackupList;
  fw::Button RestoreBtn, CancelBtn;
  // The index of the backup to restore once the dialog is closed; -1 for none.
  int Chosen = -1;
};

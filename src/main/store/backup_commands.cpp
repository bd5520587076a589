// The File menu's restore from a backup, export and import of the kept files.
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/store/restore_form.h"

void TMainForm::RestoreMenuItemClick() {
  fw::Guarded([&] {
    const std::vector<Backups::Entry> list = backups.List();
    if (list.empty()) {
      dialogs.Inform("Резервных копий пока нет: они появляются перед каждым сохранением настроек.", app.Title);
      return;
    }
    TRestoreForm dialog(app, list);
    dialog.Form.ShowModal();
    // A Chosen outside the list's indices, negative ones included, leaves the settings as they
    // are.
    if (dialog.Chosen < 0 || dialog.Chosen >= static_cast<int>(list.size())) return;
    RestoreSet(backups.Read(list[dialog.Chosen].folder));
  });
}

void TMainForm::ExportMenuItemClick() {
  fw::Guarded([&] {
    auto chosen = dialogs.ChooseFolder("Экспорт настроек", "Папка, в которую записать настройки Stavlo...");
    // A cancelled or empty folder choice does nothing and writes nothing.
    if (!chosen || chosen->empty()) return;
    const std::string error = backups.Export(*chosen);
    if (error.empty())
      dialogs.Inform("Настройки записаны в папку \"" + *chosen + "\".", app.Title);
    else
      dialogs.Error(error, app.Title);
  });
}

void TMainForm::ImportMenuItemClick() {
  fw::Guarded([&] {
    auto chosen = dialogs.ChooseFolder("Импорт настроек", "Папка с настройками Stavlo или резервная копия...");
    if (!chosen || chosen->empty()) return;
    // Read checks every kept file of the folder before anything is replaced; a refused set reaches
    // RestoreSet with no files and its error.
    RestoreSet(backups.Read(*chosen));
  });
}

void TMainForm::RestoreSet(const Backups::Set& set) {
  // A refused set carries its own error; otherwise Restore's text, empty when the set is in place,
  // decides.
  const std::string error = set.files.empty() ? set.error : backups.Restore(set);
  if (!error.empty()) {
    dialogs.Error(error, app.Title);
    return;
  }
  // As at start, without a restart: what was on screen belongs to the set replaced.
  RebuildMenuAfter([&] {
    // Link checking stops before the kept files reload, and RefreshGestureCopy renews the copy the
    // hook goes by, so the restored gesture counts from the next one.
    StopLinkCheck();
    LoadKeptFiles();
    RegisterComponentHotKeys();
    settings.RefreshGestureCopy();
  });
  dialogs.Inform("Настройки восстановлены.", app.Title);
}

#pragma once
// A program folder on the headless backend, with a companion library whose
// exports record their calls, and the options window built over it.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "formats/gesture_protocol.h"
#include "framework/headless/headless.h"
#include "main/main_form.h"

// A control of a form (a dialog's, say) by its name, at any depth; null when none.
inline fw::Control* Find(fw::Control& parent, const std::string& name) {
  for (fw::Control* c : parent.Children()) {
    if (c->Name() == name) return c;
    if (fw::Control* found = Find(*c, name)) return found;
  }
  return nullptr;
}

struct AppFixture {
  static constexpr const char* kFolder = "C:\\Program Files\\Stavlo\\";
  headless::Application app;
  headless::Dialogs dialogs;
  headless::Os os;
  fw::Platform platform{app, dialogs, os};
  std::unique_ptr<TMainForm> form;
  uint32_t autorunAnswer = 0;

  AppFixture() { InstallCompanion(); }

  std::string Path(const std::string& name) const { return std::string(kFolder) + name; }
  std::string Lib() const { return Path("stavlo.dll"); }

  void InstallCompanion() {
    for (const char* name : {"ShowZastForm", "ShowNewForm", "WriteAutor", "DelAutor", "FindFile",
                             "MinimWin", "AddGroup", "ShowWindForm"})
      os.PutLibraryExport(Lib(), name, [](const fw::LibArg&) { return 0u; });
    os.PutLibraryExport(Lib(), "CheckAutorun", [this](const fw::LibArg&) { return autorunAnswer; });
  }

  // A fault that fails every write fails the backup before the save too,
  // which says so once; cases about the save itself look past that.
  static constexpr const char* kNoBackupText = "Не удалось сделать резервную копию настроек";
  void DropBackupWarnings() {
    auto& shown = dialogs.shown;
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [](const auto& r) { return r.text.rfind(kNoBackupText, 0) == 0; }),
                shown.end());
  }
  // Files saved, by upper-cased path, besides those of backups.
  std::map<std::string, int> SavesBesideBackups() const {
    std::map<std::string, int> saves;
    for (const auto& [path, n] : os.savesOf)
      if (path.rfind(base::UpperCase(Path("Backup\\")), 0) != 0) saves[path] = n;
    return saves;
  }

  void Ini(const std::string& text) { os.PutFile(Path("stavlo.ini"), text); }
  std::string Ini() const { return os.FileBytes(Path("stavlo.ini")).value_or("<missing>"); }

  TMainForm& Start() {
    form = std::make_unique<TMainForm>(platform);
    return *form;
  }
  // Start-up plus the deferred step (1.8 s, then 0.3 s and 2.3 s of waiting).
  TMainForm& StartAndSettle() {
    Start();
    app.Advance(1800 + 300 + 2300 + 50);
    return *form;
  }
  void Post(const std::string& name) { app.Post(form->Form.Handle(), app.RegisterMessage(name), 0, 0); }
  // The hook's question at a gesture's press: 1 keeps the click from the window under the pointer.
  intptr_t Press(clicktap::Gesture gesture) {
    fw::WindowMessage wm;
    wm.message = {form->Form.Handle(), app.RegisterMessage(clicktap::kWantsGestureMessage),
                  static_cast<uintptr_t>(clicktap::GestureIndex(gesture)), 0};
    return app.SendToForm(form->Form, wm);
  }

  // "caption|name" of every item of the launch menu (or of one item's
  // submenu), submenus indented by two blanks.
  std::vector<std::string> Outline(const fw::MenuItem* parent = nullptr) const {
    std::vector<std::string> out;
    Walk(parent ? *parent : form->ProgMenu.Items, "", out);
    return out;
  }
  static void Walk(const fw::MenuItem& parent, const std::string& indent, std::vector<std::string>& out) {
    for (int i = 0; i < parent.Count(); ++i) {
      const fw::MenuItem& item = parent.Item(i);
      out.push_back(indent + item.Caption + "|" + item.Name);
      Walk(item, indent + "  ", out);
    }
  }
};

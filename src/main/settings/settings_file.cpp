// The settings file: one value at a time, as the system's profile functions
// would read and write it.
#include "main/settings/settings_file.h"

#include <algorithm>
#include <stdexcept>

#include "base/text.h"
#include "formats/ini_file.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/menu/themes.h"

namespace {

struct CheckSetting {
  fw::CheckBox TMainForm::*box;
  const char* section;
  const char* key;
  const char* defaultValue;
  int saveRank;  // OK writes them in this order; they are loaded in table order
};

const CheckSetting kCheckSettings[] = {
    {&TMainForm::ThemeCheck, "Theme", "On", "Yes", 0},
    {&TMainForm::ZastCheck, "View", "Logo", "Yes", 1},
    {&TMainForm::ConfirmCheck, "DelConfirm", "On", "No", 2},
    {&TMainForm::TrayRMCheck, "MenuInTray", "On", "No", 3},
    {&TMainForm::HKeyCheck, "Menu", "HotKeyOn", "Yes", 4},
    {&TMainForm::PathCheck, "Menu", "FolderPath", "No", 5},
    {&TMainForm::OrderCheck, "Menu", "ProgSecond", "No", 6},
    {&TMainForm::ExplorCheck, "Menu", "InExplorer", "No", 7},
    {&TMainForm::ChkCheck, "View", "CheckLinks", "Yes", 11},
    {&TMainForm::FoldCheck, "View", "HotFolders", "Yes", 12},
    {&TMainForm::MinCheck, "Menu", "MaWindow", "No", 8},
    {&TMainForm::FileCheck, "Menu", "RecentDcs", "No", 9},
    {&TMainForm::EmptyCheck, "Menu", "EmptyRecentDcs", "No", 10},
    {&TMainForm::FullScreenCheck, "Menu", "NotOverFullScreen", "Yes", 13},
    {&TMainForm::RelativeCheck, "Links", "RelativePaths", "No", 14},
};

std::vector<const CheckSetting*> InSaveOrder() {
  std::vector<const CheckSetting*> rows;
  for (const auto& c : kCheckSettings) rows.push_back(&c);
  std::sort(rows.begin(), rows.end(),
            [](const CheckSetting* a, const CheckSetting* b) { return a->saveRank < b->saveRank; });
  return rows;
}

// Asking a file's size and time each second costs nothing worth counting.
constexpr uint32_t kSettingsWatchMs = 1000;

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

// A decimal integer, or nullopt: the window position keys must be one.
std::optional<int> ParseDecimal(const std::string& s) {
  if (s.empty() || s.size() > 10) return std::nullopt;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  if (s[0] == '-') v = -v;
  if (v < -1000000 || v > 1000000) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

void TMainForm::LoadSettings() {
  // 1. Autostart, as the companion library knows it.
  if (auto r = CallCompanion("CheckAutorun")) AutorunCheck.SetChecked((*r & 0xFF) == 1);

  // A settings file there but not readable whole is kept, and the defaults used.
  settings.KeepIfDamaged();

  // 2. Gesture: a value other than the six selects nothing.
  HotkeyBox.SetItemIndex(-1);
  const std::string gesture = settings.Gesture();
  for (int index : kGestureReadOrder)
    if (gesture == kGestureChoices[index].value) HotkeyBox.SetItemIndex(index);

  // 3. Check boxes.
  for (const auto& c : kCheckSettings)
    (this->*c.box).SetChecked(settings.Read(c.section, c.key, c.defaultValue) == "Yes");

  // The hook's question goes by the copy the read above took; it is taken
  // again when the file changes, so another program's edit counts from the
  // next gesture.
  SettingsWatch.SetInterval(kSettingsWatchMs);
  SettingsWatch.SetEnabled(true);

  // 4. Theme.
  ThemeBox.SetItemIndex(-1);
  const std::string theme = settings.ThemeCode();
  for (size_t i = 0; i < Themes().size(); ++i)
    if (theme == Themes()[i].code) ThemeBox.SetItemIndex(static_cast<int>(i));

  // 5. Window position; a value that is no decimal integer gives 20.
  fw::Rect r = Form.Bounds();
  r.top = ParseDecimal(settings.Read("View", "WTop", "20")).value_or(20);
  r.left = ParseDecimal(settings.Read("View", "WLeft", "20")).value_or(20);
  Form.SetBounds(r);

  // 6, 7.
  ApplyTheme();
  LoadProgramList();
  LoadWindowList();
}

void TMainForm::ApplyTheme() {
  if (!settings.ThemeOn()) {
    ProgMenu.Module = nullptr;
    TrayPopupMenu.Module = nullptr;
    return;
  }
  // A code that names no theme leaves the menus as they were.
  if (const fw::DrawModule* module = menuThemes.ModuleOf(settings.ThemeCode())) {
    ProgMenu.Module = module;
    TrayPopupMenu.Module = module;
  }
}

std::optional<std::string> TMainForm::SettingsForOk() {
  fw::Guarded([&] {
    if (AutorunCheck.Checked())
      CallCompanion("WriteAutor", fw::LibArg::Text(os.ExecutablePath()));
    else
      CallCompanion("DelAutor");
  });
  std::vector<Settings::Value> values;
  int gesture = HotkeyBox.ItemIndex();
  if (gesture >= 0) values.push_back({"Menu", "Run", kGestureChoices[gesture].value});
  for (const CheckSetting* c : InSaveOrder())
    values.push_back({c->section, c->key, YesNo((this->*c->box).Checked())});
  int theme = ThemeBox.ItemIndex();
  if (theme >= 0) values.push_back({"Theme", "Theme", Themes()[theme].code});
  values.push_back({"View", "WTop", std::to_string(Form.Bounds().top)});
  values.push_back({"View", "WLeft", std::to_string(Form.Bounds().left)});
  return settings.With(values);
}

void TMainForm::SaveSettingsOnHide() {
  std::vector<Settings::Value> values;
  int gesture = HotkeyBox.ItemIndex();
  if (gesture >= 0) values.push_back({"Menu", "Run", kGestureChoices[gesture].value});
  values.push_back({"Theme", "On", YesNo(ThemeCheck.Checked())});
  settings.Write(values);
}

// The programs and window titles over which gestures are ignored, and their
// two list files in the program folder.
#include <algorithm>
#include <stdexcept>

#include "base/text.h"
#include "base/winpath.h"
#include "framework/guard.h"
#include "formats/gesture_protocol.h"
#include "main/main_form.h"

namespace {

// Lines end at CR, LF or CR LF; the text after the last line end is a line
// too when it is not empty.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += base::Utf8ToCp1251ForStorage(l) + "\r\n";
  }
  return out;
}

constexpr char kCannotSave[] =
    "Ошибка! Не удалось сохранить список в файл \"%s\". Файл оставлен без изменений; "
    "проверьте, что папка программы доступна для записи, и нажмите \"Применить\" ещё раз.";

}  // namespace

void TMainForm::BuildExclusionsPage() {
  ProgTabs.SetBounds({4, 78, 348, 248});
  ProgFileTab.SetCaption("По имени файла  ");
  ProgWinTab.SetCaption("По заголовку окна ");
  const fw::Rect area{6, 28, 336, 214};
  for (fw::Panel* tab : {&ProgFileTab, &ProgWinTab}) {
    tab->SetBounds(area);
    ProgTabs.AddTab(*tab);
  }
  ProgList.Columns = {{" Файл", 100}, {" Путь к программе", 240}};
  ProgList.SmallImages = &ProgImages;
  WinList.Columns = {{" Заголовок окна или его часть", 340}};
  for (fw::ListView* list : {&ProgList, &WinList}) list->SetBounds({0, 0, 336, 178});
  struct ButtonInfo {
    fw::Button& button;
    const char* caption;
    const char* hint;
    int left;
  } buttons[] = {
      {AddProgBtn, "Добавить", "Добавить программу", 0}, {RemProgBtn, "Удалить", "Удалить программу", 86},
      {AppProgBtn, "Применить", "Сохранить изменения", 256}, {AddWinBtn, "Добавить", "Добавить окно", 0},
      {DelWinBtn, "Удалить", "Удалить окно", 86}, {AppWinBtn, "Применить", "Сохранить изменения", 256},
  };
  for (auto& b : buttons) {
    b.button.SetCaption(b.caption);
    b.button.Hint = b.hint;
    b.button.SetBounds({b.left, 186, 80, 25});
  }
  AppProgBtn.SetEnabled(false);
  AppWinBtn.SetEnabled(false);
  AddProgBtn.OnClick = [this] { AddProgBtnClick(); };
  RemProgBtn.OnClick = [this] { RemProgBtnClick(); };
  AppProgBtn.OnClick = [this] { SaveProgramList(); };
  DelWinBtn.OnClick = [this] { DelWinBtnClick(); };
  AppWinBtn.OnClick = [this] { SaveWindowList(); };
  AddWinBtn.OnClick = [this] { AddWinBtnClick(); };
}

// The lines of a list file of the program folder; nullopt when there is none.
std::optional<std::vector<std::string>> TMainForm::ReadListFile(const std::string& name) {
  const std::string file = folder.ListFile(name);
  if (!os.FileExists(file)) return std::nullopt;
  auto bytes = os.ReadFile(file, kMaxListFileBytes);
  if (!bytes) throw std::runtime_error("Cannot open file " + file);
  return SplitLines(base::Cp1251ToUtf8(*bytes));
}

void TMainForm::LoadProgramList() {
  // Loaded again after a restore: nothing of the list before stays.
  while (ProgList.Count() > 0) ProgList.Delete(0);
  ProgImages.Truncate(0);
  auto read = ReadListFile("exprog.list");
  if (!read) return;
  const std::vector<std::string>& lines = *read;
  // A share or drive that did not answer once is not asked again.
  std::vector<std::string> silentRoots;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->empty()) continue;
    // Kept as written; asked, and matched by name, where it leads now.
    const std::optional<std::string> where = folder.Where(*it);
    const std::string path = where.value_or(*it);
    const std::string root = base::UpperCase(base::PathRoot(path));
    Presence presence = Presence::OutOfReach;
    if (where && (root.empty() || std::find(silentRoots.begin(), silentRoots.end(), root) == silentRoots.end()))
      presence = PathPresence(path);
    // A program that is gone drops out of the list, and of the file at the
    // next save; one out of reach now is kept, without its icon.
    if (presence == Presence::Missing) continue;
    std::optional<fw::Image> icon;
    if (presence == Presence::Present)
      icon = os.ExtractIconImage(path, 0);
    else if (!root.empty())
      silentRoots.push_back(root);
    int image = ProgImages.Add(icon.value_or(fw::Image{}));
    ProgList.Insert(0, {base::ExtractFileName(path), {*it}, image});
  }
  AppProgBtn.SetEnabled(false);
}

void TMainForm::LoadWindowList() {
  while (WinList.Count() > 0) WinList.Delete(0);
  auto read = ReadListFile("exwind.list");
  if (!read) return;
  const std::vector<std::string>& lines = *read;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) WinList.Insert(0, {*it, {}, -1});
  AppWinBtn.SetEnabled(false);
}

bool TMainForm::SaveListFile(const std::string& name, const std::vector<std::string>& lines) {
  const std::string file = folder.ListFile(name);
  std::string error;
  try {
    const std::string bytes = JoinLines(lines);
    backups.BeforeSave({{file, bytes}});
    if (os.WriteFileAtomic(file, bytes)) return true;
    std::string text = kCannotSave;
    error = text.replace(text.find("%s"), 2, file);
  } catch (const std::exception& e) {
    // A text Windows-1251 cannot hold: the file is not touched.
    error = e.what();
  }
  dialogs.Error(error, app.Title);
  return false;
}

// The file is replaced whole or not at all; the button stays enabled when it was not.
void TMainForm::SaveProgramList() {
  std::vector<std::string> paths;
  for (const auto& item : ProgList.Items()) paths.push_back(item.subItems.empty() ? "" : item.subItems[0]);
  if (SaveListFile("exprog.list", paths)) AppProgBtn.SetEnabled(false);
}

void TMainForm::SaveWindowList() {
  std::vector<std::string> captions;
  for (const auto& item : WinList.Items()) captions.push_back(item.caption);
  if (SaveListFile("exwind.list", captions)) AppWinBtn.SetEnabled(false);
}

void TMainForm::AddProgBtnClick() {
  fw::Guarded([&] {
    auto chosen = dialogs.OpenFile(LinkDialog());
    if (!chosen || chosen->empty()) return;
    const std::string name = base::ExtractFileName(*chosen);
    // Explorer has its own blocking option.
    if (base::AsciiUpper(name) == "EXPLORER.EXE") {
      dialogs.Error("Ошибка! Нельзя добавлять Проводник в этот список.", app.Title);
      return;
    }
    // The list file could only keep it with "?" in it, which names no program.
    if (!base::Utf8ToCp1251(*chosen)) {
      dialogs.Error(PathNotStorableText(*chosen), app.Title);
      return;
    }
    int image = ProgImages.Add(os.ExtractIconImage(*chosen, 0).value_or(fw::Image{}));
    ProgList.Insert(0, {name, {*chosen}, image});
    AppProgBtn.SetEnabled(true);
  });
}

void TMainForm::RemProgBtnClick() {
  ProgList.Delete(ProgList.ItemIndex());
  AppProgBtn.SetEnabled(true);
}

void TMainForm::DelWinBtnClick() {
  WinList.Delete(WinList.ItemIndex());
  AppWinBtn.SetEnabled(true);
}

void TMainForm::AddWinBtnClick() {
  fw::Guarded([&] { CallCompanion("ShowWindForm"); });
}

void TMainForm::AddWindowResult(const std::string& text) {
  fw::Guarded([&] {
    if (text.compare(0, 2, clicktap::kWindowTitleTag) == 0) WinList.Insert(0, {text.substr(2), {}, -1});
  });
}

// Files the user keeps that did not load whole: never written over with less.
#include <cstdio>
#include <stdexcept>

#include "base/text.h"
#include "main/main_form.h"

namespace {

std::string Stamp(const fw::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

// The n-th name of a copy beside: the name itself, then "-2", "-3" …
std::string Numbered(const std::string& name, int n) {
  return n < 2 ? name : name + "-" + std::to_string(n);
}

constexpr int kMaxCopies = 100;

}  // namespace

void TMainForm::KeepDamagedFile(const std::string& path, size_t itemsRead) {
  const std::string key = base::UpperCase(path);
  if (damagedFiles_.count(key)) return;
  const std::string stamped = path + ".damaged-" + Stamp(os.LocalTime());
  // Never over an earlier one.
  std::string aside = stamped;
  for (int n = 2; os.FileExists(aside) && n < kMaxCopies; ++n) aside = Numbered(stamped, n);
  damagedFiles_[key] = aside;
  const std::string folder = ProgramFolder();
  auto shown = [&folder](const std::string& p) {
    return p.compare(0, folder.size(), folder) == 0 ? p.substr(folder.size()) : p;
  };
  dialogs.Error("Ошибка! Файл \"" + shown(path) + "\" не удалось прочитать целиком: он повреждён или слишком велик. Прочитано записей: " +
                    std::to_string(itemsRead) + ", они сохранятся. Исходный файл будет перенесён в \"" +
                    shown(aside) + "\" перед первой записью.",
                "Stavlo");
}

void TMainForm::MoveDamagedFileAside(const std::string& path) {
  auto it = damagedFiles_.find(base::UpperCase(path));
  if (it == damagedFiles_.end()) return;
  if (os.FileExists(path)) {
    // The name told may have been taken since; the next free one then.
    std::string aside = it->second;
    bool moved = os.MoveFileAside(path, aside);
    for (int n = 2; !moved && os.FileExists(aside) && n < kMaxCopies; ++n)
      moved = os.MoveFileAside(path, aside = Numbered(it->second, n));
    if (!moved)
      throw std::runtime_error("Ошибка! Не удалось перенести повреждённый файл \"" + path + "\" в \"" +
                               aside + "\"; он не перезаписан.");
  }
  damagedFiles_.erase(it);
}

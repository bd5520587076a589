/*
 * Builds the paths of the program's kept files and remembers which of them did not load whole.
 * Program is the executable's folder unless a folder was given, and Data and every named file hang
 * off it. KeepDamaged records a damaged file once, picks the name it will go to and tells the
 * user; MoveDamagedAside, called before that file's first save, renames it there and forgets it.
 */
#include "main/store/data_folder.h"

#include <cstdio>
#include <stdexcept>

#include "base/text.h"
#include "base/winpath.h"

namespace {

// The n-th name of a copy beside: the name itself, then "-2", "-3" …
std::string Numbered(const std::string& name, int n) {
  // n below 2 gives the name itself; n 3 gives "name-3".
  return n < 2 ? name : name + "-" + std::to_string(n);
}

constexpr int kMaxCopies = 100;

}  // namespace

std::string DataFolder::Stamp(const fw::DateTime& t) {
  char buf[32];
  // Fixed-width, zero-padded fields, so stamps sort by time as text.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

std::string DataFolder::Program() const {
  // A folder that was given gets its trailing backslash if it lacks one.
  return program_.empty() ? base::ExtractFilePath(os_.ExecutablePath()) : base::IncludeTrailingBackslash(program_);
}

std::optional<std::string> DataFolder::Where(const std::string& kept) const {
  return base::ResolveKeptPath(kept, Program(), [this](const std::string& name) { return os_.EnvironmentVariable(name); });
}

bool DataFolder::SamePlace(const std::string& a, const std::string& b) const {
  // A path Where cannot place is compared as written.
  return base::UpperCase(Where(a).value_or(a)) == base::UpperCase(Where(b).value_or(b));
}

std::optional<std::string> DataFolder::ShortcutOf(const std::string& linkText) const {
  if (!base::IsPlainFileName(linkText)) return std::nullopt;
  return Data() + linkText + ".lnk";
}

std::optional<std::string> DataFolder::InData(const std::string& fileName) const {
  if (!base::IsPlainFileName(fileName)) return std::nullopt;
  return Data() + fileName;
}

void DataFolder::KeepDamaged(const std::string& path, size_t itemsRead) {
  const std::string key = base::UpperCase(path);
  // Keys are upper-cased, so one file named in two cases is told once.
  if (damaged_.count(key)) return;
  const std::string stamped = path + ".damaged-" + Stamp(os_.LocalTime());
  // Never over an earlier one.
  std::string aside = stamped;
  // Tries stamped, then stamped-2 and on, at most up to stamped-99.
  for (int n = 2; os_.FileExists(aside) && n < kMaxCopies; ++n) aside = Numbered(stamped, n);
  damaged_[key] = aside;
  const std::string folder = Program();
  auto shown = [&folder](const std::string& p) {
    // Paths inside the program folder are shown relative to it.
    return p.compare(0, folder.size(), folder) == 0 ? p.substr(folder.size()) : p;
  };
  dialogs_.Error("Ошибка! Файл \"" + shown(path) + "\" не удалось прочитать целиком: он повреждён или слишком велик. Прочитано записей: " +
                     std::to_string(itemsRead) + ", они сохранятся. Исходный файл будет перенесён в \"" +
                     shown(aside) + "\" перед первой записью.",
                 "Stavlo");
}

bool DataFolder::IsDamaged(const std::string& path) const { return damaged_.count(base::UpperCase(path)) > 0; }

void DataFolder::MoveDamagedAside(const std::string& path) {
  auto it = damaged_.find(base::UpperCase(path));
  if (it == damaged_.end()) return;
  if (os_.FileExists(path)) {
    // The name told may have been taken since; the next free one then.
    std::string aside = it->second;
    bool moved = os_.MoveFileAside(path, aside);
    // The next numbered name is tried only while a move fails and its target exists; a failure
    // with the name free stops at once.
    for (int n = 2; !moved && os_.FileExists(aside) && n < kMaxCopies; ++n)
      moved = os_.MoveFileAside(path, aside = Numbered(it->second, n));
    if (!moved)
      throw std::runtime_error("Ошибка! Не удалось перенести повреждённый файл \"" + path + "\" в \"" +
                               aside + "\"; он не перезаписан.");
  }
  // The entry goes once the file is moved or no longer exists, so later saves of it go straight
  // through.
  damaged_.erase(it);
}

/*
 * Keeps dated copies of the program's kept files (stavlo.ini, the two list files, and Data's .dat
 * and .lnk files) in the Backup folder, and reads, exports and restores such sets. Make reads the
 * present set through Present, skips the copy when the newest finished backup holds the same names
 * and bytes, writes a stamped folder with the whole mark last, then trims to kKept backups.
 * BeforeSave runs Make at most once until ChangesDone clears madeForChanges_, and warns only on
 * its first failure. Read checks each file with the program's readers, so Restore can back up the
 * present set and then write the new one through a journal.
 */
#include "main/store/backups.h"

#include <algorithm>
#include <stdexcept>

#include "base/text.h"
#include "base/winpath.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/shell_link.h"
#include "main/store/link_nodes.h"

namespace {

// The kept files at the top of a set's folder; Data's .dat and .lnk files are found by listing
// instead.
constexpr const char* kTopFiles[] = {"stavlo.ini", "exprog.list", "exwind.list"};
// Written last into a backup: a folder without it was never finished.
constexpr char kWholeMark[] = "backup.whole";

bool EndsWithNoCase(const std::string& name, const std::string& end) {
  // The tail is compared ASCII-upper-cased, so "Links.DAT" ends with ".dat"; a name shorter than
  // end never matches.
  return name.size() >= end.size() && base::AsciiUpper(name.substr(name.size() - end.size())) == base::AsciiUpper(end);
}

// The largest file of a kept name that any reader of the program takes.
size_t LimitOf(const std::string& name) {
  if (EndsWithNoCase(name, ".ini")) return kMaxIniBytes;
  if (EndsWithNoCase(name, ".dat")) return kMaxTreeFileBytes;
  if (EndsWithNoCase(name, ".lnk")) return fw::kMaxShortcutFileBytes;
  // Anything else, which here means the two list files, gets the list limit.
  return kMaxListFileBytes;
}

// "20261212-174502" or "20261212-174502-2": the time it gives, or nullopt.
std::optional<std::pair<fw::DateTime, int>> StampOf(const std::string& name) {
  // Digits at 0-7 and 9-14 with '-' at 8; an optional suffix is '-' and one to four digits, so a
  // valid name is 15 or 17 to 20 characters long.
  if (name.size() < 15 || name[8] != '-') return std::nullopt;
  for (size_t i = 0; i < 15; ++i)
    if (i != 8 && (name[i] < '0' || name[i] > '9')) return std::nullopt;
  // A name without a suffix counts as number 1, so its "-2" copy sorts after it in BackupFolders.
  int number = 1;
  if (name.size() > 15) {
    if (name[15] != '-' || name.size() == 16 || name.size() > 20) return std::nullopt;
    number = 0;
    for (size_t i = 16; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return std::nullopt;
      number = number * 10 + (name[i] - '0');
    }
  }
  // Every field was checked as digits above: year from characters 0-3, then two digits each for
  // month, day, hour, minute and second, skipping the '-' at 8.
  auto num = [&name](size_t at, size_t n) { return std::stoi(name.substr(at, n)); };
  return std::make_pair(fw::DateTime{num(0, 4), num(4, 2), num(6, 2), num(9, 2), num(11, 2), num(13, 2)}, number);
}

// Depth-first, each node before its children, so every node of the tree appears once in the
// result.
std::vector<formats::TreeNodeData> Flat(const std::vector<formats::TreeNodeData>& roots) {
  std::vector<formats::TreeNodeData> all;
  for (const auto& r : roots) {
    all.push_back(r);
    for (auto& c : Flat(r.children)) all.push_back(std::move(c));
  }
  return all;
}

}  // namespace

// Top files come in kTopFiles order, then Data's files in ListFolder's order; folders inside Data
// are skipped even with those endings. Make relies on this order being the same for two folders.
std::vector<std::string> Backups::KeptNames(const std::string& root) {
  std::vector<std::string> names;
  for (const char* name : kTopFiles)
    if (os_.FileExists(root + name)) names.push_back(name);
  for (const fw::Os::FolderEntry& entry : os_.ListFolder(root + "Data\\"))
    if (!(entry.attributes & fw::Os::kFileAttributeDirectory) &&
        (EndsWithNoCase(entry.name, ".dat") || EndsWithNoCase(entry.name, ".lnk")))
      names.push_back("Data\\" + entry.name);
  return names;
}

std::vector<Backups::File> Backups::Present() {
  std::vector<File> files;
  const std::string root = folder_.Program();
  for (const std::string& name : KeptNames(root)) {
    // Each read is capped by LimitOf, so an oversized file fails just like an unreadable one.
    auto bytes = os_.ReadFile(root + name, LimitOf(name));
    // A file that cannot be read whole cannot be kept whole either.
    if (!bytes) throw std::runtime_error(name);
    files.push_back({name, std::move(*bytes)});
  }
  return files;
}

bool Backups::Write(const std::string& root, const std::vector<File>& files) {
  // Data is created only for a "Data\" name; the first failed folder or write returns false and
  // leaves what was written for the caller to remove.
  if (!os_.CreateFolder(root)) return false;
  for (const File& f : files)
    if ((f.name.compare(0, 5, "Data\\") == 0 && !os_.CreateFolder(root + "Data\\")) ||
        !os_.WriteFileAtomic(root + f.name, f.bytes))
      return false;
  return true;
}

void Backups::Remove(const std::string& root) {
  // What a backup holds and what writing it leaves; anything else stays, and its folder with it.
  std::vector<std::string> names = KeptNames(root);
  // Besides the kept files, the whole mark and any ".new~" file at the top or in Data are deleted.
  names.push_back(kWholeMark);
  for (const std::string& where : {std::string(), std::string("Data\\")})
    for (const fw::Os::FolderEntry& entry : os_.ListFolder(root + where))
      if (EndsWithNoCase(entry.name, ".new~")) names.push_back(where + entry.name);
  for (const std::string& name : names) os_.DeletePlainFile(root + name);
  // Data is removed before root so root can be empty by then; a folder still holding anything
  // stays.
  os_.RemoveEmptyFolder(root + "Data");
  os_.RemoveEmptyFolder(root);
}

void Backups::RemoveUnfinished() {
  // Only stamp-named folders lacking the whole mark go; other folders in Backup are never touched.
  for (const fw::Os::FolderEntry& entry : os_.ListFolder(Folder()))
    if ((entry.attributes & fw::Os::kFileAttributeDirectory) && StampOf(entry.name) &&
        !os_.FileExists(Folder() + entry.name + "\\" + kWholeMark))
      Remove(Folder() + entry.name + "\\");
}

std::vector<std::string> Backups::BackupFolders() {
  // Sorted by the 15-character stamp and then the suffix number, so "-10" comes after "-9", which
  // a plain text sort would not give.
  std::vector<std::pair<std::pair<std::string, int>, std::string>> found;
  for (const fw::Os::FolderEntry& entry : os_.ListFolder(Folder()))
    if (entry.attributes & fw::Os::kFileAttributeDirectory)
      if (auto stamp = StampOf(entry.name); stamp && os_.FileExists(Folder() + entry.name + "\\" + kWholeMark))
        found.push_back({{entry.name.substr(0, 15), stamp->second}, Folder() + entry.name + "\\"});
  std::sort(found.begin(), found.end());
  std::vector<std::string> folders;
  for (auto& f : found) folders.push_back(std::move(f.second));
  return folders;
}

bool Backups::Make() {
  std::vector<File> files;
  try {
    files = Present();
  } catch (const std::runtime_error&) {
    return false;
  }
  // With no kept file at all there is nothing to back up, and that counts as success.
  if (files.empty()) return true;
  const std::vector<std::string> older = BackupFolders();
  if (!older.empty()) {
    // Saving twice without a change in between keeps one copy.
    const std::string& newest = older.back();
    const std::vector<std::string> names = KeptNames(newest);
    // Names are compared position by position, without case; a read that fails gives nullopt,
    // which never equals the bytes, so the set counts as changed.
    bool same = names.size() == files.size();
    for (size_t i = 0; same && i < files.size(); ++i)
      same = base::UpperCase(names[i]) == base::UpperCase(files[i].name) &&
             os_.ReadFile(newest + names[i], LimitOf(names[i])) == files[i].bytes;
    if (same) return true;
  }
  const std::string stamp = DataFolder::Stamp(os_.LocalTime());
  std::string root = Folder() + stamp + "\\";
  // The first free name: the stamp, then stamp-2 up to stamp-99; a file named like the folder
  // blocks a name too, and after 99 the backup fails.
  for (int n = 2; os_.FolderExists(root) || os_.FileExists(root.substr(0, root.size() - 1)); ++n) {
    if (n > 99) return false;
    root = Folder() + stamp + "-" + std::to_string(n) + "\\";
  }
  // The whole mark comes after every file, so a folder cut short lacks it and is skipped by
  // BackupFolders and removed by RemoveUnfinished.
  if (!Write(root, files) || !os_.WriteFileAtomic(root + kWholeMark, "")) {
    // A failed backup is removed at once, so false leaves nothing of it.
    Remove(root);
    return false;
  }
  std::vector<std::string> all = BackupFolders();
  // Oldest first, so everything before the last kKept goes; with 23 backups, indices 0 to 2 are
  // removed.
  for (size_t i = 0; i + kKept < all.size(); ++i) Remove(all[i]);
  return true;
}

void Backups::BeforeSave() {
  // madeForChanges_ stays true until ChangesDone, so several saves in between make one backup.
  if (madeForChanges_) return;
  madeForChanges_ = Make();
  // A failure leaves madeForChanges_ false, so the next save tries again; the warning is shown
  // only the first time.
  if (madeForChanges_ || toldNoBackup_) return;
  toldNoBackup_ = true;
  dialogs_.Warn("Не удалось сделать резервную копию настроек в папке \"Backup\" (диск полон или защищён от записи). "
                "Изменения сохраняются без неё.",
                "Stavlo");
}

std::vector<fw::FileToSave> Backups::BeforeSave(std::vector<fw::FileToSave> files) {
  // A file whose disk bytes already equal the new bytes is dropped; a missing or unreadable file
  // reads as nullopt and stays.
  files.erase(std::remove_if(files.begin(), files.end(),
                             [&](const fw::FileToSave& f) { return os_.ReadFile(f.path, LimitOf(f.path)) == f.bytes; }),
              files.end());
  // The backup is made only when some file will really change.
  if (!files.empty()) BeforeSave();
  return files;
}

std::vector<Backups::Entry> Backups::List() {
  std::vector<Entry> entries;
  const std::vector<std::string> folders = BackupFolders();
  // BackupFolders is oldest first; walking it backwards gives newest first.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    Entry e;
    e.folder = *it;
    // The folder's name without its trailing backslash; BackupFolders lists only names StampOf
    // accepts, so the result is present.
    e.when = StampOf(base::ExtractFileName(it->substr(0, it->size() - 1)))->first;
    // A counted file that is missing or over its limit leaves its count at 0; groups and
    // separators are not counted as links.
    if (auto links = os_.ReadFile(*it + "Data\\links.dat", kMaxTreeFileBytes))
      for (const auto& node : Flat(formats::LoadTree(*links).roots))
        e.links += node.data1 != kGroupMarker && node.data1 != kSeparatorMarker;
    if (auto folders = os_.ReadFile(*it + "Data\\folders.dat", kMaxTreeFileBytes))
      e.folders = static_cast<int>(Flat(formats::LoadTree(*folders).roots).size());
    if (auto list = os_.ReadFile(*it + "exprog.list", kMaxListFileBytes)) {
      std::string line;
      // A newline is appended so the last line counts; with "\r\n", '\r' ends the line and '\n'
      // gives an empty one that is not counted. "a\r\nb" counts 2.
      for (char c : *list + "\n") {
        if (c != '\r' && c != '\n') {
          line += c;
          continue;
        }
        e.excluded += !line.empty();
        line.clear();
      }
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

Backups::Set Backups::Read(const std::string& folder) {
  const std::string root = base::IncludeTrailingBackslash(folder);
  Set set;
  // refuse empties files as it sets the error, so a refused Set never holds part of the folder.
  auto refuse = [&set, &root](const std::string& name, const std::string& why) {
    set.files.clear();
    set.error = "Ошибка! Файл \"" + root + name + "\" " + why + ". Настройки не изменены.";
    return set;
  };
  const std::vector<std::string> names = KeptNames(root);
  if (names.empty()) {
    set.error = "Ошибка! В папке \"" + root +
                "\" нет ни одного файла настроек Stavlo (stavlo.ini, exprog.list, exwind.list, Data\\*.dat, "
                "Data\\*.lnk). Настройки не изменены.";
    return set;
  }
  for (const std::string& name : names) {
    auto bytes = os_.ReadFile(root + name, LimitOf(name));
    if (!bytes) return refuse(name, "слишком велик или не читается");
    // Tree files must load whole and shortcuts must decode; one failure refuses the whole set.
    if (EndsWithNoCase(name, ".dat") && !formats::LoadTree(*bytes).whole) return refuse(name, "повреждён");
    bool ok = true;
    if (EndsWithNoCase(name, ".lnk")) formats::DecodeShellLink(*bytes, &ok);
    if (!ok) return refuse(name, "не читается как ярлык");
    set.files.push_back({name, std::move(*bytes)});
  }
  return set;
}

std::string Backups::Export(const std::string& to) {
  const std::string root = base::IncludeTrailingBackslash(to);
  // Exporting into the program folder itself is refused, the two compared through Where and
  // without case.
  if (folder_.SamePlace(root, folder_.Program()))
    return "Ошибка! Настройки нельзя экспортировать в папку самой программы.";
  std::vector<File> files;
  try {
    files = Present();
  } catch (const std::runtime_error& e) {
    return std::string("Ошибка! Файл \"") + e.what() + "\" не удалось прочитать; экспорт не выполнен.";
  }
  // A failed export, unlike a failed Make, leaves whatever it had written.
  if (!Write(root, files)) return "Ошибка! Не удалось записать настройки в папку \"" + root + "\".";
  return {};
}

std::string Backups::Restore(const Set& set) {
  if (set.files.empty()) return set.error;
  // A backup of the present set must succeed before anything is replaced.
  if (!Make())
    return "Ошибка! Не удалось сделать резервную копию нынешних настроек, поэтому они не заменены.";
  const std::string root = folder_.Program();
  std::vector<fw::FileToSave> files;
  for (const File& f : set.files) files.push_back({root + f.name, f.bytes});
  if (!os_.CreateFolder(folder_.Data()) || !os_.WriteFileSetWhole(files, RestoreJournal()))
    return "Ошибка! Не удалось заменить файлы настроек; они остались прежними.";
  // Kept files the set does not hold belong to the settings it replaced.
  for (const std::string& name : KeptNames(root)) {
    // Names are compared without case; a kept file absent from the set, such as an extra Data
    // .lnk, is deleted afterwards.
    const bool inSet = std::any_of(set.files.begin(), set.files.end(), [&name](const File& f) {
      return base::UpperCase(f.name) == base::UpperCase(name);
    });
    if (!inSet) os_.DeletePlainFile(root + name);
  }
  return {};
}

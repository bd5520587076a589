#pragma once
// The program folder and the files the program keeps in it. Every kept name is
// spelled here; a link's text becomes a path only here, and only while it
// stays inside Data. A kept file that did not load whole is remembered here
// and moved aside before its first save, so nothing of it is written over.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/dialogs.h"
#include "framework/os.h"

// The largest kept files the program reads; anything larger is damaged. The
// system's profile functions read settings files of many megabytes, but no
// settings file, tree or list of this program comes near these.
inline constexpr size_t kMaxIniBytes = 32u << 20;
inline constexpr size_t kMaxTreeFileBytes = 64u << 20;
inline constexpr size_t kMaxListFileBytes = 16u << 20;

class DataFolder {
 public:
  // program: the program's folder, when not the executable's (a test's folder
  // on the real system).
  DataFolder(fw::Os& os, fw::Dialogs& dialogs, std::string program = {})
      : os_(os), dialogs_(dialogs), program_(std::move(program)) {}
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // A moment as the names of dated copies give it ("20261212-174502").
  static std::string Stamp(const fw::DateTime& t);

  // The program's own folder, ending in a backslash.
  std::string Program() const;
  std::string Data() const { return Program() + "Data\\"; }
  std::string Settings() const { return Program() + "stavlo.ini"; }
  std::string Links() const { return Data() + "links.dat"; }
  std::string Folders() const { return Data() + "folders.dat"; }
  std::string Components() const { return Data() + "comp.dat"; }
  // A list file of the program folder by its name ("exprog.list", "exwind.list").
  std::string ListFile(const std::string& name) const { return Program() + name; }
  // What OK writes, as one set, and the journal that makes the set count.
  std::vector<std::string> SavedByOk() const { return {Links(), Folders(), Components(), Settings()}; }
  std::string SaveJournal() const { return Program() + "stavlo.set~"; }

  // Where a kept path (a link's target, a favourite folder, an excluded
  // program, written relative to the program folder or with variables) is
  // now; nullopt when it leads outside every drive.
  std::optional<std::string> Where(const std::string& kept) const;
  // Two kept paths lead to one place (without case, as the file system compares).
  bool SamePlace(const std::string& a, const std::string& b) const;

  // The shortcut file of a link with this text; none for a text that could
  // reach outside Data (tree files and users may hold any).
  std::optional<std::string> ShortcutOf(const std::string& linkText) const;
  // A file of this name in Data; none for a name that could reach outside it.
  std::optional<std::string> InData(const std::string& fileName) const;

  // A kept file that did not load whole (itemsRead of it were): the user is
  // told once, with the name it will be moved to.
  void KeepDamaged(const std::string& path, size_t itemsRead);
  bool IsDamaged(const std::string& path) const;
  // Once the kept files are replaced (a restore), none of them is damaged.
  void ForgetDamaged() { damaged_.clear(); }
  // Before a save of path; throws when a damaged original cannot be moved aside.
  void MoveDamagedAside(const std::string& path);

 private:
  fw::Os& os_;
  fw::Dialogs& dialogs_;
  std::string program_;
  std::map<std::string, std::string> damaged_;  // upper-cased path -> name it goes to
};

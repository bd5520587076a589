#pragma once
// The program folder and the files the program keeps in it. Every kept name is
// spelled here; a link's text becomes a path only here, and only while it
// stays inside Data. A kept file that did not load whole is remembered here
// and moved aside before its first save, so nothing of it is written over.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "framework/os.h"

class DataFolder {
 public:
  DataFolder(fw::Os& os, fw::Dialogs& dialogs) : os_(os), dialogs_(dialogs) {}
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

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

  // The shortcut file of a link with this text; none for a text that could
  // reach outside Data (tree files and users may hold any).
  std::optional<std::string> ShortcutOf(const std::string& linkText) const;
  // A file of this name in Data; none for a name that could reach outside it.
  std::optional<std::string> InData(const std::string& fileName) const;

  // A kept file that did not load whole (itemsRead of it were): the user is
  // told once, with the name it will be moved to.
  void KeepDamaged(const std::string& path, size_t itemsRead);
  bool IsDamaged(const std::string& path) const;
  // Before a save of path; throws when a damaged original cannot be moved aside.
  void MoveDamagedAside(const std::string& path);

 private:
  fw::Os& os_;
  fw::Dialogs& dialogs_;
  std::map<std::string, std::string> damaged_;  // upper-cased path -> name it goes to
};

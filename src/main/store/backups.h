#pragma once
// Copies of the kept files as a set: dated backups in the program folder's
// Backup folder, made before a save changes any of them, and sets read from
// a folder (a backup, an export) to be put back all or nothing. A copy has
// the program folder's layout: stavlo.ini and the list files at its top, the
// tree files and the shortcut files in its Data folder.
#include <optional>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "framework/os.h"
#include "main/store/data_folder.h"

class Backups {
 public:
  static constexpr int kKept = 20;

  Backups(fw::Os& os, fw::Dialogs& dialogs, DataFolder& folder) : os_(os), dialogs_(dialogs), folder_(folder) {}
  Backups(const Backups&) = delete;
  Backups& operator=(const Backups&) = delete;

  std::string Folder() const { return folder_.Program() + "Backup\\"; }

  // A kept file: its name below the set's folder ("stavlo.ini", "Data\links.dat").
  struct File {
    std::string name, bytes;
  };
  // The kept files of a folder laid out as the program folder; names only.
  std::vector<std::string> KeptNames(const std::string& root);

  // Before a save changes a kept file: the set as it is goes to a new dated
  // backup unless the newest one holds it already, once until ChangesDone
  // (one showing of the options window keeps one backup, of the set as it
  // was before). A backup that cannot be made is told once a run, and the
  // save goes on.
  void BeforeSave();
  // The same before files are written: of the files, those the disk does not
  // hold already, and the backup made first when there are any.
  std::vector<fw::FileToSave> BeforeSave(std::vector<fw::FileToSave> files);
  void ChangesDone() { madeForChanges_ = false; }
  // A new dated backup of the present set; false when it could not be made
  // whole (nothing of it is left then).
  bool Make();

  struct Entry {
    std::string folder;  // full path, ending in '\'
    fw::DateTime when;
    int links = 0, folders = 0, excluded = 0;
  };
  // The backups, newest first.
  std::vector<Entry> List();

  // Every kept file of root, read and checked with the program's own
  // readers; on a refusal, error says why, naming the file, and files is empty.
  struct Set {
    std::vector<File> files;
    std::string error;
  };
  Set Read(const std::string& root);

  // Writes the present set into a folder of the user's; an error text, empty
  // when it was written.
  std::string Export(const std::string& to);

  // Backs up the present set, then puts set in place of every kept file, all
  // or nothing; kept files the set does not hold go. An error text, empty
  // when the set is in place.
  std::string Restore(const Set& set);
  // At start: a backup that an end half-way left unfinished goes.
  void RemoveUnfinished();
  // A restore's journal: its files count once it is there.
  std::string RestoreJournal() const { return folder_.Program() + "stavlo.restore~"; }

 private:
  std::vector<File> Present();
  bool Write(const std::string& root, const std::vector<File>& files);
  void Remove(const std::string& root);
  std::vector<std::string> BackupFolders();  // oldest first

  fw::Os& os_;
  fw::Dialogs& dialogs_;
  DataFolder& folder_;
  bool toldNoBackup_ = false;
  bool madeForChanges_ = false;
};

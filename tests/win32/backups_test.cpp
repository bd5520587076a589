// Backups and restore on the real file system: a restore that cannot write
// one file leaves every real file as it was; one that can replaces them all.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"
#include "main/store/backups.h"
#include "main/store/link_nodes.h"
#include "test_support.h"

namespace {

using win32::Narrow;
using win32::Wide;

// Marks the node as a link through kLinkMarker in Data1, with the target path in Data2 and a
// ticked check box.
formats::TreeNodeData Link(const std::string& text, const std::string& target) {
  formats::TreeNodeData n;
  n.text = text;
  n.data1 = kLinkMarker;
  n.data2 = target;
  n.checkboxType = 1;
  n.checked = true;
  return n;
}

// Returns the shell-link bytes for a shortcut whose only set field is its target.
std::string Shortcut(const std::string& target) {
  formats::ShellLinkData d;
  d.target = target;
  return *formats::EncodeShellLink(d);
}

class RealBackups : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder with a Data subfolder, which is where the link files
  // are put.
  void SetUp() override {
    dir_ = test_support::MakeTempFolder(L"stavlo-backups-");
    ASSERT_FALSE(dir_.empty());
    root_ = Narrow(dir_);
    CreateDirectoryW((dir_ + L"Data").c_str(), nullptr);
  }
  void TearDown() override {
    // Clears the attributes of every listed file first, so a file a test made read-only does not
    // block removing the folder.
    for (const auto& [name, bytes] : Files()) SetFileAttributesW(Wide(root_ + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    test_support::RemoveTree(dir_);
  }
  void Put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(test_support::WriteBytes(Wide(root_ + name), bytes)) << name;
  }
  // The kept files as the system lists them, with their bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    // Lists only the top folder and Data\, skipping directories, so backup folders never show up
    // among the compared files.
    for (const std::string& where : {std::string(), std::string("Data\\")}) {
      WIN32_FIND_DATAW found;
      HANDLE find = FindFirstFileW(Wide(root_ + where + "*").c_str(), &found);
      if (find == INVALID_HANDLE_VALUE) continue;
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          files[where + Narrow(found.cFileName)] = test_support::ReadBytes(Wide(root_ + where) + found.cFileName);
      } while (FindNextFileW(find, &found));
      FindClose(find);
    }
    return files;
  }

  win32::Win32Platform platform_{nullptr};
  std::wstring dir_;
  std::string root_;
};

// Backs up the first state, then changes the files. A restore with stavlo.ini read-only must fail
// with a message and change nothing. With the attribute cleared, the restore must bring back
// exactly the first files and keep the replaced set as a second backup.
TEST_F(RealBackups, RestoreReplacesRealFilesAllOrNothing) {
  fw::Os& os = platform_.Get().os;
  DataFolder folder(os, platform_.Get().dialogs, root_);
  Backups backups(os, platform_.Get().dialogs, folder);

  Put("stavlo.ini", "[Menu]\r\nRun=CtrlLeft\r\n");
  Put("exprog.list", "C:\\Games\\doom.exe\r\n");
  Put("Data\\links.dat", formats::EncodeTree({Link("Редактор", "C:\\windows\\notepad.exe")}));
  Put("Data\\Редактор.lnk", Shortcut("C:\\windows\\notepad.exe"));
  const auto first = Files();
  ASSERT_TRUE(backups.Make());
  const std::vector<Backups::Entry> list = backups.List();
  ASSERT_EQ(list.size(), 1u);
  // The counts match the one link in links.dat and the one program line in exprog.list.
  EXPECT_EQ(list[0].links, 1);
  EXPECT_EQ(list[0].excluded, 1);

  // What the user did since: another link, the first one gone.
  ASSERT_TRUE(DeleteFileW(Wide(root_ + "Data\\Редактор.lnk").c_str()));
  Put("Data\\links.dat", formats::EncodeTree({Link("Calc", "C:\\windows\\system32\\calc.exe")}));
  Put("Data\\Calc.lnk", Shortcut("C:\\windows\\system32\\calc.exe"));
  Put("stavlo.ini", "[Menu]\r\nRun=Middle\r\n");
  const auto second = Files();

  // A read-only file cannot be replaced: nothing is.
  SetFileAttributesW(Wide(root_ + "stavlo.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_NE(backups.Restore(backups.Read(list[0].folder)), "");
  EXPECT_EQ(Files(), second);
  SetFileAttributesW(Wide(root_ + "stavlo.ini").c_str(), FILE_ATTRIBUTE_NORMAL);

  EXPECT_EQ(backups.Restore(backups.Read(list[0].folder)), "");
  // Calc.lnk, created after the backup, must be gone, and the deleted shortcut must be back.
  EXPECT_EQ(Files(), first) << "every file back, the later shortcut gone";
  // The set it replaced was kept first.
  const std::vector<Backups::Entry> after = backups.List();
  ASSERT_EQ(after.size(), 2u);
  Backups::Set kept = backups.Read(after[0].folder);
  ASSERT_EQ(kept.error, "");
  std::map<std::string, std::string> keptFiles;
  for (const Backups::File& f : kept.files) keptFiles[f.name] = f.bytes;
  // The backup listed first holds the files as they were just before the restore.
  EXPECT_EQ(keptFiles, second);
}

}  // namespace

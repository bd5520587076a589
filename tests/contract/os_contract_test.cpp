// The cases every fw::Os must pass: compiled into the host tests against the
// fake and into the Wine tests against the real system.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/text.h"
#include "framework/atomic_save.h"
#include "os_contract.h"

namespace {

using Kind = fw::Os::PathKind;

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Missing: return "Missing";
    case Kind::File: return "File";
    case Kind::Folder: return "Folder";
    case Kind::NoAnswer: return "NoAnswer";
  }
  return "?";
}

constexpr uint32_t kFileAttributeReadOnly = 0x1;

// Long enough for the real file system to answer about a local path.
constexpr uint32_t kLocalAnswerMs = 5000;

// A listing entry with the flags the program looks at; listings are sorted
// by name, so the system's order does not matter.
struct Listed {
  std::string name;
  bool folder, readOnly;
  bool operator==(const Listed& o) const { return name == o.name && folder == o.folder && readOnly == o.readOnly; }
  bool operator<(const Listed& o) const { return name < o.name; }
};

void PrintTo(const Listed& l, std::ostream* out) {
  *out << l.name << (l.folder ? " <folder>" : "") << (l.readOnly ? " <read-only>" : "");
}

class OsContract : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = os_contract::MakeBench();
    dir_ = bench_->Folder();
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(dir_.back(), '\\');
  }

  std::vector<Listed> List(const std::string& folder) {
    std::vector<Listed> out;
    for (const auto& e : os().ListFolder(folder))
      out.push_back({e.name, (e.attributes & fw::Os::kFileAttributeDirectory) != 0,
                     (e.attributes & kFileAttributeReadOnly) != 0});
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const Listed& l : List(folder)) names.push_back(l.name);
    return names;
  }

  fw::Os& os() { return bench_->Os(); }
  os_contract::Bench& bench() { return *bench_; }
  std::unique_ptr<os_contract::Bench> bench_;
  std::string dir_;
};

// Files and folders are told apart, names are found without case (Cyrillic
// too), and a missing path on a drive that answers is plainly Missing.
TEST_F(OsContract, ExistenceTellsFilesFromFoldersWhateverTheCase) {
  bench().PutFile(dir_ + "Links.dat", "x");
  bench().PutFolder(dir_ + "Data");
  bench().PutFile(dir_ + "Data\\Группа.lnk", "y");
  bench().PutFolder(dir_ + "Empty");
  const std::string root = dir_.substr(0, 3);  // "X:\"
  ASSERT_EQ(root.substr(1), ":\\");

  struct Row {
    std::string path;
    bool file, folder;
    Kind kind;
  } rows[] = {
      {dir_ + "Links.dat", true, false, Kind::File},
      {dir_ + "LINKS.DAT", true, false, Kind::File},
      {dir_ + "Data", false, true, Kind::Folder},
      {dir_ + "data\\", false, true, Kind::Folder},
      {dir_ + "DATA\\группа.LNK", true, false, Kind::File},
      {dir_ + "Empty", false, true, Kind::Folder},
      {dir_ + "Empty\\", false, true, Kind::Folder},
      {dir_, false, true, Kind::Folder},
      {root, false, true, Kind::Folder},
      {dir_ + "Links.da", false, false, Kind::Missing},
      {dir_ + "missing.txt", false, false, Kind::Missing},
      {dir_ + "Nowhere\\missing.txt", false, false, Kind::Missing},
      {dir_ + "Empty\\missing.txt", false, false, Kind::Missing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(os().FileExists(row.path), row.file);
    EXPECT_EQ(os().FolderExists(row.path), row.folder);
    EXPECT_STREQ(KindName(os().AskPath(row.path, kLocalAnswerMs)), KindName(row.kind));
  }
  // A file's name followed by a backslash names no file and no folder.
  for (const std::string& path : {dir_ + "Links.dat\\", dir_ + "Data\\Группа.lnk\\"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(os().FileExists(path));
    EXPECT_FALSE(os().FolderExists(path));
    const std::string kind = KindName(os().AskPath(path, kLocalAnswerMs));
    EXPECT_NE(kind, KindName(Kind::File));
    EXPECT_NE(kind, KindName(Kind::Folder));
  }
  EXPECT_FALSE(os().FileExists(""));
  EXPECT_FALSE(os().FolderExists(""));
}

// A place that does not answer is never taken for one that says "not here":
// the link check would remove links to a share that is only offline.
TEST_F(OsContract, AskPathNeverCallsAnUnreachablePlaceMissing) {
  const std::string silent = bench().SilentPath();
  if (!silent.empty()) {
    EXPECT_STREQ(KindName(os().AskPath(silent, 50)), KindName(Kind::NoAnswer));
  }
  const std::string share = bench().AbsentSharePath();
  SCOPED_TRACE(share);
  EXPECT_STREQ(KindName(os().AskPath(share, kLocalAnswerMs)), KindName(Kind::NoAnswer));
  EXPECT_FALSE(os().FileExists(share));
  EXPECT_FALSE(os().ReadFile(share, 100).has_value());
}

// ReadFile gives the whole file or nothing, never more than it may; the start
// of a file is cut at the bound instead.
TEST_F(OsContract, ReadsGiveTheStoredBytesWithinTheirBound) {
  const std::string binary("MZ\0\x90\r\n\x1a\xff\xfe\n\0", 11);
  bench().PutFile(dir_ + "Binary.bin", binary);
  bench().PutFile(dir_ + "empty.txt", "");
  bench().PutFolder(dir_ + "Folder");
  using Bytes = std::optional<std::string>;
  struct Row {
    const char* what;
    std::string path;
    size_t maxBytes;
    Bytes read, start;
  } rows[] = {
      {"whole, bound to the byte", dir_ + "Binary.bin", binary.size(), binary, binary},
      {"with room to spare, other case", dir_ + "BINARY.BIN", 1 << 20, binary, binary},
      {"one byte too large", dir_ + "Binary.bin", binary.size() - 1, std::nullopt, binary.substr(0, binary.size() - 1)},
      {"bound of three", dir_ + "Binary.bin", 3, std::nullopt, binary.substr(0, 3)},
      {"bound of none", dir_ + "Binary.bin", 0, std::nullopt, std::string()},
      {"empty file", dir_ + "empty.txt", 0, std::string(), std::string()},
      {"empty file, room to spare", dir_ + "empty.txt", 100, std::string(), std::string()},
      {"missing file", dir_ + "missing.bin", 100, std::nullopt, std::nullopt},
      {"in a missing folder", dir_ + "Nowhere\\Binary.bin", 100, std::nullopt, std::nullopt},
      {"a folder", dir_ + "Folder", 100, std::nullopt, std::nullopt},
      {"a folder with its backslash", dir_ + "Folder\\", 100, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(os().ReadFile(row.path, row.maxBytes), row.read);
    EXPECT_EQ(os().ReadFileStart(row.path, row.maxBytes), row.start);
  }
}

// A save puts the new bytes in place whole or leaves the old file as it was,
// and never leaves its temporary file behind.
TEST_F(OsContract, WriteFileAtomicReplacesWholeOrLeavesTheOldFile) {
  const std::string binary("\0\xff\r\n\x1a", 5);
  const std::string fresh = dir_ + "new.ini";
  EXPECT_TRUE(os().WriteFileAtomic(fresh, binary));
  EXPECT_EQ(bench().Bytes(fresh), binary);

  bench().PutFile(dir_ + "Links.dat", "old bytes");
  EXPECT_TRUE(os().WriteFileAtomic(dir_ + "links.DAT", "new"));
  EXPECT_EQ(bench().Bytes(dir_ + "Links.dat"), "new");
  EXPECT_TRUE(os().WriteFileAtomic(dir_ + "Links.dat", ""));
  EXPECT_EQ(bench().Bytes(dir_ + "Links.dat"), "");

  bench().PutFile(dir_ + "locked.ini", "kept");
  bench().SetReadOnly(dir_ + "locked.ini", true);
  EXPECT_FALSE(os().WriteFileAtomic(dir_ + "locked.ini", "lost"));
  EXPECT_EQ(bench().Bytes(dir_ + "locked.ini"), "kept");

  // A folder where the file should be stays a folder.
  bench().PutFolder(dir_ + "Data");
  bench().PutFile(dir_ + "Data\\inside.lnk", "inside");
  EXPECT_FALSE(os().WriteFileAtomic(dir_ + "Data", "over a folder"));
  EXPECT_TRUE(os().FolderExists(dir_ + "Data"));
  EXPECT_FALSE(os().FileExists(dir_ + "Data"));
  EXPECT_EQ(bench().Bytes(dir_ + "Data\\inside.lnk"), "inside");

  if (bench().FoldersMustExist()) {
    EXPECT_FALSE(os().WriteFileAtomic(dir_ + "Nowhere\\new.ini", "lost"));
  }
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"Data", "Links.dat", "locked.ini", "new.ini"}));
  for (const char* name : {"new.ini", "Links.dat", "locked.ini", "Data"})
    EXPECT_FALSE(os().FileExists(fw::TemporaryFileFor(dir_ + name))) << name;
}

// The set OK saves: whole when it can be; a member that cannot be written
// stays old while the others are saved; and what an end half-way left is
// finished when its journal is there, and undone when it is not.
TEST_F(OsContract, FileSetsSaveTogetherAndAreFinishedOrUndoneAtStart) {
  const std::string a = dir_ + "a.dat", b = dir_ + "b.ini", c = dir_ + "c.list", journal = dir_ + "save~";
  bench().PutFile(a, "old a");
  bench().PutFile(b, "old b");
  EXPECT_EQ(os().WriteFileSetAtomic({{a, "new a"}, {b, "new b"}, {c, "new c"}}, journal),
            std::vector<std::string>{});
  EXPECT_EQ(bench().Bytes(a), "new a");
  EXPECT_EQ(bench().Bytes(b), "new b");
  EXPECT_EQ(bench().Bytes(c), "new c");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a.dat", "b.ini", "c.list"}));

  bench().SetReadOnly(b, true);
  EXPECT_EQ(os().WriteFileSetAtomic({{a, "newer a"}, {b, "newer b"}, {c, "newer c"}}, journal),
            std::vector<std::string>{b});
  EXPECT_EQ(bench().Bytes(a), "newer a");
  EXPECT_EQ(bench().Bytes(b), "new b");
  EXPECT_EQ(bench().Bytes(c), "newer c");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a.dat", "b.ini", "c.list"}));
  bench().SetReadOnly(b, false);

  // What an end after the new files were written leaves: the new files
  // beside, one of them for a file that is not there yet, with or without
  // the journal.
  struct Row {
    const char* what;
    bool journalThere;
    std::optional<std::string> a, b, d;
  } rows[] = {
      {"no journal: the set never counted", false, "newer a", "new b", std::nullopt},
      {"journal made: the set counts", true, "last a", "last b", "last d"},
  };
  const std::string d = dir_ + "d.list";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bench().PutFile(a, "newer a");
    bench().PutFile(b, "new b");
    bench().PutFile(fw::TemporaryFileFor(a), "last a");
    bench().PutFile(fw::TemporaryFileFor(b), "last b");
    bench().PutFile(fw::TemporaryFileFor(d), "last d");
    if (row.journalThere) bench().PutFile(journal, "");
    os().FinishFileSet({a, b, c, d}, journal);
    EXPECT_EQ(bench().Bytes(a), row.a);
    EXPECT_EQ(bench().Bytes(b), row.b);
    EXPECT_EQ(bench().Bytes(c), "newer c");
    EXPECT_EQ(bench().Bytes(d), row.d);
    std::vector<std::string> left = {"a.dat", "b.ini", "c.list"};
    if (row.d) left.push_back("d.list");
    EXPECT_EQ(Names(dir_), left);
  }
}

// Moving a damaged file aside takes a free name only: nothing there, under
// any case, file or folder.
TEST_F(OsContract, MoveFileAsideNeverTakesAnExistingName) {
  const std::string from = dir_ + "Links.dat";
  bench().PutFile(dir_ + "Links.dat.damaged-1", "earlier");
  bench().PutFolder(dir_ + "Links.dat.damaged-2");
  struct Refused {
    const char* what;
    std::string to;
    bool strictOnly;
  } rows[] = {
      {"an existing file", dir_ + "Links.dat.damaged-1", false},
      {"an existing file in other case", dir_ + "LINKS.DAT.DAMAGED-1", false},
      {"an existing folder", dir_ + "Links.dat.damaged-2", false},
      {"a missing folder", dir_ + "Nowhere\\Links.dat.damaged-3", true},
  };
  bench().PutFile(from, "damaged");
  for (const Refused& row : rows) {
    if (row.strictOnly && !bench().FoldersMustExist()) continue;
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(os().MoveFileAside(from, row.to));
    EXPECT_EQ(bench().Bytes(from), "damaged");
  }
  EXPECT_EQ(bench().Bytes(dir_ + "Links.dat.damaged-1"), "earlier");
  EXPECT_TRUE(os().FolderExists(dir_ + "Links.dat.damaged-2"));

  EXPECT_FALSE(os().MoveFileAside(dir_ + "missing.dat", dir_ + "missing.dat.damaged-1"));
  EXPECT_TRUE(os().MoveFileAside(from, dir_ + "Links.dat.damaged-3"));
  EXPECT_EQ(bench().Bytes(from), std::nullopt);
  EXPECT_EQ(bench().Bytes(dir_ + "Links.dat.damaged-3"), "damaged");
  EXPECT_EQ(Names(dir_),
            (std::vector<std::string>{"Links.dat.damaged-1", "Links.dat.damaged-2", "Links.dat.damaged-3"}));
}

// The shell's delete removes the one file named, never a folder with what is
// in it, never what a pattern would match.
TEST_F(OsContract, ShellDeleteFileRemovesOneFileOnly) {
  bench().PutFile(dir_ + "Group.lnk", "1");
  bench().PutFile(dir_ + "Other.lnk", "2");
  bench().PutFile(dir_ + "Other.pif", "3");
  bench().PutFolder(dir_ + "Data");
  bench().PutFile(dir_ + "Data\\kept.lnk", "4");
  struct Refused {
    const char* what;
    std::string path;
  } rows[] = {
      {"a missing file", dir_ + "missing.lnk"},
      {"a folder", dir_ + "Data"},
      {"a folder with its backslash", dir_ + "Data\\"},
      {"a pattern", dir_ + "*.lnk"},
      {"a pattern of one character", dir_ + "Other.?if"},
      {"a pattern for a folder's files", dir_ + "Data\\*"},
  };
  for (const Refused& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(os().ShellDeleteFile(row.path));
  }
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"Data", "Group.lnk", "Other.lnk", "Other.pif"}));
  EXPECT_EQ(Names(dir_ + "Data"), std::vector<std::string>{"kept.lnk"});

  EXPECT_TRUE(os().ShellDeleteFile(dir_ + "GROUP.LNK"));
  EXPECT_TRUE(os().ShellDeleteFile(dir_ + "Other.pif"));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"Data", "Other.lnk"}));
}

// Backups make folders with the ones above them, delete their own files
// plainly and remove a folder only once it is empty.
TEST_F(OsContract, FoldersAreMadeAndRemovedEmptyAndFilesDeletedPlainly) {
  const std::string deep = dir_ + "Backup\\20261212-174502\\Data";
  EXPECT_TRUE(os().CreateFolder(deep + "\\"));
  EXPECT_TRUE(os().FolderExists(deep));
  EXPECT_TRUE(os().CreateFolder(deep)) << "already there";
  bench().PutFile(deep + "\\links.dat", "x");
  bench().PutFile(dir_ + "taken", "a file");
  EXPECT_FALSE(os().CreateFolder(dir_ + "taken\\Data"));
  EXPECT_FALSE(os().CreateFolder(dir_ + "taken"));

  EXPECT_FALSE(os().RemoveEmptyFolder(deep)) << "it holds a file";
  EXPECT_FALSE(os().DeletePlainFile(deep)) << "a folder is no file";
  EXPECT_FALSE(os().DeletePlainFile(deep + "\\*.dat"));
  EXPECT_TRUE(os().FileExists(deep + "\\links.dat"));
  EXPECT_TRUE(os().DeletePlainFile(deep + "\\LINKS.DAT"));
  EXPECT_FALSE(os().DeletePlainFile(deep + "\\links.dat")) << "gone already";
  EXPECT_FALSE(os().RemoveEmptyFolder(dir_ + "Backup")) << "it holds a folder";
  EXPECT_TRUE(os().RemoveEmptyFolder(deep));
  EXPECT_TRUE(os().RemoveEmptyFolder(dir_ + "Backup\\20261212-174502"));
  EXPECT_EQ(Names(dir_ + "Backup"), std::vector<std::string>{});
}

TEST_F(OsContract, EnvironmentVariablesGiveTheirValueOrNothing) {
  const std::string name = bench().KeyPrefix() + "Tools";
  EXPECT_EQ(os().EnvironmentVariable(name), std::nullopt);
  bench().PutEnvironment(name, "E:\\Инструменты");
  EXPECT_EQ(os().EnvironmentVariable(name), "E:\\Инструменты");
  EXPECT_EQ(os().EnvironmentVariable(base::AsciiUpper(name)), "E:\\Инструменты") << "names without case";
}

// A restore's set: one member that cannot be written leaves every file as it
// was and nothing beside them.
TEST_F(OsContract, WholeSetsAreAllOrNothing) {
  const std::string a = dir_ + "a.dat", b = dir_ + "b.ini", c = dir_ + "c.lnk", journal = dir_ + "restore~";
  bench().PutFile(a, "old a");
  bench().PutFile(b, "old b");
  bench().SetReadOnly(b, true);
  EXPECT_FALSE(os().WriteFileSetWhole({{a, "new a"}, {b, "new b"}, {c, "new c"}}, journal));
  EXPECT_EQ(bench().Bytes(a), "old a");
  EXPECT_EQ(bench().Bytes(b), "old b");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a.dat", "b.ini"}));
  bench().SetReadOnly(b, false);
  EXPECT_TRUE(os().WriteFileSetWhole({{a, "new a"}, {b, "new b"}, {c, "new c"}}, journal));
  EXPECT_EQ(bench().Bytes(a), "new a");
  EXPECT_EQ(bench().Bytes(b), "new b");
  EXPECT_EQ(bench().Bytes(c), "new c");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a.dat", "b.ini", "c.lnk"}));
}

// The shell's copy puts one file's bytes over another's (or in a new file)
// and leaves the source; patterns are refused either side.
TEST_F(OsContract, ShellCopyFileCopiesOneFileOverAnother) {
  const std::string source = dir_ + "Notepad.lnk";
  const std::string binary("L\0\0\0\x01\x14\x02\0", 8);
  bench().PutFile(source, binary);
  bench().PutFolder(dir_ + "Data");
  bench().PutFile(dir_ + "Data\\Notepad.lnk", "older");
  bench().PutFile(dir_ + "Data\\Other.lnk", "other");

  EXPECT_TRUE(os().ShellCopyFile(source, dir_ + "Data\\Notepad.lnk"));
  EXPECT_EQ(bench().Bytes(dir_ + "Data\\Notepad.lnk"), binary);
  EXPECT_TRUE(os().ShellCopyFile(dir_ + "NOTEPAD.LNK", dir_ + "Data\\Copy.lnk"));
  EXPECT_EQ(bench().Bytes(dir_ + "Data\\Copy.lnk"), binary);
  EXPECT_EQ(bench().Bytes(source), binary);

  struct Refused {
    const char* what;
    std::string from, to;
  } rows[] = {
      {"a missing source", dir_ + "missing.lnk", dir_ + "Data\\Other.lnk"},
      {"a pattern to copy", dir_ + "*.lnk", dir_ + "Data\\Other.lnk"},
      {"a pattern to copy over", source, dir_ + "Data\\*.lnk"},
      {"a pattern of one character", source, dir_ + "Data\\Othe?.lnk"},
  };
  for (const Refused& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(os().ShellCopyFile(row.from, row.to));
  }
  EXPECT_EQ(bench().Bytes(dir_ + "Data\\Other.lnk"), "other");
  EXPECT_EQ(Names(dir_ + "Data"), (std::vector<std::string>{"Copy.lnk", "Notepad.lnk", "Other.lnk"}));

  // The shell replaces a read-only copy too, and makes a missing folder.
  bench().SetReadOnly(dir_ + "Data\\Other.lnk", true);
  EXPECT_TRUE(os().ShellCopyFile(source, dir_ + "Data\\Other.lnk"));
  EXPECT_EQ(bench().Bytes(dir_ + "Data\\Other.lnk"), binary);
  EXPECT_TRUE(os().ShellCopyFile(source, dir_ + "Made\\Notepad.lnk"));
  EXPECT_EQ(bench().Bytes(dir_ + "Made\\Notepad.lnk"), binary);
  // Onto a folder, the file goes into it under its own name.
  bench().PutFolder(dir_ + "Into");
  EXPECT_TRUE(os().ShellCopyFile(source, dir_ + "Into"));
  EXPECT_EQ(bench().Bytes(dir_ + "Into\\Notepad.lnk"), binary);
  EXPECT_TRUE(os().FolderExists(dir_ + "Into"));
  EXPECT_EQ(List(dir_ + "Data"), (std::vector<Listed>{{"Copy.lnk", false, false},
                                                      {"Notepad.lnk", false, false},
                                                      {"Other.lnk", false, false}}));
}

// A listing names each entry once as it was stored, flags folders and
// read-only files, and leaves out "." and ".."; what cannot be listed gives
// nothing.
TEST_F(OsContract, ListFolderNamesEntriesAsStored) {
  bench().PutFile(dir_ + "Mixed Case.TXT", "1");
  bench().PutFile(dir_ + "Группа.lnk", "2");
  bench().PutFile(dir_ + "kept.ini", "3");
  bench().SetReadOnly(dir_ + "kept.ini", true);
  bench().PutFolder(dir_ + "Sub");
  bench().PutFile(dir_ + "Sub\\Deeper.lnk", "4");
  bench().PutFolder(dir_ + "Empty");
  const std::vector<Listed> expected = {
      {"Empty", true, false},
      {"Mixed Case.TXT", false, false},
      {"Sub", true, false},
      {"kept.ini", false, true},
      {"Группа.lnk", false, false},
  };
  const std::string bare = dir_.substr(0, dir_.size() - 1);
  for (const std::string& folder : {dir_, bare}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(List(folder), expected);
  }
  EXPECT_EQ(Names(dir_ + "SUB"), std::vector<std::string>{"Deeper.lnk"});
  EXPECT_EQ(List(dir_ + "Empty"), std::vector<Listed>{});

  for (const std::string& nothing : {dir_ + "Nowhere", dir_ + "Nowhere\\", dir_ + "kept.ini", std::string()}) {
    SCOPED_TRACE(nothing);
    EXPECT_EQ(List(nothing), std::vector<Listed>{});
  }
}

// The registry reads give text or nothing: a key or value that is not there
// is empty. Key names go without case, and a leading backslash names the
// same class key.
TEST_F(OsContract, RegistryReadsGiveTheTextOrNothing) {
  const std::string prefix = bench().KeyPrefix();
  bench().PutClassesRoot(prefix + ".ext", "extfile");
  bench().PutClassesRoot(prefix + "extfile\\DefaultIcon", "C:\\Tools\\tool.exe,3");
  bench().PutCurrentUserString("Software\\" + prefix + "\\Shell Folders", "Recent", "C:\\Recent");

  struct ClassRow {
    std::string subKey, value;
  } classes[] = {
      {prefix + ".ext", "extfile"},
      {"\\" + prefix + ".EXT", "extfile"},
      {"\\" + prefix + "extfile\\DefaultIcon", "C:\\Tools\\tool.exe,3"},
      {prefix + "extfile", ""},
      {prefix + ".missing", ""},
      {"\\" + prefix + "extfile\\Missing", ""},
  };
  for (const ClassRow& row : classes) {
    SCOPED_TRACE(row.subKey);
    EXPECT_EQ(os().ClassesRootDefault(row.subKey), row.value);
  }
  struct UserRow {
    std::string subKey, name, value;
  } users[] = {
      {"Software\\" + prefix + "\\Shell Folders", "Recent", "C:\\Recent"},
      {"SOFTWARE\\" + prefix + "\\shell folders", "RECENT", "C:\\Recent"},
      {"Software\\" + prefix + "\\Shell Folders", "Missing", ""},
      {"Software\\" + prefix + "\\Missing", "Recent", ""},
      {"Software\\" + prefix, "Recent", ""},
  };
  for (const UserRow& row : users) {
    SCOPED_TRACE(row.subKey + " / " + row.name);
    EXPECT_EQ(os().CurrentUserString(row.subKey, row.name), row.value);
  }
}

}  // namespace

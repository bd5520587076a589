// The system services of the Win32 backend against the real system and the
// Wine prefix's own programs, registry and shell.
//
// What this Wine does, where it differs from Windows, is printed where it
// shows and marked in the row it concerns.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/exe_kind.h"
#include "formats/shell_link.h"
#include "framework/atomic_save.h"
#include "framework/win32/handles.h"
#include "framework/win32/icon_pixels.h"
#include "framework/win32/images.h"
#include "framework/win32/win32_platform.h"
#include "main/triggers/full_screen.h"
#include "test_support.h"

namespace {

using test_support::OnWine;
using test_support::WriteBytes;

using win32::Narrow;
using win32::Wide;

// Calls one of the system folder functions into a MAX_PATH buffer and adds a backslash, so names
// can be appended directly. A return of 0 means failure, and one of MAX_PATH or more is the size
// the path would need, so both give an empty string. For example, a 19-character system folder
// path comes back as 20 characters ending in a backslash. Callers test empty() to tell that a
// folder is missing.
std::wstring Folder(UINT (*get)(LPWSTR, UINT)) {
  wchar_t buf[MAX_PATH];
  UINT n = get(buf, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(buf, n) + L"\\" : std::wstring();
}
// The system functions are declared WINAPI, so these adapters give plain functions of the one
// signature that Folder takes through its pointer.
UINT WindowsFolder(LPWSTR b, UINT n) { return GetWindowsDirectoryW(b, n); }
UINT SystemFolder(LPWSTR b, UINT n) { return GetSystemDirectoryW(b, n); }
// GetSystemWow64DirectoryW fails where there is no 32-bit system folder, so Folder then returns an
// empty string.
UINT Wow64Folder(LPWSTR b, UINT n) { return GetSystemWow64DirectoryW(b, n); }

// Any attributes count, for a file or a folder alike; only INVALID_FILE_ATTRIBUTES means missing
// or unreachable.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Returns -1 when the attributes cannot be read, so a file not yet written fails the "> 0" waits
// below. The size joins the two 32-bit halves: high 1 and low 5 give 4294967301.
long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// How many pixels are fully opaque, and how many distinct colours there are.
struct ImageStats {
  // Counts pixels whose top byte, the alpha, is exactly 0xFF.
  int opaque = 0;
  // Counts whole ARGB values, so the same colour at two alphas counts twice.
  size_t colours = 0;
};
// Walks the pixels once, adding each to a set, and takes the set's size as the colour count.
ImageStats StatsOf(const fw::Image& image) {
  ImageStats s;
  std::set<uint32_t> colours;
  for (uint32_t p : image.argb) {
    if ((p >> 24) == 0xFF) ++s.opaque;
    colours.insert(p);
  }
  s.colours = colours.size();
  return s;
}

// Gives eight upper-case hex digits with zero padding, so 0x80208040 gives "80208040"; this keeps
// the ARGB values in traces aligned.
std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(v));
  return buf;
}

// Each test gets a fresh temporary folder, removed in TearDown, plus the system and Windows
// folders with trailing backslashes. SetUp stops the test if the folder cannot be made or if
// notepad is missing, because many tests use notepad as a real program.
class OsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeTempFolder(L"stavlo-os-test-");
    ASSERT_FALSE(folder_.empty());
    system_ = Folder(&SystemFolder);
    windows_ = Folder(&WindowsFolder);
    notepad_ = system_ + L"notepad.exe";
    ASSERT_TRUE(Exists(notepad_)) << Narrow(notepad_);
  }
  void TearDown() override { test_support::RemoveTree(folder_); }

  // Uses EXPECT rather than ASSERT, so a failed write is marked but the path is still returned and
  // the test goes on.
  std::wstring Put(const std::wstring& name, const std::string& bytes) {
    std::wstring path = folder_ + name;
    EXPECT_TRUE(WriteBytes(path, bytes)) << Narrow(path);
    return path;
  }
  // A shortcut to notepad, written by our own codec.
  std::wstring PutLink(const std::wstring& name) {
    // The shortcut's target is notepad's path. If encoding fails, the EXPECT marks it and an empty
    // file is written in its place.
    formats::ShellLinkData link;
    link.target = Narrow(notepad_);
    auto bytes = formats::EncodeShellLink(link);
    EXPECT_TRUE(bytes.has_value());
    return Put(name, bytes.value_or(""));
  }

  // platform is declared before os, so it is built first; os is a reference into it.
  win32::Win32Platform platform{nullptr};
  fw::Os& os = platform.Get().os;
  std::wstring folder_, system_, windows_, notepad_;
};

// These empty subclasses only group the tests under separate suite names; they all share the same
// fixture.
class OsFiles : public OsFixture {};
class OsShell : public OsFixture {};
class OsIcons : public OsFixture {};
class OsClassesRoot : public OsFixture {};
class OsWindows : public OsFixture {};

// Saves replace the file in one step and leave nothing beside; a save that
// cannot happen leaves the old file; moving aside never replaces anything.
TEST_F(OsFiles, SavesReplaceWholeAndMovesAsideNeverReplace) {
  // The file is written with "old" first, so the atomic write must replace an existing file.
  const std::string path = Narrow(Put(L"links.dat", "old"));
  // This is 3 MiB of 'n', read back with a 4 MiB bound, so the whole content must come back.
  const std::string big(3 << 20, 'n');
  EXPECT_TRUE(os.WriteFileAtomic(path, big));
  EXPECT_EQ(os.ReadFile(path, 4 << 20), big);
  // After a successful save, no temporary file may be left beside the target.
  EXPECT_FALSE(os.FileExists(fw::TemporaryFileFor(path)));

  // A read-only target makes the replace fail. Resetting the attribute afterwards lets the moves
  // below and the cleanup act on the file.
  SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(os.WriteFileAtomic(path, "new"));
  SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(os.ReadFile(path, 4 << 20), big);
  EXPECT_FALSE(os.FileExists(fw::TemporaryFileFor(path)));

  // The aside name is free, while the damaged-2 name is already taken by an earlier file.
  const std::string aside = path + ".damaged-1";
  const std::string taken = Narrow(Put(L"links.dat.damaged-2", "earlier"));
  // Moving onto a name that exists must fail and leave that file's content as it was.
  EXPECT_FALSE(os.MoveFileAside(path, taken));
  EXPECT_EQ(os.ReadFile(taken, 100), "earlier");
  EXPECT_TRUE(os.MoveFileAside(path, aside));
  EXPECT_FALSE(os.FileExists(path));
  EXPECT_EQ(os.ReadFile(aside, 4 << 20), big);

  // The real clock is unknown, so only plausible ranges are checked.
  const fw::DateTime now = os.LocalTime();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
}

// A set of files on the real file system: saved together with nothing left
// beside, a read-only one left old while the others are saved; and what a kill
// leaves, finished with the journal, undone without it.
TEST_F(OsFiles, FileSetsAreSavedTogetherAndFinishedOrUndoneAfterAKill) {
  // The two files have different extensions, so the set does not depend on the kind of file.
  const std::string a = Narrow(Put(L"a.dat", "old a")), b = Narrow(Put(L"b.ini", "old b"));
  const std::string journal = Narrow(folder_ + L"set~");
  // An empty result vector means no file of the set failed.
  EXPECT_EQ(os.WriteFileSetAtomic({{a, "new a"}, {b, "new b"}}, journal), std::vector<std::string>{});
  EXPECT_EQ(os.ReadFile(a, 100), "new a");
  EXPECT_EQ(os.ReadFile(b, 100), "new b");
  // After success there is neither a per-file temporary nor the journal.
  for (const std::string& p : {fw::TemporaryFileFor(a), fw::TemporaryFileFor(b), journal})
    EXPECT_FALSE(os.FileExists(p)) << p;

  SetFileAttributesW(Wide(b).c_str(), FILE_ATTRIBUTE_READONLY);
  // With b read-only, the result names only b, yet a is still replaced; the set is not all or
  // nothing for a file that refuses.
  EXPECT_EQ(os.WriteFileSetAtomic({{a, "newer a"}, {b, "newer b"}}, journal), std::vector<std::string>{b});
  SetFileAttributesW(Wide(b).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(os.ReadFile(a, 100), "newer a");
  EXPECT_EQ(os.ReadFile(b, 100), "new b");
  // The failed file's temporary is removed as well.
  EXPECT_FALSE(os.FileExists(fw::TemporaryFileFor(b)));

  // Killed after the journal and one replacement: the other new file is put in place.
  Put(L"b.ini.new~", "last b");
  // The journal is written as an empty file. The two FinishFileSet calls differ only in whether it
  // exists, so its presence alone decides whether leftover new files count.
  Put(L"set~", "");
  // As if killed after the journal and after a was replaced: b's hand-written new file, named as
  // TemporaryFileFor(b), is put in place.
  os.FinishFileSet({a, b}, journal);
  EXPECT_EQ(os.ReadFile(a, 100), "newer a");
  EXPECT_EQ(os.ReadFile(b, 100), "last b");
  // Finishing removes the journal, which is why the next call sees none.
  EXPECT_FALSE(os.FileExists(journal));
  // Killed before the journal: the new files never counted.
  Put(L"a.dat.new~", "half");
  // No journal now, so the leftover new file for a is dropped and a keeps its content.
  os.FinishFileSet({a, b}, journal);
  EXPECT_EQ(os.ReadFile(a, 100), "newer a");
  EXPECT_FALSE(os.FileExists(fw::TemporaryFileFor(a)));
}

TEST_F(OsFiles, ReadFileStartGivesAtMostTheFirstBytes) {
  const std::string path = Narrow(notepad_);
  // Notepad must be over 1000 bytes, so every bound below lies within the file.
  const long long size = FileSize(notepad_);
  ASSERT_GT(size, 1000);
  // A bound above the size reads everything; this full copy is the reference for each prefix.
  auto whole = os.ReadFileStart(path, static_cast<size_t>(size) + 4096);
  ASSERT_TRUE(whole.has_value());
  ASSERT_EQ(static_cast<long long>(whole->size()), size) << "a larger bound reads the whole file";
  EXPECT_EQ(whole->substr(0, 2), "MZ");

  // The bounds include 0, which must give an empty string, and both size - 1 and size exactly;
  // each must equal substr(0, max).
  const size_t bounds[] = {0, 1, 2, 64, 1000, static_cast<size_t>(size) - 1, static_cast<size_t>(size)};
  for (size_t max : bounds) {
    SCOPED_TRACE(max);
    auto start = os.ReadFileStart(path, max);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(*start, whole->substr(0, max));
  }
  // The bound is no allocation: a huge one on a short file is fine.
  std::wstring tiny = Put(L"tiny.bin", "MZ");
  // A bound near SIZE_MAX on a 2-byte file must return the 2 bytes, so the bound cannot be
  // reserved up front.
  EXPECT_EQ(os.ReadFileStart(Narrow(tiny), SIZE_MAX / 2), std::optional<std::string>("MZ"));
  std::wstring empty = Put(L"empty.bin", "");
  // An empty file gives an empty string, not nullopt: reading nothing still counts as success.
  EXPECT_EQ(os.ReadFileStart(Narrow(empty), 10), std::optional<std::string>(""));

  struct Unopenable {
    const char* what;
    std::wstring path;
  } rows[] = {
      {"a folder", system_.substr(0, system_.size() - 1)},
      {"a folder, with its backslash", system_},
      {"our own folder", folder_},
      {"a missing file", folder_ + L"no-such-file.exe"},
      {"in a missing folder", folder_ + L"no-such-folder\\x.exe"},
  };
  // Folders, with or without a trailing backslash, and missing files or folders all give nullopt
  // rather than empty data.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(os.ReadFileStart(Narrow(row.path), 100).has_value()) << Narrow(row.path);
  }
}

TEST_F(OsFiles, ReadFileStartSharesWithWritersButNotWithExclusiveOwners) {
  std::wstring path = Put(L"held.txt", "before");
  struct Holder {
    const char* what;
    DWORD access, share;
    bool readable;
  } rows[] = {
      {"a writer sharing reading and writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"a writer sharing only reading", GENERIC_WRITE, FILE_SHARE_READ, true},
      {"a reader-writer sharing everything", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {"a writer not sharing reading", GENERIC_WRITE, FILE_SHARE_WRITE, false},
      {"an exclusive reader", GENERIC_READ, 0, false},
  };
  // Each row holds the file open with its own access and share mode before ReadFileStart opens it.
  // The writer rows succeed only if ReadFileStart itself shares writing; the exclusive rows fail
  // because of the holder's share mode.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    win32::KernelHandle holder(
        CreateFileW(path.c_str(), row.access, row.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The error code is printed only to show why the holder could not open the file.
    ASSERT_TRUE(holder) << GetLastError();
    auto start = os.ReadFileStart(Narrow(path), 100);
    ASSERT_EQ(start.has_value(), row.readable);
    if (!row.readable) continue;
    EXPECT_EQ(*start, "before");
    // What the writer writes meanwhile is what we read next.
    if (row.access & GENERIC_WRITE) {
      DWORD n = 0;
      SetFilePointer(holder.Get(), 0, nullptr, FILE_END);
      ASSERT_TRUE(WriteFile(holder.Get(), "+", 1, &n, nullptr));
      EXPECT_EQ(os.ReadFileStart(Narrow(path), 100), std::optional<std::string>("before+"));
      SetFilePointer(holder.Get(), 6, nullptr, FILE_BEGIN);
      SetEndOfFile(holder.Get());
    }
  }
}

TEST_F(OsFiles, ExeKindOfTheStartOfRealPrograms) {
  struct Row {
    std::wstring path;
    uint8_t kind;
  };
  std::vector<Row> rows;
  std::vector<std::wstring> folders = {system_};
  // This is empty where there is no 32-bit system folder; the loop below then prints a note
  // instead of adding a row.
  std::wstring wow = Folder(&Wow64Folder);
  for (const wchar_t* name : {L"notepad.exe", L"cmd.exe", L"reg.exe", L"kernel32.dll", L"shell32.dll"}) {
    // 64-bit system files are also expected to be kExeWin32, so the kind does not tell one bitness
    // from the other.
    rows.push_back({system_ + name, formats::kExeWin32});
    // 32-bit programs only where this Wine has them (not in a 64-bit-only one).
    if (!wow.empty() && Exists(wow + name))
      rows.push_back({wow + name, formats::kExeWin32});
    else
      std::printf("[ note ] no 32-bit %ls in %ls\n", name, wow.empty() ? L"(no syswow64)" : wow.c_str());
  }
  rows.push_back({windows_ + L"explorer.exe", formats::kExeWin32});
  rows.push_back({windows_ + L"regedit.exe", formats::kExeWin32});
  // Plain text must give kExeNone, while the two bytes "MZ" alone give kExeDos.
  rows.push_back({Put(L"readme.txt", "Just some text,\r\nnot a program.\r\n"), formats::kExeNone});
  rows.push_back({Put(L"dos.exe", "MZ"), formats::kExeDos});

  for (const auto& row : rows) {
    SCOPED_TRACE(Narrow(row.path));
    ASSERT_TRUE(Exists(row.path));
    // Only the probe size is read, as a real caller would read it, so the kind must come from that
    // prefix alone.
    auto start = os.ReadFileStart(Narrow(row.path), formats::kExeKindProbeBytes);
    ASSERT_TRUE(start.has_value());
    EXPECT_LE(start->size(), formats::kExeKindProbeBytes);
    EXPECT_EQ(formats::ExeKindOfBytes(*start), row.kind);
  }
}

TEST_F(OsShell, DeleteFileRemovesOneFileForGood) {
  SHQUERYRBINFO bin{};
  bin.cbSize = sizeof bin;
  // If the query fails, the bin count is not compared; bin was zeroed, so binItems is then 0 but
  // unused.
  const bool binKnown = SUCCEEDED(SHQueryRecycleBinW(nullptr, &bin));
  const long long binItems = bin.i64NumItems;

  std::wstring path = Put(L"delete-me.tmp", "bytes");
  EXPECT_TRUE(os.ShellDeleteFile(Narrow(path)));
  EXPECT_FALSE(Exists(path));
  if (binKnown) {
    SHQUERYRBINFO after{};
    after.cbSize = sizeof after;
    ASSERT_TRUE(SUCCEEDED(SHQueryRecycleBinW(nullptr, &after)));
    // The count must be the same as before, which shows the file was deleted outright and not
    // moved to the bin.
    EXPECT_EQ(after.i64NumItems, binItems) << "the file went to the Recycle Bin";
  } else {
    std::printf("[ note ] SHQueryRecycleBinW fails here: the Recycle Bin is not checked\n");
  }

  // What the shell must not do for one file: take a pattern or a whole folder.
  std::wstring sub = folder_ + L"sub\\";
  // The sub folder holds two files that the pattern rows would match, so any wrongly widened
  // delete would show on them.
  ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
  std::wstring kept1 = Put(L"sub\\one.txt", "1"), kept2 = Put(L"sub\\two.txt", "2");
  std::wstring locked = Put(L"locked.tmp", "held");
  // The holder is opened with FILE_SHARE_READ only, without delete sharing, so the file cannot be
  // deleted while it is open.
  win32::KernelHandle holder(
      CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);
  struct Refused {
    const char* what;
    std::wstring path;
  } rows[] = {
      {"a missing file", folder_ + L"no-such-file.tmp"},
      {"a folder", sub.substr(0, sub.size() - 1)},
      {"a folder, with its backslash", sub},
      {"a pattern", sub + L"*.txt"},
      {"a one-letter pattern", sub + L"one.tx?"},
      {"nothing", L""},
      {"a file held open without delete sharing", locked},
  };
  // Each row must be refused, including an empty path and names that are wildcards.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(os.ShellDeleteFile(Narrow(row.path)));
  }
  // Nothing that a pattern or the folder would cover is gone, and the held file remains.
  EXPECT_TRUE(Exists(kept1));
  EXPECT_TRUE(Exists(kept2));
  EXPECT_TRUE(Exists(locked));
}

TEST_F(OsShell, TypeNamesTellShortcutsFromText) {
  std::string link = os.ShellTypeName(Narrow(PutLink(L"Notepad.lnk")));
  std::string text = os.ShellTypeName(Narrow(Put(L"notes.txt", "text")));
  std::string exe = os.ShellTypeName(Narrow(notepad_));
  std::string missing = os.ShellTypeName(Narrow(folder_ + L"missing.lnk"));
  // The type names are printed, not compared, because their text depends on the system. The
  // missing shortcut's name is only printed.
  std::printf("[ wine ] type names: .lnk \"%s\", .txt \"%s\", .exe \"%s\", missing .lnk \"%s\"\n", link.c_str(),
              text.c_str(), exe.c_str(), missing.c_str());
  // The only checks are that a shortcut has a name and that it differs from the names for text and
  // for programs.
  EXPECT_FALSE(link.empty());
  EXPECT_NE(link, text);
  EXPECT_NE(link, exe);
}

TEST_F(OsShell, ExecuteRunsTheFileWithItsParameters) {
  // cmd writes a file, so the run shows in the file system.
  std::wstring out = folder_ + L"ran.txt";
  // The output path is quoted so spaces in the temporary folder survive. The run is asynchronous,
  // so the test then pumps for up to 10 s until the file has bytes.
  os.ShellExecuteFile({}, "open", Narrow(system_ + L"cmd.exe"), "/c echo ran with parameters>\"" + Narrow(out) + "\"",
                  SW_HIDE);
  EXPECT_TRUE(test_support::PumpUntil(10000, [&] { return FileSize(out) > 0; })) << "cmd did not run";
  auto text = os.ReadFileStart(Narrow(out), 100);
  ASSERT_TRUE(text.has_value());
  // "ran with parameters" is exactly 19 characters, so the line end that echo writes is left out
  // of the comparison.
  EXPECT_EQ(text->substr(0, 19), "ran with parameters");

  // No parameters and the default verb: a batch file that needs none.
  std::wstring out2 = folder_ + L"ran2.txt";
  // The leading @ keeps the command line itself out of the batch output.
  std::wstring batch = Put(L"run.bat", "@echo ran alone>\"" + Narrow(out2) + "\"\r\n");
  // An empty verb asks for the default action, and an empty parameter string passes nothing.
  os.ShellExecuteFile({}, "", Narrow(batch), "", SW_HIDE);
  EXPECT_TRUE(test_support::PumpUntil(10000, [&] { return FileSize(out2) > 0; })) << "the batch file did not run";
}

TEST_F(OsIcons, ConversionKeepsAlphaMaskAndShrinksLargeIcons) {
  // An icon with an alpha channel: what we make is what comes back.
  fw::Image made;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t p = 0;  // fully transparent
      // There are four bands of four rows: an opaque colour, half alpha, opaque white, and finally
      // left-half opaque black with the right half left fully transparent at 0.
      if (y < 4) p = 0xFFC02010;          // opaque
      else if (y < 8) p = 0x80208040;     // half
      else if (y < 12) p = 0xFFFFFFFF;    // opaque white
      else if (x < 8) p = 0xFF000000;     // opaque black
      made.At(x, y) = p;
    }
  win32::Icon alphaIcon = win32::MakeIcon(made);
  ASSERT_TRUE(alphaIcon);
  auto back = win32::IconPixels(alphaIcon.Get());
  ASSERT_TRUE(back.has_value());
  // The 256 pixels of the 16 by 16 image are compared by index.
  for (int i = 0; i < 256; ++i) {
    uint32_t want = made.argb[i], got = back->argb[i];
    SCOPED_TRACE("pixel " + std::to_string(i) + ": made " + Hex(want) + ", got " + Hex(got));
    int wantA = want >> 24, gotA = got >> 24;
    // Alpha may differ by 2 and each colour byte by 4 after the conversion. Colours are not
    // compared where the alpha is 0.
    EXPECT_NEAR(gotA, wantA, 2);
    if (wantA == 0) continue;
    // Shifts 0, 8 and 16 pick the blue, green and red bytes of an ARGB value.
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 4);
  }

  // An icon without alpha: the mask alone says what shows, the colour is opaque.
  // And one twice the size: drawn shrunk, its halves stay halves.
  for (int size : {16, 32}) {
    SCOPED_TRACE("mask icon of " + std::to_string(size));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = size;
    // A negative height makes the DIB top-down, so row y starts at y * size.
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win32::Bitmap colour(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(colour && bits);
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)  // no alpha; black where the mask shows through, as the mask wants
        px[y * size + x] = y < size / 2 ? 0 : x < size / 2 ? 0x000000FF : 0x00FF8000;
    // Top half transparent (mask 1), bottom half opaque; rows of 16-bit words.
    std::vector<uint8_t> maskBits(static_cast<size_t>(size) * ((size + 15) / 16) * 2, 0);
    const size_t stride = maskBits.size() / size;
    // Mask bits of 1 in the top half make it transparent; the bottom half stays 0 and so is
    // opaque.
    for (int y = 0; y < size / 2; ++y) std::fill_n(maskBits.begin() + y * stride, stride, 0xFF);
    win32::Bitmap mask(CreateBitmap(size, size, 1, 1, maskBits.data()));
    ASSERT_TRUE(mask);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.Get();
    info.hbmMask = mask.Get();
    win32::Icon icon(CreateIconIndirect(&info));
    ASSERT_TRUE(icon);
    auto image = win32::IconPixels(icon.Get());
    ASSERT_TRUE(image.has_value());
    // The result is read as 16 by 16 for both sizes, so the 32-pixel icon must come back shrunk
    // with its halves intact and the alpha set to 0xFF.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t want = y < 8 ? 0 : x < 8 ? 0xFF0000FF : 0xFFFF8000;
        // Comparing hex strings shows both values readably when they differ.
        ASSERT_EQ(Hex(image->At(x, y)), Hex(want)) << "at " << x << "," << y;
      }
  }
  // A null icon handle gives nullopt.
  EXPECT_FALSE(win32::IconPixels(nullptr).has_value());
}

// A slot whose icon has not come yet holds an image all clear: drawn as an
// icon or from an image list (as a tree draws it) it leaves what is under it.
TEST_F(OsIcons, AnImageAllClearDrawsNothing) {
  // A default fw::Image is the all-clear image of a slot whose icon has not yet arrived.
  const fw::Image clear;
  fw::ImageList images;
  images.Add(clear);
  win32::SystemImageList list = win32::MakeSystemImageList(images);
  ASSERT_TRUE(list);
  win32::Icon icon = win32::MakeIcon(clear);
  ASSERT_TRUE(icon);
  // A 16 by 16 top-down DIB is selected into a memory DC, so the drawn pixels can be read straight
  // from bits.
  BITMAPINFO bi = win32::TopDownDib32(16, 16);
  void* bits = nullptr;
  win32::Bitmap target(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  win32::MemoryDc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(target && bits && dc);
  HGDIOBJ old = SelectObject(dc.Get(), target.Get());
  for (const char* how : {"as an icon", "from an image list"}) {
    SCOPED_TRACE(how);
    auto* px = static_cast<uint32_t*>(bits);
    // The target is refilled with white before each draw. Only the RGB bytes are checked
    // afterwards, since drawing may change the alpha byte.
    std::fill_n(px, 256, 0x00FFFFFFu);
    // "as an icon" is the only case starting with 'a'; the other case draws through the image
    // list.
    if (how[0] == 'a')
      DrawIconEx(dc.Get(), 0, 0, icon.Get(), 16, 16, 0, nullptr, DI_NORMAL);
    else
      ImageList_Draw(list.Get(), 0, dc.Get(), 0, 0, ILD_NORMAL);
    // GdiFlush makes batched drawing reach the DIB bits before they are read.
    GdiFlush();
    int changed = 0;
    for (int i = 0; i < 256; ++i) changed += (px[i] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(changed, 0) << "pixels drawn over white";
  }
  // The DC's old bitmap is restored, so the target is not left selected into it.
  SelectObject(dc.Get(), old);
}

TEST_F(OsIcons, ShellSmallIconOfProgramsAndShortcuts) {
  auto exe = os.ShellSmallIcon(Narrow(notepad_), false);
  ASSERT_TRUE(exe.has_value());
  ImageStats s = StatsOf(*exe);
  std::printf("[ wine ] notepad's small icon: %d opaque pixels, %zu colours\n", s.opaque, s.colours);
  // More than 16 opaque pixels and at least 3 colours rule out an empty or single-colour result.
  EXPECT_GT(s.opaque, 16);
  EXPECT_GE(s.colours, 3u);

  std::string link = Narrow(PutLink(L"Notepad.lnk"));
  auto plain = os.ShellSmallIcon(link, false);
  auto overlaid = os.ShellSmallIcon(link, true);
  ASSERT_TRUE(plain.has_value());
  ASSERT_TRUE(overlaid.has_value());
  EXPECT_GT(StatsOf(*plain).opaque, 16);
  // The overlay request must change the image, or the flag had no effect.
  EXPECT_NE(plain->argb, overlaid->argb) << "the overlay was not asked for";
  // The arrow sits in the bottom-left quarter; the top-right one is the
  // program's icon as without the overlay.
  int arrow = 0, keptBase = 0;
  // The arrow counts opaque pixels in the bottom-left quarter (x 0..7, y 8..15). keptBase counts
  // top-right pixels (x 8..15, y 0..7) that equal the plain icon's.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      arrow += (overlaid->At(x, y + 8) >> 24) == 0xFF;
      keptBase += overlaid->At(x + 8, y) == plain->At(x + 8, y);
    }
  // More than 8 of the 64 bottom-left pixels must be opaque for an arrow to count as drawn.
  EXPECT_GT(arrow, 8);
  std::printf("[ wine ] with the link overlay: %d opaque arrow pixels, %d of 64 base pixels kept\n", arrow,
              keptBase);
  // Known gap of this Wine: its overlaid icon is the arrow alone. The base
  // image is in the colour bitmap, but with alpha 0 and mask 1, so the system
  // draws nothing of it.
  if (!OnWine()) {
    EXPECT_EQ(keptBase, 64);
  }

  // A missing file gives no icon rather than some default image.
  EXPECT_FALSE(os.ShellSmallIcon(Narrow(folder_ + L"missing.exe"), false).has_value());
}

TEST_F(OsIcons, ExtractIconImageOfProgramsButNotOfText) {
  auto icon = os.ExtractIconImage(Narrow(notepad_), 0);
  ASSERT_TRUE(icon.has_value());
  ImageStats s = StatsOf(*icon);
  std::printf("[ wine ] notepad's first icon shrunk: %d opaque pixels, %zu colours\n", s.opaque, s.colours);
  EXPECT_GT(s.opaque, 16);
  EXPECT_GE(s.colours, 3u);

  // The index follows the ExtractIcon convention: a negative value names a resource id, not a
  // position.
  struct None {
    const char* what;
    std::wstring file;
    int index;
  } rows[] = {
      {"a text file", Put(L"notes.txt", "no icons here"), 0},
      {"a missing file", folder_ + L"missing.exe", 0},
      {"an index past the last icon", notepad_, 9999},
      {"a resource id that is not there", notepad_, -31999},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(os.ExtractIconImage(Narrow(row.file), row.index).has_value());
  }
}

TEST_F(OsIcons, ConversionsLeaveNoHandlesBehind) {
  const std::string exe = Narrow(notepad_), link = Narrow(PutLink(L"Notepad.lnk"));
  const std::string text = Narrow(Put(L"notes.txt", "text"));
  // Each round calls every conversion once, including the paths that find nothing.
  auto round = [&] {
    os.ShellSmallIcon(exe, false);
    os.ShellSmallIcon(link, true);
    os.ExtractIconImage(exe, 0);
    os.ExtractIconImage(text, 0);
    os.ClassesRootDefault("\\.lnk");
    os.WindowExeName({});
  };
  // The first round stays outside the count, because shell caches made then would otherwise look
  // like leaks.
  round();  // the shell fills its caches once
  const int before = win32::LiveHandles().Total();
  const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  for (int i = 0; i < 30; ++i) round();
  // After 30 more rounds the wrapper handle count must be unchanged, so every call releases what
  // it opens.
  EXPECT_EQ(win32::LiveHandles().Total(), before);
  const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  std::printf("[ wine ] GetGuiResources: GDI %lu -> %lu, USER %lu -> %lu\n", gdiBefore, gdiAfter, userBefore,
              userAfter);
  // Only where the system counts at all (this Wine says 0 throughout).
  if (gdiBefore > 0) {
    // A slack of 2 objects allows for system objects that belong to no single call.
    EXPECT_LE(gdiAfter, gdiBefore + 2);
  }
  if (userBefore > 0) {
    EXPECT_LE(userAfter, userBefore + 2);
  }
}

TEST_F(OsClassesRoot, DefaultValuesAsStoredAndNoKeyMade) {
  std::string txt = os.ClassesRootDefault("\\.txt");
  std::printf("[ wine ] HKCR\\.txt: \"%s\", HKCR\\txtfile: \"%s\", HKCR\\lnkfile: \"%s\"\n", txt.c_str(),
              os.ClassesRootDefault("\\txtfile").c_str(), os.ClassesRootDefault("\\lnkfile").c_str());
  // The prefix's own associations (wine.inf): a class name, not localised.
  EXPECT_EQ(os.ClassesRootDefault("\\.lnk"), "lnkfile");
  EXPECT_EQ(os.ClassesRootDefault(".lnk"), "lnkfile");
  EXPECT_EQ(os.ClassesRootDefault("\\\\.lnk"), "lnkfile");
  // Only non-empty is checked here, since the text of this value depends on the system.
  EXPECT_FALSE(os.ClassesRootDefault("\\lnkfile").empty());

  // Values of our own, under a key we make and remove.
  const std::wstring root = L"StavloOsTest." + std::to_wstring(GetCurrentProcessId());
  struct Value {
    const wchar_t* sub;
    DWORD type;
    std::wstring data;
    bool withZero;  // stored with its terminating zero, as usual
    std::string want;
  };
  // The rows cover these cases: REG_EXPAND_SZ comes back unexpanded, Cyrillic survives the narrow
  // conversion, 2003 characters exceed a small buffer, data without its zero is still read whole,
  // and a DWORD default or a key with only a named value gives an empty string.
  std::vector<Value> rows = {
      {L"Plain", REG_SZ, L"Plain text", true, "Plain text"},
      {L"Expand", REG_EXPAND_SZ, L"%SystemRoot%\\system32\\shell32.dll,3", true, "%SystemRoot%\\system32\\shell32.dll,3"},
      {L"Unicode", REG_SZ, L"Ярлык", true, "Ярлык"},
      {L"Long", REG_SZ, std::wstring(2000, L'x') + L"end", true, std::string(2000, 'x') + "end"},
      {L"Unterminated", REG_SZ, L"no zero", false, "no zero"},
      {L"Number", REG_DWORD, L"", true, ""},
      {L"NoDefault", REG_NONE, L"", true, ""},  // only a named value
  };
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_SUCCESS);
  win32::RegistryKey rootKey(made);
  for (const auto& row : rows) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExW(rootKey.Get(), row.sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    win32::RegistryKey key(sub);
    if (row.type == REG_DWORD) {
      DWORD v = 42;
      RegSetValueExW(key.Get(), nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    } else if (row.type == REG_NONE) {
      // 4 bytes is L"x" with its terminating zero.
      RegSetValueExW(key.Get(), L"Named", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
    } else {
      // The byte count includes the zero only when withZero is set: "no zero" stores 14 bytes,
      // while "Plain text" stores 22.
      DWORD bytes = static_cast<DWORD>((row.data.size() + (row.withZero ? 1 : 0)) * sizeof(wchar_t));
      RegSetValueExW(key.Get(), nullptr, 0, row.type, reinterpret_cast<const BYTE*>(row.data.c_str()), bytes);
    }
  }
  // The count of open registry keys must be the same after all the reads, so each lookup closes
  // whatever it opens.
  const int keysBefore = win32::LiveHandles().registryKeys;
  for (const auto& row : rows) {
    SCOPED_TRACE(Narrow(row.sub));
    EXPECT_EQ(os.ClassesRootDefault("\\" + Narrow(root) + "\\" + Narrow(row.sub)), row.want);
  }
  EXPECT_EQ(win32::LiveHandles().registryKeys, keysBefore);
  // Our handle is closed before the tree is deleted.
  rootKey.Reset();
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, root.c_str()), ERROR_SUCCESS);

  // Reading a key that is not there makes none.
  for (const char* missing : {"\\.stavlo-no-such-extension", "\\StavloNoSuchClass\\DefaultIcon"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(os.ClassesRootDefault(missing), "");
    HKEY probe = nullptr;
    // missing + 1 drops the leading backslash. The key must still be absent after the read, which
    // shows that reading created nothing.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, Wide(missing + 1).c_str(), 0, KEY_READ, &probe),
              ERROR_FILE_NOT_FOUND);
    if (probe) RegCloseKey(probe);
  }
}

// A top-level window of a class of ours that records what is posted to it.
struct Posted {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// The window procedure has no other place to put what it receives, so it records into this global;
// the test clears it before posting.
std::vector<Posted> g_posted;
// WM_APP + 17 lies in the application's private range. Only this message is recorded; all others
// go to DefWindowProcW.
constexpr UINT kTestMessage = WM_APP + 17;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kTestMessage) {
    g_posted.push_back({msg, wParam, lParam});
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

constexpr wchar_t kClass[] = L"StavloOsTestWindow";

HWND MakeWindow(const std::wstring& title) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &RecordingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);  // fails harmlessly when the class is there from an earlier test
  // The window is created without WS_VISIBLE, so it stays hidden until ShowWindow.
  return CreateWindowExW(0, kClass, title.c_str(), WS_OVERLAPPEDWINDOW, 50, 50, 300, 200, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

TEST_F(OsWindows, TitleClassProcessAndMessages) {
  std::wstring title;
  // 40 pieces of "Окно N; " pass 255 characters, and the Cyrillic text tests the conversion to
  // narrow strings.
  for (int i = 0; i < 40; ++i) title += L"Окно " + std::to_wstring(i) + L"; ";
  ASSERT_GT(title.size(), 255u);
  HWND hwnd = MakeWindow(title);
  ASSERT_TRUE(hwnd);
  const fw::WindowRef w(reinterpret_cast<uintptr_t>(hwnd));

  EXPECT_EQ(os.FindWindowByClass(Narrow(kClass)), w);
  EXPECT_FALSE(os.FindWindowByClass("StavloNoSuchWindowClass"));

  for (int max : {0, 1, 2, 10, 255, static_cast<int>(title.size()), static_cast<int>(title.size()) + 1, 4096}) {
    SCOPED_TRACE(max);
    // WindowText returns at most max - 1 characters, as a buffer of max leaves room for the zero:
    // max 10 gives 9 characters, title.size() + 1 or more gives the whole title, and 0 gives "".
    std::wstring want = max <= 0 ? L"" : title.substr(0, static_cast<size_t>(max - 1));
    EXPECT_EQ(os.WindowText(w, max), Narrow(want));
  }

  std::string exe = os.WindowExeName(w);
  std::printf("[ wine ] process snapshot names our window's program \"%s\"\n", exe.c_str());
  std::string lower = exe;
  // The name is lowercased, so the suffix compare ignores case; a folder path may come before it.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(tolower(c)); });
  const std::string suffix = "win32_tests.exe";
  EXPECT_TRUE(lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      << exe;
  // Asked again on every gesture press while the hook waits: the same name,
  // without walking every process again.
  LARGE_INTEGER freq, before, after;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&before);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(os.WindowExeName(w), exe);
  QueryPerformanceCounter(&after);
  // This is the average per call over 100 calls. Under 2 ms shows that repeated names do not walk
  // the process list each time.
  const double eachMs = static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 /
                        static_cast<double>(freq.QuadPart) / 100;
  std::printf("[ wine ] naming it again: %.3f ms\n", eachMs);
  EXPECT_LT(eachMs, 2.0);

  // The window has not been shown yet, so it must report as invisible.
  EXPECT_FALSE(os.IsWindowVisible(w));
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_TRUE(os.IsWindowVisible(w));
  os.SetForegroundWindow(w);
  // Becoming the foreground may need messages, so the test pumps for up to 2 s before checking.
  test_support::PumpUntil(2000, [&] { return os.ForegroundWindow() == w; });
  EXPECT_EQ(os.ForegroundWindow(), w);

  g_posted.clear();
  // The two posts cover a negative lParam, then an all-ones wParam with the largest lParam, so
  // both parameters must carry their full range.
  os.PostToWindow(w, kTestMessage, 7, -3);
  os.PostToWindow(w, kTestMessage, static_cast<uintptr_t>(-1), INTPTR_MAX);
  EXPECT_TRUE(test_support::PumpUntil(2000, [&] { return g_posted.size() >= 2; }));
  // Exactly two messages must arrive, and in the order they were posted.
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[0].wParam, 7u);
  EXPECT_EQ(g_posted[0].lParam, -3);
  EXPECT_EQ(g_posted[1].wParam, static_cast<WPARAM>(-1));
  EXPECT_EQ(g_posted[1].lParam, INTPTR_MAX);

  // After destruction, the old reference must give nothing from every call.
  DestroyWindow(hwnd);
  // A window that is gone: nothing, and not the idle process's entry.
  EXPECT_EQ(os.WindowText(w, 100), "");
  EXPECT_EQ(os.WindowExeName(w), "");
  // A null window reference also gives an empty name.
  EXPECT_EQ(os.WindowExeName({}), "");
  EXPECT_FALSE(os.IsWindowVisible(w));
  EXPECT_FALSE(os.FindWindowByClass(Narrow(kClass)));
}

// The screen at a point as the real system describes it, and the full-screen
// rule over that: a borderless window over the whole monitor counts, the same
// program maximised with its caption does not.
TEST_F(OsWindows, ScreenAtPointTellsABorderlessFullScreenWindowFromAMaximisedOne) {
  const POINT origin{0, 0};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info));
  const RECT m = info.rcMonitor;
  // The probe point is the middle of the primary monitor, where the test window will lie.
  const fw::Point middle{(m.left + m.right) / 2, (m.top + m.bottom) / 2};
  struct Case {
    const char* what;
    DWORD style;
    int show;
    bool fullScreen;
  } cases[] = {
      {"borderless over the monitor", WS_POPUP, SW_SHOW, true},
      {"maximised with its caption", WS_OVERLAPPEDWINDOW, SW_SHOWMAXIMIZED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = MakeWindow(L"Stavlo full-screen test");
    ASSERT_TRUE(hwnd);
    // The style is set after creation. SWP_FRAMECHANGED makes the new frame take effect, and
    // HWND_TOPMOST with the monitor's rectangle puts the window over the whole monitor at that
    // point.
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(c.style));
    SetWindowPos(hwnd, HWND_TOPMOST, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED);
    // The second case is then maximised, which keeps its caption.
    ShowWindow(hwnd, c.show);
    SetForegroundWindow(hwnd);
    test_support::PumpUntil(2000, [&] { return GetForegroundWindow() == hwnd; });

    const fw::Os::ScreenAtPoint screen = os.ScreenAt(middle);
    std::printf("[ wine ] %s: window %d,%d %dx%d style %08x class %s; monitor %d,%d %dx%d; system state %d\n",
                c.what, screen.window.left, screen.window.top, screen.window.width, screen.window.height,
                screen.style, screen.className.c_str(), screen.monitor.left, screen.monitor.top,
                screen.monitor.width, screen.monitor.height, static_cast<int>(screen.state));
    EXPECT_TRUE(screen.hasWindow);
    EXPECT_EQ(screen.className, Narrow(kClass));
    EXPECT_EQ(screen.monitor.left, m.left);
    EXPECT_EQ(screen.monitor.top, m.top);
    EXPECT_EQ(screen.monitor.width, m.right - m.left);
    EXPECT_EQ(screen.monitor.height, m.bottom - m.top);
    EXPECT_EQ(screen.foregroundMonitor.width, m.right - m.left);
    // WS_CAPTION is two bits, so both must be set; that happens only in the overlapped case.
    EXPECT_EQ((screen.style & WS_CAPTION) == WS_CAPTION, c.style == WS_OVERLAPPEDWINDOW);
    // The rule must count only the borderless window, even though both windows cover the monitor.
    EXPECT_EQ(triggers::FullScreenAt(screen), c.fullScreen);
    DestroyWindow(hwnd);
  }
}

}  // namespace

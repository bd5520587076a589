// A thousand links loaded by the real program, their icons asked of the real
// shell on the worker: OK writes the tree file back byte for byte as it was
// saved, whenever the icons come, and nothing is left holding a handle.
#include <windows.h>
#include <objbase.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/text.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/win32/handles.h"
#include "framework/win32/icon_pixels.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/shell_icons.h"
#include "framework/win32/win32_platform.h"
#include "main/main_form.h"
#include "test_support.h"

namespace {

using win32::Narrow;

std::wstring ExeFolder() {
  wchar_t exe[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

formats::TreeNodeData Node(const std::string& text, const std::string& d1, const std::string& d2, int image) {
  formats::TreeNodeData n;
  n.text = *base::Utf8ToCp1251(text);
  n.data1 = d1;
  n.data2 = *base::Utf8ToCp1251(d2);
  n.imageIndex = n.selectedIndex = image;
  n.stateIndex = 1;
  n.checkboxType = 1;
  n.checked = true;
  return n;
}

// The test program's folder as a program folder with settings that keep the
// start-up quiet; the caller removes what it made.
std::wstring QuietProgramFolder() {
  const std::wstring program = ExeFolder();
  CreateDirectoryW((program + L"Data").c_str(), nullptr);
  test_support::WriteBytes(program + L"stavlo.ini", "[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n");
  return program;
}

std::string SystemProgram(const char* name) {
  wchar_t system[MAX_PATH] = L"";
  GetSystemDirectoryW(system, MAX_PATH);
  return Narrow(system) + "\\" + name;
}

std::string WindowsProgram(const char* name) {
  wchar_t windows[MAX_PATH] = L"";
  GetWindowsDirectoryW(windows, MAX_PATH);
  return Narrow(windows) + "\\" + name;
}

TEST(LinkIconsOnTheSystem, ThousandLinksWrittenBackByOkAreByteIdentical) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const std::wstring program = QuietProgramFolder();
  const std::vector<std::string> targets = {SystemProgram("notepad.exe"), WindowsProgram("regedit.exe"),
                                            "C:\\Нет такой папки\\программа.exe"};
  ASSERT_NE(GetFileAttributesW(win32::Wide(targets[0]).c_str()), INVALID_FILE_ATTRIBUTES);

  // Groups of links after a few at the top, a separator now and then; the
  // indexes are those the program has always given: the link's own slot after
  // the 24 built-in images, in tree order, or -1 for a missing target.
  constexpr int kLinks = 1000;
  std::vector<formats::TreeNodeData> roots;
  std::vector<std::wstring> shortcuts;
  int link = 0;
  auto next = [&] {
    const std::string text = "Ссылка " + std::to_string(link);
    const std::string& target = targets[link % targets.size()];
    const bool exists = GetFileAttributesW(win32::Wide(target).c_str()) != INVALID_FILE_ATTRIBUTES;
    const int index = exists ? 24 + link : -1;
    const std::wstring lnk = program + L"Data\\" + win32::Wide(text) + L".lnk";
    // Now and then a damaged shortcut file, or none at all: the link keeps its slot.
    if (link % 97 == 5) {
      test_support::WriteBytes(lnk, std::string("L\0\0\0 damaged", 12));
    } else if (link % 101 != 7) {
      formats::ShellLinkData d;
      d.target = target;
      test_support::WriteBytes(lnk, *formats::EncodeShellLink(d));
    }
    shortcuts.push_back(lnk);
    ++link;
    return Node(text, "ProgLink", target, index);
  };
  while (link < 16) roots.push_back(next());
  for (int group = 0; link < kLinks; ++group) {
    if (group > 0 && group % 5 == 0) roots.push_back(Node("Разделитель", "TheSeparator", "TheSeparator", -1));
    roots.push_back(Node("Группа " + std::to_string(group), "Group", "", 1));
    while (link < kLinks && roots.back().children.size() < 24) roots.back().children.push_back(next());
  }
  const std::string saved = formats::EncodeTree(roots);
  ASSERT_TRUE(test_support::WriteBytes(program + L"Data\\links.dat", saved));

  const int handlesBefore = win32::LiveHandles().Total();
  {
    win32::Win32Platform platform{nullptr};
    TMainForm form(platform.Get());
    EXPECT_TRUE(form.linkIcons.Waiting()) << "the icons come after start-up, not during it";
    // Before the deferred start-up step; OK while icons are still arriving,
    // and some arrive after the rebuild that follows it.
    platform.Get().app.Delay(1000);
    form.OKBtn.Click();
    platform.Get().app.Delay(500);
    EXPECT_EQ(test_support::ReadBytes(program + L"Data\\links.dat"), saved);
    int arrived = 0;
    for (int i = 24; i < form.MenuImages.Count(); ++i)
      arrived += form.MenuImages.Get(i)->argb != fw::Image{}.argb;
    EXPECT_GT(arrived, 0) << "no icon came from the shell";
  }
  // The worker may still be in the shell; what it brings is dropped there.
  Sleep(500);
  EXPECT_EQ(win32::LiveHandles().Total(), handlesBefore);

  for (const std::wstring& lnk : shortcuts) DeleteFileW(lnk.c_str());
  for (const wchar_t* f : {L"Data\\links.dat", L"Data\\folders.dat", L"Data\\comp.dat", L"stavlo.ini"})
    DeleteFileW((program + f).c_str());
  RemoveDirectoryW((program + L"Data").c_str());
  CoUninitialize();
}

// Two shortcuts to programs of the system as the first links, in slots 24 and 25.
std::vector<std::wstring> TwoLinks(const std::wstring& program) {
  const std::vector<std::string> targets = {SystemProgram("notepad.exe"), WindowsProgram("regedit.exe")};
  std::vector<formats::TreeNodeData> roots;
  std::vector<std::wstring> shortcuts;
  for (size_t i = 0; i < targets.size(); ++i) {
    const std::string text = "Помощник " + std::to_string(i);
    shortcuts.push_back(program + L"Data\\" + win32::Wide(text) + L".lnk");
    formats::ShellLinkData d;
    d.target = targets[i];
    EXPECT_TRUE(test_support::WriteBytes(shortcuts.back(), *formats::EncodeShellLink(d)));
    roots.push_back(Node(text, "ProgLink", targets[i], 24 + static_cast<int>(i)));
  }
  EXPECT_TRUE(test_support::WriteBytes(program + L"Data\\links.dat", formats::EncodeTree(roots)));
  return shortcuts;
}

void RemoveLinks(const std::wstring& program, const std::vector<std::wstring>& shortcuts) {
  for (const std::wstring& lnk : shortcuts) DeleteFileW(lnk.c_str());
  for (const wchar_t* f : {L"Data\\links.dat", L"Data\\folders.dat", L"Data\\comp.dat", L"stavlo.ini"})
    DeleteFileW((program + f).c_str());
  RemoveDirectoryW((program + L"Data").c_str());
}

// Processes this one has started that are still running, by id.
std::vector<DWORD> ChildProcesses() {
  win32::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  std::vector<DWORD> children;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
    if (entry.th32ParentProcessID == GetCurrentProcessId() && entry.th32ProcessID != GetCurrentProcessId())
      children.push_back(entry.th32ProcessID);
  return children;
}

int RunningChildren() { return static_cast<int>(ChildProcesses().size()); }

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1] = L"";
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  return std::wstring(temp, n <= MAX_PATH ? n : 0);
}

// The shortcut a helper makes for its warm-up and removes before it says it is up.
std::wstring WarmUpShortcutOf(DWORD helper) {
  return TempFolder() + L"stavlo-icons-" + std::to_wstring(helper) + L".lnk";
}

bool FileThere(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A helper of this process seen in its warm-up, on its shortcut; 0 when none.
DWORD HelperInWarmUp() {
  for (DWORD pid : ChildProcesses())
    if (FileThere(WarmUpShortcutOf(pid))) return pid;
  return 0;
}

// Waits, without running the program's loop, for a helper in its warm-up; 0 when none came in 20 s.
DWORD AwaitHelperInWarmUp() {
  const DWORD start = GetTickCount();
  DWORD helper = 0;
  while (!(helper = HelperInWarmUp()) && GetTickCount() - start < 20000) Sleep(1);
  return helper;
}

// Kills the helper as a crash would and waits for its end. True when it had
// not said it was up: its shortcut is still there.
bool KillInWarmUp(DWORD helper) {
  win32::KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, helper));
  if (!process || !TerminateProcess(process.Get(), 3)) return false;
  WaitForSingleObject(process.Get(), 5000);
  return FileThere(WarmUpShortcutOf(helper));
}

std::vector<std::wstring> LeftWarmUpShortcuts() {
  std::vector<std::wstring> left;
  WIN32_FIND_DATAW found{};
  win32::FindHandle find(FindFirstFileW((TempFolder() + L"stavlo-icons-*.lnk").c_str(), &found));
  if (find) {
    do left.push_back(found.cFileName);
    while (FindNextFileW(find.Get(), &found));
  }
  return left;
}

// Each link's slot (24 on) holds the icon the shell gives its shortcut here,
// arrow and all, in every size.
void ExpectTheShellsIcons(TMainForm& form, const std::vector<std::wstring>& shortcuts) {
  for (size_t i = 0; i < shortcuts.size(); ++i) {
    SCOPED_TRACE(Narrow(shortcuts[i]));
    const fw::Image* got = form.MenuImages.Get(24 + static_cast<int>(i));
    ASSERT_NE(got, nullptr);
    auto expected = win32::ShellSmallIconPixels(shortcuts[i], true);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(got->argb, expected->argb);
    ASSERT_EQ(got->renditions.size(), expected->renditions.size());
    for (size_t k = 0; k < got->renditions.size(); ++k) EXPECT_EQ(got->renditions[k].argb, expected->renditions[k].argb);
  }
}

// The shell's icons come from a helper process, so its image lists (megabytes,
// never freed) are not this one's; the helper ends once they have all come.
// Each icon is the one the shell gives here, arrow and all.
TEST(LinkIconsOnTheSystem, IconsComeFromAHelperThatEndsOnceTheyHaveCome) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const std::wstring program = QuietProgramFolder();
  const std::vector<std::wstring> shortcuts = TwoLinks(program);
  ASSERT_EQ(RunningChildren(), 0);

  {
    win32::Win32Platform platform{nullptr};
    TMainForm form(platform.Get());
    bool helperSeen = false;
    const DWORD start = GetTickCount();
    while (form.linkIcons.Waiting() && GetTickCount() - start < 20000) {
      helperSeen |= RunningChildren() > 0;
      platform.Get().app.Delay(20);
    }
    ASSERT_FALSE(form.linkIcons.Waiting()) << "the icons did not come in 20 s";
    EXPECT_TRUE(helperSeen) << "no helper process was seen asking the shell";
    ExpectTheShellsIcons(form, shortcuts);
    // Ended once nothing is awaited, without waiting for the program's exit.
    const DWORD ended = GetTickCount();
    while (RunningChildren() > 0 && GetTickCount() - ended < 2000) platform.Get().app.Delay(20);
    EXPECT_EQ(RunningChildren(), 0) << "the helper outlived its work";
  }
  RemoveLinks(program, shortcuts);
  CoUninitialize();
}

// A helper that ends in its warm-up (killed here, as a crash would end it) is
// replaced: the icons still come, its shortcut is not left in the temporary
// folder, and nothing of it holds a handle.
TEST(LinkIconsOnTheSystem, IconsStillComeWhenTheHelperIsKilledInItsWarmUp) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const std::wstring program = QuietProgramFolder();
  const std::vector<std::wstring> shortcuts = TwoLinks(program);
  ASSERT_EQ(RunningChildren(), 0);
  const int handlesBefore = win32::LiveHandles().Total();
  {
    win32::Win32Platform platform{nullptr};
    TMainForm form(platform.Get());
    // It starts at a tick of the loop; from then on the loop does not run
    // until it is dead, so the program cannot hear it is up before.
    const DWORD start = GetTickCount();
    while (RunningChildren() == 0 && GetTickCount() - start < 20000) platform.Get().app.Delay(5);
    const DWORD helper = AwaitHelperInWarmUp();
    ASSERT_NE(helper, 0u) << "no helper was seen in its warm-up";
    ASSERT_TRUE(KillInWarmUp(helper)) << "the helper was up before it was killed";
    while (form.linkIcons.Waiting() && GetTickCount() - start < 40000) platform.Get().app.Delay(20);
    ASSERT_FALSE(form.linkIcons.Waiting()) << "the icons did not come in 40 s";
    ExpectTheShellsIcons(form, shortcuts);
    const DWORD ended = GetTickCount();
    while (RunningChildren() > 0 && GetTickCount() - ended < 2000) platform.Get().app.Delay(20);
    EXPECT_EQ(RunningChildren(), 0) << "a helper outlived its work";
    for (const std::wstring& left : LeftWarmUpShortcuts()) ADD_FAILURE() << Narrow(left) << " was left behind";
  }
  Sleep(500);
  EXPECT_EQ(win32::LiveHandles().Total(), handlesBefore);
  RemoveLinks(program, shortcuts);
  CoUninitialize();
}

// A helper that ends before it has said it is up leaves no shortcut once the
// program knows of its end, whether it was killed from outside (then it is
// reported ended, with nothing of it in the shell) or let go by the program.
TEST(LinkIconsOnTheSystem, AHelperEndedInItsWarmUpLeavesNoShortcut) {
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "let go");
    auto worker = win32::StartShellIconWorker();
    ASSERT_NE(worker, nullptr);
    worker->Ask(1, SystemProgram("notepad.exe"), GetTickCount());
    const DWORD helper = AwaitHelperInWarmUp();
    ASSERT_NE(helper, 0u) << "no helper was seen in its warm-up";
    if (killed) {
      ASSERT_TRUE(KillInWarmUp(helper)) << "the helper was up before it was killed";
      const fw::Os::ShellIconWorker::Progress p = worker->Poll(GetTickCount());
      EXPECT_TRUE(p.ended);
      EXPECT_TRUE(p.answers.empty());
      EXPECT_FALSE(p.busy.has_value());
    } else {
      worker.reset();
    }
    EXPECT_FALSE(FileThere(WarmUpShortcutOf(helper))) << "its shortcut was left in the temporary folder";
    worker.reset();
  }
}

// A helper killed once it is up is reported ended, not taken for a question
// stuck in the shell: the asker need not wait out its limit to start another.
TEST(LinkIconsOnTheSystem, AHelperKilledOnceUpIsReportedEnded) {
  auto worker = win32::StartShellIconWorker();
  ASSERT_NE(worker, nullptr);
  worker->Ask(1, SystemProgram("notepad.exe"), GetTickCount());
  bool answered = false;
  const DWORD start = GetTickCount();
  while (!answered && GetTickCount() - start < 20000) {
    Sleep(10);
    answered = !worker->Poll(GetTickCount()).answers.empty();
  }
  ASSERT_TRUE(answered) << "the helper never answered";
  const std::vector<DWORD> helpers = ChildProcesses();
  ASSERT_EQ(helpers.size(), 1u);
  for (uint64_t id = 2; id < 6; ++id) worker->Ask(id, SystemProgram("cmd.exe"), GetTickCount());
  win32::KernelHandle helper(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, helpers[0]));
  ASSERT_TRUE(helper && TerminateProcess(helper.Get(), 3));
  ASSERT_EQ(WaitForSingleObject(helper.Get(), 5000), WAIT_OBJECT_0);
  const fw::Os::ShellIconWorker::Progress p = worker->Poll(GetTickCount());
  EXPECT_TRUE(p.ended);
  for (const fw::Os::ShellIconAnswer& a : p.answers) EXPECT_TRUE(a.icon.has_value()) << "an answer it never gave";
}

// Icons that come while the options window is open show in its links tree
// then, not at the next time the tree is filled.
TEST(LinkIconsOnTheSystem, IconsThatComeWhileTheOptionsWindowIsOpenShowInItsTree) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const std::wstring program = QuietProgramFolder();
  const std::vector<std::wstring> shortcuts = TwoLinks(program);
  {
    win32::Win32Platform platform{nullptr};
    TMainForm form(platform.Get());
    // Open before the first icon, which is asked at a tick of the loop.
    form.ShowOptionsWindow();
    ASSERT_TRUE(form.linkIcons.Waiting());
    HWND tree = win32::WindowOf(form.LinksTree);
    ASSERT_TRUE(tree && IsWindowVisible(tree));
    const DWORD start = GetTickCount();
    while (form.linkIcons.Waiting() && GetTickCount() - start < 20000) platform.Get().app.Delay(20);
    ASSERT_FALSE(form.linkIcons.Waiting()) << "the icons did not come in 20 s";
    platform.Get().app.Delay(100);
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    ASSERT_TRUE(list);
    for (size_t i = 0; i < shortcuts.size(); ++i) {
      SCOPED_TRACE(Narrow(shortcuts[i]));
      const int slot = 24 + static_cast<int>(i);
      const fw::Image* came = form.MenuImages.Get(slot);
      ASSERT_TRUE(came && came->argb != fw::Image{}.argb) << "no icon came from the shell";
      win32::Icon shown(ImageList_GetIcon(list, slot, ILD_NORMAL));
      auto pixels = win32::IconPixels(shown.Get());
      ASSERT_TRUE(pixels.has_value());
      int unlike = 0;
      for (size_t k = 0; k < pixels->argb.size(); ++k) {
        const uint32_t a = pixels->argb[k], b = came->argb[k];
        for (int shift = 0; shift < 32; shift += 8)
          unlike += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4 &&
                    (b >> 24) != 0;
      }
      EXPECT_EQ(unlike, 0) << "the tree does not show the icon that came";
    }
    form.Form.Hide();
  }
  RemoveLinks(program, shortcuts);
  CoUninitialize();
}

}  // namespace

namespace {

// A helper slow to come up (a busy machine) is not a call stuck in the shell:
// the clock of the first question starts when the helper is up, so the asker
// never gives up the links one by one, restarting the helper each time.
TEST(LinkIconsOnTheSystem, NoQuestionIsLateBeforeTheHelperIsUp) {
  auto worker = win32::StartShellIconWorker();
  ASSERT_NE(worker, nullptr);
  const std::string path = SystemProgram("notepad.exe");
  const uint32_t asked = GetTickCount();
  worker->Ask(1, path, asked);
  // Seen from far later than the asker's limit: no helper is up within the
  // microseconds since it was started, so no clock may have run yet.
  const uint32_t later = asked + 10 * LinkIconFetcher::kCallLimitMs;
  fw::Os::ShellIconWorker::Progress p = worker->Poll(later);
  if (p.busy) {
    EXPECT_EQ(p.busySince, later) << "the question was timed from before the helper was up";
  }
  // And the answer still comes, from the helper once it is up.
  std::vector<fw::Os::ShellIconAnswer> answers = p.answers;
  const DWORD start = GetTickCount();
  while (answers.empty() && GetTickCount() - start < 20000) {
    Sleep(20);
    for (auto& a : worker->Poll(GetTickCount()).answers) answers.push_back(std::move(a));
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].id, 1u);
  EXPECT_TRUE(answers[0].icon.has_value());
  // The shortcut the helper came up on is gone again.
  wchar_t temp[MAX_PATH + 1] = L"";
  ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
  WIN32_FIND_DATAW found{};
  win32::FindHandle left(FindFirstFileW((std::wstring(temp) + L"stavlo-icons-*.lnk").c_str(), &found));
  EXPECT_FALSE(left) << Narrow(found.cFileName) << " was left in the temporary folder";
}


// Held, the helper takes no new question after the one it has in the shell,
// and what waits for it is not late; let go, it answers the rest.
TEST(LinkIconsOnTheSystem, AHeldHelperAsksTheShellNothingNewAndIsNeverLate) {
  auto worker = win32::StartShellIconWorker();
  ASSERT_NE(worker, nullptr);
  const std::string paths[] = {SystemProgram("notepad.exe"), SystemProgram("cmd.exe"), SystemProgram("ping.exe"),
                               SystemProgram("xcopy.exe"),   SystemProgram("taskmgr.exe"), SystemProgram("notepad.exe")};
  for (uint64_t id = 0; id < std::size(paths); ++id) worker->Ask(id, paths[id], GetTickCount());
  std::vector<fw::Os::ShellIconAnswer> answers;
  const auto poll = [&] {
    fw::Os::ShellIconWorker::Progress p = worker->Poll(GetTickCount());
    for (auto& a : p.answers) answers.push_back(std::move(a));
    return p;
  };
  const DWORD start = GetTickCount();
  while (answers.empty() && GetTickCount() - start < 20000) {
    Sleep(10);
    poll();
  }
  ASSERT_FALSE(answers.empty()) << "the helper never answered";
  poll();
  worker->Hold(true, GetTickCount());
  const size_t atHold = answers.size();
  // Longer than any call may take, shorter than the helper's own longest hold.
  const DWORD held = GetTickCount();
  while (GetTickCount() - held < 4 * LinkIconFetcher::kCallLimitMs) {
    Sleep(10);
    EXPECT_FALSE(poll().busy) << "a question waiting for the hold was timed";
  }
  // The call in the shell at the hold finishes, and one may have ended unread as it came.
  EXPECT_LE(answers.size(), atHold + 2) << "the helper went on asking the shell while held";
  ASSERT_LT(answers.size(), std::size(paths));
  const uint32_t released = GetTickCount();
  worker->Hold(false, released);
  fw::Os::ShellIconWorker::Progress p = worker->Poll(released);
  for (auto& a : p.answers) answers.push_back(std::move(a));
  if (p.busy) {
    EXPECT_EQ(p.busySince, released) << "the clock ran while held";
  }
  while (answers.size() < std::size(paths) && GetTickCount() - released < 20000) {
    Sleep(10);
    poll();
  }
  ASSERT_EQ(answers.size(), std::size(paths));
  for (uint64_t id = 0; id < std::size(paths); ++id) {
    EXPECT_EQ(answers[id].id, id);
    EXPECT_TRUE(answers[id].icon.has_value()) << paths[id];
  }
}
}  // namespace

// Start-up of the real program with 0 and with 1,000 links, a menu rebuild,
// one real pop-up of the launch menu, and the options window (show, pages,
// OK) with 20 and with 1,000 links, timed under the system.
//
// Without arguments: makes two program folders under %TEMP%, a copy of this
// program in each, runs the copies (which time themselves) and prints what
// they found. With "--measure RESULTFILE": the timed run, in its own folder.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_links.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"
#include "main/main_form.h"
#include "main/store/link_nodes.h"
#include "test_support.h"

namespace {

using test_support::ReadBytes;
using test_support::WriteBytes;
using win32::Narrow;
using win32::Wide;

constexpr int kLinks = 1000;
constexpr int kFewLinks = 20;
constexpr int kRounds = 3;         // program runs per folder
constexpr int kRebuildRepeats = 10;

double Now() {
  static const double perSecond = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / perSecond * 1000.0;  // ms
}

std::wstring ThisProgram() {
  std::wstring buf(32768, L'\0');
  buf.resize(GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size())));
  return buf;
}

// ---- the timed run

// The pop-up's moments, seen from hooks on this thread.
struct PopupTimes {
  double windowCreated = 0;  // the menu window (class #32768) is being created
  double enterIdle = 0;      // first WM_ENTERIDLE: shown, painted, waiting for the user
  UINT_PTR closeTimer = 0, safetyTimer = 0;
} popupTimes;

void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EndMenu();
}

LRESULT CALLBACK SeeEnterIdle(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (msg->message == WM_ENTERIDLE && msg->wParam == MSGF_MENU && popupTimes.enterIdle == 0) {
      popupTimes.enterIdle = Now();
      popupTimes.closeTimer = SetTimer(nullptr, 0, 10, &EndMenuSoon);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK SeeMenuWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && popupTimes.windowCreated == 0) {
    wchar_t cls[16] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), cls, 16);
    if (std::wstring(cls) == L"#32768") popupTimes.windowCreated = Now();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int Report(const std::map<std::string, double>& r, const std::wstring& resultFile) {
  std::string out;
  for (const auto& [key, value] : r) out += key + "=" + std::to_string(value) + "\n";
  return WriteBytes(resultFile, out) ? 0 : 1;
}

// A crash in the timed run is told with where it happened, rather than
// left to the system's debugger, which waits for someone.
LONG WINAPI TellCrash(EXCEPTION_POINTERS* e) {
  std::fprintf(stderr, "the timed run crashed: exception %08lx at", e->ExceptionRecord->ExceptionCode);
  void* frames[32];
  const USHORT n = RtlCaptureStackBackTrace(0, 32, frames, nullptr);
  const auto self = reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
  std::fprintf(stderr, " %p (exe+%#llx); stack, exe offsets:", e->ExceptionRecord->ExceptionAddress,
               static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(e->ExceptionRecord->ExceptionAddress) - self));
  for (USHORT i = 0; i < n; ++i) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(frames[i]), &module);
    if (reinterpret_cast<uintptr_t>(module) == self)
      std::fprintf(stderr, " %#llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[i]) - self));
  }
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Handles what is queued, paints included: the user sees the result then.
void HandleQueued() {
  for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The options window as a user meets it: shown from the tray, every page
// chosen in its tree in turn, then OK (which saves and hides it).
// Every heap of the process walked: what its blocks hold and what it keeps
// committed. A gap between them is memory freed inside the heap but not given back.
void HeapFigures(std::map<std::string, double>& r) {
  std::vector<HANDLE> heaps(64);
  const DWORD n = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  double busy = 0, committed = 0;
  for (DWORD i = 0; i < n && i < heaps.size(); ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY e{};
    while (HeapWalk(heaps[i], &e)) {
      if (e.wFlags & PROCESS_HEAP_REGION) committed += e.Region.dwCommittedSize;
      else if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += e.cbData + e.cbOverhead;
    }
    HeapUnlock(heaps[i]);
  }
  r["heap_busy_kb"] = busy / 1024;
  r["heap_committed_kb"] = committed / 1024;
}

// Handles the program's messages for a while, as it idles: the icons come
// in meanwhile.
void IdleFor(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  for (DWORD now = GetTickCount(); static_cast<int>(until - now) > 0; now = GetTickCount()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
    for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void OptionsWindowFigures(TMainForm& form, std::map<std::string, double>& r) {
  double t = Now();
  form.ShowOptionsWindow();
  r["options_show_call_ms"] = Now() - t;
  HandleQueued();
  r["options_show_ms"] = Now() - t;
  const int pages = form.OptionsTree.Items().Count();
  t = Now();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < pages; ++i) {
      const double p = Now();
      form.OptionsTree.ClickFromUser(&form.OptionsTree.Items().Item(i));
      HandleQueued();
      r["options_page_" + std::to_string(i) + "_ms"] += (Now() - p) / 2;
    }
  }
  r["options_page_ms"] = (Now() - t) / (2 * pages);
  form.OptionsTree.ClickFromUser(&form.OptionsTree.Items().Item(0));
  HandleQueued();
  t = Now();
  form.OKBtn.Click();
  HandleQueued();
  r["options_ok_ms"] = Now() - t;
}

int Measure(const std::wstring& resultFile) {
  SetUnhandledExceptionFilter(&TellCrash);
  std::map<std::string, double> r;
  double t = Now();
  win32::Win32Platform platform(nullptr);
  r["platform_ms"] = Now() - t;

  t = Now();
  TMainForm form(platform.Get());
  r["startup_ms"] = Now() - t;

  // What start-up left in the queue; the real program's loop handles it
  // before any menu can open.
  t = Now();
  int pending = 0;
  for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++pending) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  r["pending_ms"] = Now() - t;
  r["pending_messages"] = pending;

  auto linkNodes = [&] {  // valid until the tree is loaded again
    std::vector<fw::TreeNode*> out;
    for (fw::TreeNode* n : form.LinksTree.Items().Flat())
      if (IsLinkNode(*n)) out.push_back(n);
    return out;
  };
  r["links"] = static_cast<double>(linkNodes().size());
  if (r["links"] == 0) return Report(r, resultFile);
  // The options window as a user meets it, with the links' icons all in: at
  // 20 links they are in at once, at a thousand they come for some seconds
  // and each one that arrives is put into the open window's lists.
  const DWORD iconsFrom = GetTickCount();
  while (form.linkIcons.Waiting() && GetTickCount() - iconsFrom < 60000) IdleFor(200);
  r["icons_in_ms"] = GetTickCount() - iconsFrom;
  IdleFor(500);
  OptionsWindowFigures(form, r);
  HeapFigures(r);

  t = Now();
  form.RebuildMenu();
  r["rebuild_first_ms"] = Now() - t;
  t = Now();
  for (int i = 0; i < kRebuildRepeats; ++i) form.RebuildMenu();
  r["rebuild_ms"] = (Now() - t) / kRebuildRepeats;
  r["menu_top_items"] = form.ProgMenu.Items.Count();

  HHOOK idleHook = SetWindowsHookExW(WH_CALLWNDPROC, &SeeEnterIdle, nullptr, GetCurrentThreadId());
  HHOOK cbtHook = SetWindowsHookExW(WH_CBT, &SeeMenuWindow, nullptr, GetCurrentThreadId());
  // Ends the menu should WM_ENTERIDLE never come.
  popupTimes.safetyTimer = SetTimer(nullptr, 0, 20000, &EndMenuSoon);
  t = Now();
  form.ProgMenu.Popup({100, 100});
  const double closed = Now();
  KillTimer(nullptr, popupTimes.safetyTimer);
  if (popupTimes.closeTimer) KillTimer(nullptr, popupTimes.closeTimer);
  UnhookWindowsHookEx(idleHook);
  UnhookWindowsHookEx(cbtHook);
  if (popupTimes.windowCreated) r["popup_window_ms"] = popupTimes.windowCreated - t;
  if (popupTimes.enterIdle) r["popup_idle_ms"] = popupTimes.enterIdle - t;
  r["popup_total_ms"] = closed - t;

  // Loading again into the built-in images: the links' own cost in a warm process.
  form.MenuImages.Truncate(kBuiltinImageCount);
  t = Now();
  form.LoadLinks();
  r["loadlinks_again_ms"] = Now() - t;

  // The system calls LoadLinks makes for each link, one kind at a time.
  fw::Os& os = platform.Get().os;
  const std::vector<fw::TreeNode*> nodes = linkNodes();
  auto each = [&](const char* key, auto&& call) {
    const double start = Now();
    for (fw::TreeNode* n : nodes) call(*form.folder.ShortcutOf(n->Text), n->Data2);
    r[key] = (Now() - start) / static_cast<double>(nodes.size()) * 1000.0;  // us per link
  };
  each("each_lnk_exists_us", [&](const std::string& lnk, const std::string&) { os.FileExists(lnk); });
  each("each_lnk_read_us", [&](const std::string& lnk, const std::string&) { form.SLink.SetShortcutFile(lnk); });
  each("each_lnk_typename_us", [&](const std::string& lnk, const std::string&) { os.ShellTypeName(lnk); });
  each("each_lnk_icon_us", [&](const std::string& lnk, const std::string&) { os.ShellSmallIcon(lnk, true); });
  each("each_target_exists_us", [&](const std::string&, const std::string& target) { os.FileExists(target); });
  each("each_target_kind_us", [&](const std::string&, const std::string& target) { form.ExeKind(target); });
  t = Now();
  form.LinksTree.NodesChanged();
  r["tree_refill_ms"] = Now() - t;
  return Report(r, resultFile);
}


// ---- the driver

struct ProgramFolder {
  std::wstring dir;  // with a trailing backslash
  std::wstring exe;
};

bool MakeProgramFolder(const std::wstring& dir, const bench::LinksFile& file, ProgramFolder& out) {
  out.dir = dir;
  out.exe = dir + L"stavlo_wine_bench.exe";
  if (!CreateDirectoryW(dir.c_str(), nullptr) || !CreateDirectoryW((dir + L"Data").c_str(), nullptr)) return false;
  if (!CopyFileW(ThisProgram().c_str(), out.exe.c_str(), TRUE)) return false;
  if (!WriteBytes(dir + L"stavlo.ini", "[View]\r\nWhatsNew=No\r\nLogo=No\r\n")) return false;
  if (!WriteBytes(dir + L"Data\\links.dat", formats::EncodeTree(file.roots))) return false;
  for (const bench::Link& link : file.links) {
    formats::ShellLinkData lnk;
    lnk.target = link.target;
    lnk.workingDirectory = link.target.substr(0, link.target.rfind('\\'));
    auto bytes = formats::EncodeShellLink(lnk);
    if (!bytes || !WriteBytes(dir + L"Data\\" + Wide(link.caption) + L".lnk", *bytes)) return false;
  }
  return true;
}

// Runs the folder's copy and reads what it measured; empty on failure.
std::map<std::string, double> RunTimed(const ProgramFolder& folder) {
  const std::wstring results = folder.dir + L"results.txt";
  DeleteFileW(results.c_str());
  std::wstring command = L"\"" + folder.exe + L"\" --measure \"" + results + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(folder.exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.dir.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start %s (error %lu)\n", Narrow(folder.exe).c_str(), GetLastError());
    return {};
  }
  win32::KernelHandle process(pi.hProcess), thread(pi.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(process.Get(), 300000) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 1);
    std::fprintf(stderr, "the timed run did not finish in 5 minutes\n");
    return {};
  }
  GetExitCodeProcess(process.Get(), &code);
  std::map<std::string, double> r;
  std::string text = ReadBytes(results);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (size_t eq = line.find('='); eq != std::string::npos) r[line.substr(0, eq)] = std::atof(line.c_str() + eq + 1);
    at = end + 1;
  }
  if (code != 0 || r.empty()) {
    std::fprintf(stderr, "the timed run failed (exit code %lu)\n", code);
    return {};
  }
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void RemoveTree(const std::wstring& dir) {
  std::wstring from = dir;
  if (!from.empty() && from.back() == L'\\') from.pop_back();
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

std::string Ms(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

int Drive() {
  wchar_t temp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, temp)) return 1;
  // A fresh prefix may not have made its temporary folder yet.
  CreateDirectoryW(temp, nullptr);
  std::wstring base;
  for (int n = 1; n < 1000 && base.empty(); ++n) {
    std::wstring dir = std::wstring(temp) + L"stavlo-bench-" + std::to_wstring(n) + L"\\";
    if (CreateDirectoryW(dir.c_str(), nullptr)) base = dir;
  }
  if (base.empty()) {
    std::fprintf(stderr, "cannot make a folder under %s\n", Narrow(temp).c_str());
    return 1;
  }

  // Targets: programs of the system and documents of our own.
  wchar_t sys[MAX_PATH], win[MAX_PATH];
  GetSystemDirectoryW(sys, MAX_PATH);
  GetWindowsDirectoryW(win, MAX_PATH);
  const std::string programs[] = {Narrow(sys) + "\\notepad.exe", Narrow(sys) + "\\winecfg.exe",
                                  Narrow(win) + "\\regedit.exe"};
  const std::wstring docs = base + L"Документы\\";
  CreateDirectoryW(docs.c_str(), nullptr);
  std::vector<std::string> targets;
  for (int i = 0; i < 20; ++i) {
    const std::wstring doc = docs + L"Отчёт за квартал " + std::to_wstring(i + 1) + L".txt";
    WriteBytes(doc, bench::Cp1251("Отчёт\r\n"));
    targets.push_back(programs[i % 3]);
    targets.push_back(Narrow(doc));
  }

  int status = 1;
  ProgramFolder empty, few, full;
  const bench::LinksFile none = bench::MakeLinks(0, 0, targets);
  const bench::LinksFile twenty = bench::MakeLinks(kFewLinks, SIZE_MAX, targets);
  const bench::LinksFile links = bench::MakeLinks(kLinks, SIZE_MAX, targets);
  if (!MakeProgramFolder(base + L"links-0\\", none, empty) || !MakeProgramFolder(base + L"links-20\\", twenty, few) ||
      !MakeProgramFolder(base + L"links-1000\\", links, full)) {
    std::fprintf(stderr, "cannot make the program folders under %s\n", Narrow(base).c_str());
  } else {
    std::map<std::string, std::vector<double>> r0, r20, r1;
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
      for (auto [folder, into] : {std::pair{&empty, &r0}, std::pair{&few, &r20}, std::pair{&full, &r1}}) {
        auto r = RunTimed(*folder);
        ok = ok && !r.empty();
        for (const auto& [key, value] : r) (*into)[key].push_back(value);
      }
    }
    if (ok && r1["links"].at(0) == kLinks && r0["links"].at(0) == 0) {
      auto row = [](const char* what, const std::vector<double>& v, const char* unit = "ms") {
        std::string runs;
        for (double x : v) runs += " " + Ms(x);
        std::printf("  %-46s %9s %s   (runs:%s)\n", what, Ms(Median(v)).c_str(), unit, runs.c_str());
      };
      std::printf("stavlo_wine_bench: %d links in %zu nodes; medians of %d runs, one process per run\n", kLinks,
                  links.nodes, kRounds);
      row("Win32Platform constructor", r1["platform_ms"]);
      row("TMainForm constructor, 0 links", r0["startup_ms"]);
      row("TMainForm constructor, 1000 links", r1["startup_ms"]);
      const double perLink = (Median(r1["startup_ms"]) - Median(r0["startup_ms"])) / kLinks;
      std::printf("  %-46s %9s us\n", "  difference per link", Ms(perLink * 1000).c_str());
      row("messages left by start-up, handled", r1["pending_ms"]);
      row("RebuildMenu, first", r1["rebuild_first_ms"]);
      row("RebuildMenu, mean of the next 10", r1["rebuild_ms"]);
      if (!r1["popup_idle_ms"].empty()) {
        row("Popup: call to menu window created", r1["popup_window_ms"]);
        row("Popup: call to first WM_ENTERIDLE", r1["popup_idle_ms"]);
      } else {
        std::printf("  no WM_ENTERIDLE came; the menu was ended by the 20 s timer\n");
      }
      row("Popup: call to return (ended 10 ms after idle)", r1["popup_total_ms"]);
      row("LoadLinks again in the same process", r1["loadlinks_again_ms"]);
      std::printf("  LoadLinks' calls, each timed alone over the 1000 links:\n");
      row("  FileExists(shortcut)", r1["each_lnk_exists_us"], "us/link");
      row("  ShellLink::SetShortcutFile (read, decode)", r1["each_lnk_read_us"], "us/link");
      row("  Os::ShellTypeName(shortcut)", r1["each_lnk_typename_us"], "us/link");
      row("  Os::ShellSmallIcon(shortcut, overlay)", r1["each_lnk_icon_us"], "us/link");
      row("  FileExists(target)", r1["each_target_exists_us"], "us/link");
      row("  TMainForm::ExeKind(target)", r1["each_target_kind_us"], "us/link");
      row("  LinksTree.NodesChanged (tree control refill)", r1["tree_refill_ms"]);
      std::printf("  the options window once the icons are in (%s ms after start-up at %d links), %d links | %d "
                  "links | ratio:\n",
                  Ms(Median(r1["icons_in_ms"])).c_str(), kLinks, kFewLinks, kLinks);
      for (auto [key, what] : {std::pair{"options_show_call_ms", "show it: the call"}, std::pair{"options_show_ms", "show it, painted"},
                               std::pair{"options_page_ms", "choose a page"},
                               std::pair{"options_ok_ms", "OK"}}) {
        const double few = Median(r20[key]), many = Median(r1[key]);
        std::string runs;
        for (const auto* v : {&r20[key], &r1[key]}) {
          runs += runs.empty() ? "" : " |";
          for (double x : *v) runs += " " + Ms(x);
        }
        std::printf("    %-44s %9s ms %9s ms %6.2fx   (runs:%s)\n", what, Ms(few).c_str(), Ms(many).c_str(),
                    few > 0 ? many / few : 0.0, runs.c_str());
      }
      for (int i = 0; r1.count("options_page_" + std::to_string(i) + "_ms"); ++i) {
        const std::string key = "options_page_" + std::to_string(i) + "_ms";
        std::printf("      page %d %37s %9s ms %9s ms\n", i + 1, "", Ms(Median(r20[key])).c_str(),
                    Ms(Median(r1[key])).c_str());
      }
      std::printf("  heaps once the options window was used, %d links | %d links:\n", kFewLinks, kLinks);
      for (auto [key, what] : {std::pair{"heap_busy_kb", "in blocks"}, std::pair{"heap_committed_kb", "committed"}})
        std::printf("    %-44s %9s kB %9s kB\n", what, Ms(Median(r20[key])).c_str(), Ms(Median(r1[key])).c_str());
      std::printf("  top-level menu items: %d; start-up left %d messages\n",
                  static_cast<int>(r1["menu_top_items"].at(0)), static_cast<int>(r1["pending_messages"].at(0)));
      status = 0;
    } else if (ok) {
      std::fprintf(stderr, "the program loaded %g and %g links, not 0 and %d\n", r0["links"].at(0),
                   r1["links"].at(0), kLinks);
    }
  }
  RemoveTree(base);
  return status;
}

}  // namespace

int main() {
  // The program's icon worker starts this program again as its icon helper.
  if (win32::IsShellIconServer()) return win32::RunShellIconServer();
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const bool measure = argv && argc == 3 && std::wstring(argv[1]) == L"--measure";
  const std::wstring resultFile = measure ? argv[2] : L"";
  LocalFree(argv);
  return measure ? Measure(resultFile) : Drive();
}

// Watches another program from outside, as a user would: when its tray icon
// appears, when a middle click first opens its menu, how long each later click
// takes to show the menu, and its memory when idle. Prints one "name value"
// line a figure; times in milliseconds. Asserts nothing.
//
//   ratio_observer tray <exe> [args]
//   ratio_observer menu <clicks> <exe> [args]
//   ratio_observer memory <ms> <exe> [args]    (what it has committed after ms)
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <cwchar>
#include <set>
#include <string>

namespace {

double Now() {
  static const double perMs = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / perMs;
}

// The shell keeps one tool of a tooltip window for each notification-area
// icon it shows (and a window per icon where it has no taskbar): together
// they change when an icon is added.
BOOL CALLBACK CollectTrayChild(HWND w, LPARAM p) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  // Taskbar buttons are the program windows' own; icons are the rest.
  if (_wcsicmp(cls, L"Button") != 0) reinterpret_cast<std::set<HWND>*>(p)->insert(w);
  return TRUE;
}

BOOL CALLBACK CountTooltipTools(HWND w, LPARAM p) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (_wcsicmp(cls, L"tooltips_class32") == 0)
    *reinterpret_cast<LRESULT*>(p) += SendMessageW(w, TTM_GETTOOLCOUNT, 0, 0);
  return TRUE;
}

std::set<HWND> TrayChildren() {
  std::set<HWND> out;
  if (HWND bar = FindWindowW(L"Shell_TrayWnd", nullptr)) EnumChildWindows(bar, &CollectTrayChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

LRESULT TrayTools() {
  LRESULT n = 0;
  EnumWindows(&CountTooltipTools, reinterpret_cast<LPARAM>(&n));
  return n;
}

struct Found {
  DWORD pid;
  HWND menu;
};

BOOL CALLBACK FindMenuOf(HWND w, LPARAM p) {
  auto* f = reinterpret_cast<Found*>(p);
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == f->pid && wcscmp(cls, L"#32768") == 0 && IsWindowVisible(w)) {
    f->menu = w;
    return FALSE;
  }
  return TRUE;
}

HWND OpenMenuOf(DWORD pid) {
  Found f{pid, nullptr};
  EnumWindows(&FindMenuOf, reinterpret_cast<LPARAM>(&f));
  return f.menu;
}

void Middle(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

PROCESS_INFORMATION Start(int argc, wchar_t** argv, int first) {
  std::wstring line;
  for (int i = first; i < argc; ++i) line += (i > first ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring folder = argv[first];
  folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
  if (!CreateProcessW(argv[first], line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start (error %lu)\n", GetLastError());
    ExitProcess(2);
  }
  return pi;
}

BOOL CALLBACK CloseWindowOf(HWND w, LPARAM p) {
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  // The session's end closes the program without a question.
  if (owner == static_cast<DWORD>(p)) {
    PostMessageW(w, WM_QUERYENDSESSION, 0, 0);
    PostMessageW(w, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

void Stop(const PROCESS_INFORMATION& pi) {
  EnumWindows(&CloseWindowOf, static_cast<LPARAM>(pi.dwProcessId));
  if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

bool CloseMenu(DWORD pid) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (HWND menu = OpenMenuOf(pid)) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    for (int i = 0; i < 100; ++i) {
      if (!OpenMenuOf(pid)) return true;
      Sleep(10);
    }
  }
  return false;
}

// Waits for the menu after a release; -1 when none came within the time.
double MenuAfterRelease(DWORD pid, double released, double limitMs) {
  while (Now() - released < limitMs) {
    if (OpenMenuOf(pid)) return Now() - released;
    Sleep(0);
  }
  return -1;
}

// What the process has committed, by kind: private (heaps, stacks, the
// program's own allocations), images (its modules, by module) and mapped views.
void MemoryMap(HANDLE process) {
  SIZE_T privateBytes = 0, imageBytes = 0, mappedBytes = 0, largestPrivate = 0;
  std::map<std::wstring, SIZE_T> modules;
  std::map<void*, SIZE_T> privateBlocks;
  MEMORY_BASIC_INFORMATION mbi{};
  for (char* at = nullptr; VirtualQueryEx(process, at, &mbi, sizeof mbi) == sizeof mbi;
       at = static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize) {
    if (mbi.State == MEM_COMMIT) {
      if (mbi.Type == MEM_PRIVATE) {
        privateBytes += mbi.RegionSize;
        privateBlocks[mbi.AllocationBase] += mbi.RegionSize;
      } else if (mbi.Type == MEM_IMAGE) {
        imageBytes += mbi.RegionSize;
        wchar_t name[MAX_PATH] = L"?";
        GetModuleFileNameExW(process, static_cast<HMODULE>(mbi.AllocationBase), name, MAX_PATH);
        std::wstring n = name;
        modules[n.substr(n.find_last_of(L"\\/") + 1)] += mbi.RegionSize;
      } else {
        mappedBytes += mbi.RegionSize;
      }
    }
    if (static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize < at) break;
  }
  for (auto& [base, size] : privateBlocks) largestPrivate = std::max(largestPrivate, size);
  std::printf("commit_private_kb %lu\ncommit_image_kb %lu\ncommit_mapped_kb %lu\n",
              static_cast<unsigned long>(privateBytes / 1024), static_cast<unsigned long>(imageBytes / 1024),
              static_cast<unsigned long>(mappedBytes / 1024));
  std::printf("# private blocks %zu, largest %lu kB\n", privateBlocks.size(),
              static_cast<unsigned long>(largestPrivate / 1024));
  std::multimap<SIZE_T, std::wstring, std::greater<SIZE_T>> bySize;
  for (auto& [name, size] : modules) bySize.emplace(size, name);
  int shown = 0;
  for (auto& [size, name] : bySize) {
    if (shown++ == 12) break;
    std::printf("# image %ls %lu kB\n", name.c_str(), static_cast<unsigned long>(size / 1024));
  }
  // Where each large private block is, and how it begins: a heap shows its
  // signature, a thread stack its guard page, a bitmap its pixels.
  for (auto& [base, size] : privateBlocks) {
    if (size < 128 * 1024) continue;
    unsigned char head[32]{};
    SIZE_T got = 0;
    ReadProcessMemory(process, base, head, sizeof head, &got);
    std::printf("# block %p %lu kB:", base, static_cast<unsigned long>(size / 1024));
    for (SIZE_T i = 0; i < got; ++i) std::printf(" %02x", head[i]);
    std::printf("\n");
  }
  std::map<SIZE_T, int, std::greater<SIZE_T>> blockSizes;
  for (auto& [base, size] : privateBlocks) ++blockSizes[size];
  shown = 0;
  for (auto& [size, count] : blockSizes) {
    if (shown++ == 8) break;
    std::printf("# private %d block(s) of %lu kB\n", count, static_cast<unsigned long>(size / 1024));
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && wcscmp(argv[1], L"tray") == 0) {
    const std::set<HWND> before = TrayChildren();
    const LRESULT toolsBefore = TrayTools();
    const double started = Now();
    PROCESS_INFORMATION pi = Start(argc, argv, 2);
    double at = -1;
    while (Now() - started < 30000) {
      bool added = TrayTools() > toolsBefore;
      for (HWND w : TrayChildren()) added |= !before.count(w);
      if (added) {
        at = Now() - started;
        break;
      }
      Sleep(1);
    }
    std::printf("tray_ms %.1f\n", at);
    std::fflush(stdout);
    Sleep(500);
    Stop(pi);
    return at < 0;
  }
  if (argc >= 4 && wcscmp(argv[1], L"menu") == 0) {
    const int clicks = _wtoi(argv[2]);
    POINT at{500, 400};
    SetCursorPos(at.x, at.y);
    const double started = Now();
    PROCESS_INFORMATION pi = Start(argc, argv, 3);
    // Start to the first click that opens the menu, clicking every 100 ms.
    double first = -1;
    while (Now() - started < 120000) {
      SetCursorPos(at.x, at.y);
      Middle(MOUSEEVENTF_MIDDLEDOWN);
      const double released = Now();
      Middle(MOUSEEVENTF_MIDDLEUP);
      if (MenuAfterRelease(pi.dwProcessId, released, 100) >= 0) {
        first = Now() - started;
        break;
      }
    }
    std::printf("first_menu_ms %.1f\n", first);
    std::fflush(stdout);
    if (first >= 0) CloseMenu(pi.dwProcessId);
    for (int i = 0; first >= 0 && i < clicks; ++i) {
      Sleep(300);
      SetCursorPos(at.x, at.y);
      Middle(MOUSEEVENTF_MIDDLEDOWN);
      Sleep(30);
      const double released = Now();
      Middle(MOUSEEVENTF_MIDDLEUP);
      std::printf("menu_ms %.1f\n", MenuAfterRelease(pi.dwProcessId, released, 10000));
      std::fflush(stdout);
      if (!CloseMenu(pi.dwProcessId)) std::printf("menu_stuck 1\n");
    }
    Sleep(2000);
    // The driver may hold us here until the program has settled (icons still
    // coming in at a thousand links): a line on our input, or its end.
    std::printf("settle_pid %lu\n", static_cast<unsigned long>(pi.dwProcessId));
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    PROCESS_MEMORY_COUNTERS_EX mem{};
    mem.cb = sizeof mem;
    if (GetProcessMemoryInfo(pi.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem), sizeof mem))
      std::printf("private_kb %lu\nworking_set_kb %lu\n", static_cast<unsigned long>(mem.PrivateUsage / 1024),
                  static_cast<unsigned long>(mem.WorkingSetSize / 1024));
    MemoryMap(pi.hProcess);
    // The Linux side reads the process's own figures while it idles.
    std::printf("idle_pid %lu\n", static_cast<unsigned long>(pi.dwProcessId));
    std::fflush(stdout);
    Sleep(3000);
    Stop(pi);
    return first < 0;
  }
  if (argc >= 4 && wcscmp(argv[1], L"memory") == 0) {
    PROCESS_INFORMATION pi = Start(argc, argv, 3);
    Sleep(static_cast<DWORD>(_wtoi(argv[2])));
    MemoryMap(pi.hProcess);
    Stop(pi);
    return 0;
  }
  std::fprintf(stderr, "usage: ratio_observer tray|menu <clicks>|memory <ms> <exe> [args]\n");
  return 2;
}

// The end-to-end tests' eyes and hands inside the Wine prefix: lists windows and
// processes, posts and sends messages, presses buttons, reads window text.
// Everything it prints is UTF-8, one JSON object a line.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <psapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::Json;
using test_support::Utf8;

// Owns one kernel handle and closes it once. Null and INVALID_HANDLE_VALUE both count as empty
// because OpenProcess reports failure one way and CreateToolhelp32Snapshot the other. Copying is
// deleted so that no handle gets closed twice.
class Handle {
 public:
  explicit Handle(HANDLE h) noexcept : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr) CloseHandle(h_);
  }
  HANDLE get() const noexcept { return h_; }
  bool valid() const noexcept { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

 private:
  HANDLE h_;
};

std::string Num(unsigned long long v) { return std::to_string(v); }
std::string Num(long long v) { return std::to_string(v); }
// A window handle is printed as an unsigned decimal number, which is the form ParseHwnd reads back
// from a later command line.
std::string HwndNum(HWND h) { return Num(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h))); }

// WriteFile, not WriteConsole: the tests read a pipe and want the UTF-8 bytes as they are.
void Print(const std::string& line) {
  std::string s = line + "\n";
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  WriteFile(out, s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
}

// Returns 1 so that a command can end with return Fail(...). The callers that return 2 for a
// time-out call it and discard this value.
int Fail(const std::wstring& why) {
  std::string s = "probe: " + Utf8(why) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), s.data(), static_cast<DWORD>(s.size()), &written,
            nullptr);
  return 1;
}

// Base 0 accepts decimal, a "0x" hexadecimal prefix or a leading-zero octal form. Text that is not
// negative goes through the unsigned parser, so a full 64-bit pattern such as 0xFFFFFFFFFFFFFFFF
// still parses and lands as -1. Trailing characters, empty text and out-of-range values all fail.
bool ParseInt(const wchar_t* text, long long& value) {
  if (text == nullptr || *text == L'\0') return false;
  wchar_t* end = nullptr;
  errno = 0;
  if (text[0] == L'-') {
    value = std::wcstoll(text, &end, 0);
  } else {
    value = static_cast<long long>(std::wcstoull(text, &end, 0));
  }
  return errno == 0 && end != nullptr && *end == L'\0';
}

bool ParseHwnd(const wchar_t* text, HWND& hwnd) {
  long long v = 0;
  if (!ParseInt(text, v)) return false;
  hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(v));
  // A well-formed number is still rejected unless it names a live window.
  return IsWindow(hwnd) != FALSE;
}

// "reg:NAME" names a registered message, anything else is a number.
bool ParseMessage(const wchar_t* text, UINT& msg) {
  if (std::wcsncmp(text, L"reg:", 4) == 0) {
    // Registering a name that is already registered returns the same number, so this matches the
    // message the target program registered.
    msg = RegisterWindowMessageW(text + 4);
    return msg != 0;
  }
  long long v = 0;
  // Message numbers must fit in 32 bits, from 0 through 0xFFFFFFFF.
  if (!ParseInt(text, v) || v < 0 || v > 0xFFFFFFFFLL) return false;
  msg = static_cast<UINT>(v);
  return true;
}

// Maps process ids to executable names. If no snapshot can be taken, the map is empty and windows
// are listed with an empty "exe".
std::map<DWORD, std::wstring> ProcessNames() {
  std::map<DWORD, std::wstring> names;
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap.valid()) return names;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snap.get(), &e); ok; ok = Process32NextW(snap.get(), &e))
    names[e.th32ProcessID] = e.szExeFile;
  return names;
}

std::wstring ClassOf(HWND h) {
  wchar_t buf[256] = {};
  // Class names longer than 255 characters come back truncated.
  GetClassNameW(h, buf, 256);
  return buf;
}

// WM_GETTEXT reaches controls of other processes, which GetWindowText does not;
// the time-out keeps a hung program from hanging the probe.
std::wstring TextOf(HWND h) {
  DWORD_PTR len = 0;
  // Returns empty text both when the window gives no answer within 2 s and when the call fails.
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &len)) return {};
  std::vector<wchar_t> buf(static_cast<size_t>(len) + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()),
                           SMTO_ABORTIFHUNG, 2000, &got))
    return {};
  // The copied length is clamped to the buffer in case the text grew between the two messages:
  // with len 5 the buffer holds 6, and got 5 keeps 5 characters.
  return std::wstring(buf.data(), static_cast<size_t>(got) < buf.size() ? got : buf.size() - 1);
}

std::string RectJson(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  // Screen coordinates, in left, top, right, bottom order.
  return "[" + Num(static_cast<long long>(r.left)) + "," + Num(static_cast<long long>(r.top)) +
         "," + Num(static_cast<long long>(r.right)) + "," + Num(static_cast<long long>(r.bottom)) +
         "]";
}

BOOL CALLBACK CollectWindow(HWND h, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(h);
  // Returning TRUE keeps the enumeration going until every window has been collected.
  return TRUE;
}

int ListWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  // Pop-up menus are top-level too, but look for them by class as well so a menu
  // is never missed whatever the enumeration does with them.
  for (HWND m = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); m != nullptr;
       m = FindWindowExW(nullptr, m, L"#32768", nullptr)) {
    bool known = false;
    // A linear search is enough here; it keeps a menu already enumerated from being printed twice.
    for (HWND w : windows) known = known || w == m;
    if (!known) windows.push_back(m);
  }
  const auto names = ProcessNames();
  for (HWND h : windows) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    auto name = names.find(pid);
    wchar_t title[512] = {};
    GetWindowTextW(h, title, 512);
    Print("{\"hwnd\":" + HwndNum(h) + ",\"pid\":" + Num(static_cast<unsigned long long>(pid)) +
          ",\"exe\":" + Json(name != names.end() ? name->second : L"") +
          ",\"class\":" + Json(ClassOf(h)) + ",\"title\":" + Json(title) +
          ",\"visible\":" + (IsWindowVisible(h) ? "true" : "false") +
          ",\"iconic\":" + (IsIconic(h) ? "true" : "false") + ",\"rect\":" + RectJson(h) +
          "}");
  }
  return 0;
}

int ListProcesses() {
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap.valid()) return Fail(L"no process snapshot");
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snap.get(), &e); ok; ok = Process32NextW(snap.get(), &e))
    Print("{\"pid\":" + Num(static_cast<unsigned long long>(e.th32ProcessID)) +
          ",\"parent\":" + Num(static_cast<unsigned long long>(e.th32ParentProcessID)) +
          ",\"exe\":" + Json(e.szExeFile) + "}");
  return 0;
}

// The modules a process has loaded, by path; a 32-bit one's too.
int ListModules(int argc, wchar_t** argv) {
  long long pid = 0;
  if (argc < 3 || !ParseInt(argv[2], pid)) return Fail(L"usage: probe modules PID");
  // OpenProcess returns null on failure, which Handle treats as not valid.
  Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, static_cast<DWORD>(pid)));
  if (!process.valid()) return Fail(L"cannot open the process");
  std::vector<HMODULE> modules(1024);
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process.get(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                            &needed, LIST_MODULES_ALL))
    return Fail(L"cannot list the modules");
  // Only as many entries as the process reported are kept, capped at the 1024 slots, so at most
  // 1024 modules are printed.
  modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
  for (HMODULE m : modules) {
    wchar_t path[MAX_PATH] = L"";
    if (!GetModuleFileNameExW(process.get(), m, path, MAX_PATH)) continue;
    std::wstring p = path;
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the name is the whole
    // path.
    Print("{\"name\":" + Json(p.substr(p.find_last_of(L"\\/") + 1)) + ",\"path\":" + Json(p) + "}");
  }
  return 0;
}

struct Message {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// Expects argv[2] through argv[5] as HWND, message, wParam and lParam.
bool ParseMessageArgs(int argc, wchar_t** argv, Message& m) {
  long long wp = 0, lp = 0;
  if (argc < 6) return false;
  if (!ParseHwnd(argv[2], m.hwnd) || !ParseMessage(argv[3], m.msg) || !ParseInt(argv[4], wp) ||
      !ParseInt(argv[5], lp))
    return false;
  m.wparam = static_cast<WPARAM>(wp);
  m.lparam = static_cast<LPARAM>(lp);
  return true;
}

int Post(int argc, wchar_t** argv) {
  Message m;
  if (!ParseMessageArgs(argc, argv, m)) return Fail(L"usage: post HWND MSG|reg:NAME WPARAM LPARAM");
  // Posting does not wait for the window, so there is no result to report; the printed number is
  // the message after any reg: name has been resolved.
  if (!PostMessageW(m.hwnd, m.msg, m.wparam, m.lparam)) return Fail(L"PostMessage failed");
  Print("{\"posted\":" + Num(static_cast<unsigned long long>(m.msg)) + "}");
  return 0;
}

int Send(int argc, wchar_t** argv) {
  Message m;
  if (!ParseMessageArgs(argc, argv, m))
    return Fail(L"usage: send HWND MSG|reg:NAME WPARAM LPARAM [TIMEOUT_MS]");
  long long timeout = 5000;
  // A time-out given but not parsable, or negative, is rejected; without one the default is 5000
  // ms.
  if (argc > 6 && (!ParseInt(argv[6], timeout) || timeout < 0)) return Fail(L"bad time-out");
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(m.hwnd, m.msg, m.wparam, m.lparam, SMTO_ABORTIFHUNG,
                           static_cast<UINT>(timeout), &result)) {
    Fail(L"no answer in time");
    // Exit code 2 tells a time-out apart from the usage and call failures, which exit with 1.
    return 2;
  }
  // The result is printed as signed, so a window answering -1 prints -1.
  Print("{\"result\":" + Num(static_cast<long long>(static_cast<LONG_PTR>(result))) + "}");
  return 0;
}

// WM_COPYDATA as another program sends it: the bytes come in hexadecimal, so
// any byte, a zero too, gets through the command line as it is.
int CopyData(int argc, wchar_t** argv) {
  HWND h = nullptr;
  if (argc < 4 || !ParseHwnd(argv[2], h)) return Fail(L"usage: copydata HWND HEXBYTES [TIMEOUT_MS]");
  const std::wstring hex = argv[3];
  if (hex.size() % 2 != 0) return Fail(L"odd number of hexadecimal digits");
  auto nibble = [](wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  };
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return Fail(L"not hexadecimal: " + hex);
    // For example "0aff" becomes the two bytes 0x0a and 0xff.
    bytes += static_cast<char>(hi * 16 + lo);
  }
  long long timeout = 5000;
  if (argc > 4 && (!ParseInt(argv[4], timeout) || timeout < 0)) return Fail(L"bad time-out");
  COPYDATASTRUCT data{};
  data.cbData = static_cast<DWORD>(bytes.size());
  // An empty hex argument sends a message with no data: a count of 0 and a null pointer.
  data.lpData = bytes.empty() ? nullptr : &bytes[0];
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                           static_cast<UINT>(timeout), &result)) {
    Fail(L"no answer in time");
    return 2;
  }
  Print("{\"result\":" + Num(static_cast<long long>(static_cast<LONG_PTR>(result))) + "}");
  return 0;
}

int Close(int argc, wchar_t** argv) {
  HWND h = nullptr;
  if (argc < 3 || !ParseHwnd(argv[2], h)) return Fail(L"usage: close HWND");
  // Only asks the window to close; nothing is printed and nothing waits for the window to go.
  if (!PostMessageW(h, WM_CLOSE, 0, 0)) return Fail(L"PostMessage failed");
  return 0;
}

BOOL CALLBACK CollectChild(HWND h, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(h);
  return TRUE;
}

// EnumChildWindows visits children of children too, so this returns every descendant, not just
// direct children.
std::vector<HWND> Descendants(HWND h) {
  std::vector<HWND> children;
  EnumChildWindows(h, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// "&OK" and "OK" name the same button.
std::wstring WithoutAccelerator(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    // "Save &As" becomes "Save As" and "A&&B" becomes "A&B"; a trailing "&" is kept.
    if (s[i] == L'&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

int ClickButton(int argc, wchar_t** argv) {
  HWND dialog = nullptr;
  if (argc < 4 || !ParseHwnd(argv[2], dialog)) return Fail(L"usage: click-button HWND TEXT");
  const std::wstring wanted = WithoutAccelerator(argv[3]);
  for (HWND c : Descendants(dialog)) {
    // Class names compare case-insensitively, but button text must match exactly after
    // accelerators are removed. The first match in enumeration order is the one clicked.
    if (lstrcmpiW(ClassOf(c).c_str(), L"Button") != 0) continue;
    if (WithoutAccelerator(TextOf(c)) != wanted) continue;
    // Posted: a click that opens something modal must not hold the probe.
    if (!PostMessageW(c, BM_CLICK, 0, 0)) return Fail(L"PostMessage failed");
    Print("{\"clicked\":" + HwndNum(c) + "}");
    return 0;
  }
  return Fail(L"no button \"" + wanted + L"\"");
}

int Text(int argc, wchar_t** argv) {
  HWND h = nullptr;
  if (argc < 3 || !ParseHwnd(argv[2], h)) return Fail(L"usage: text HWND");
  auto line = [](HWND w) {
    Print("{\"hwnd\":" + HwndNum(w) + ",\"parent\":" + HwndNum(GetParent(w)) +
          ",\"class\":" + Json(ClassOf(w)) + ",\"text\":" + Json(TextOf(w)) +
          ",\"visible\":" + (IsWindowVisible(w) ? "true" : "false") +
          ",\"enabled\":" + (IsWindowEnabled(w) ? "true" : "false") + ",\"rect\":" + RectJson(w) +
          "}");
  };
  // The window itself comes first, followed by its descendants in enumeration order.
  line(h);
  for (HWND c : Descendants(h)) line(c);
  return 0;
}

// The items of a tree control that are shown (expanded parents' children), in
// order, with their text, their rectangles on the screen and whether each is
// selected. The control writes into memory of its own process, so the
// questions are laid out there, as a 32-bit or a 64-bit program has them.
template <class Ptr>
struct RemoteTreeItem {  // TVITEMW with pointers of the tree's own size
  // The fields follow TVITEMW's order with Ptr as the pointer width, so the layout matches what a
  // tree of that bitness reads.
  UINT mask;
  Ptr item;
  UINT state, stateMask;
  Ptr text;
  int textMax, image, selectedImage, children;
  Ptr param;
};

template <class Ptr>
std::wstring RemoteItemText(HANDLE process, HWND tree, char* remote, LRESULT item) {
  // The 1024-byte remote block is split in two: the request sits at offset 0, and its text buffer
  // at offset 256 holds 256 wide characters, ending at 768. Even the 64-bit request is well under
  // 256 bytes.
  RemoteTreeItem<Ptr> ask{};
  ask.mask = TVIF_TEXT;
  ask.item = static_cast<Ptr>(item);
  ask.text = static_cast<Ptr>(reinterpret_cast<uintptr_t>(remote + 256));
  ask.textMax = 256;
  SIZE_T done = 0;
  wchar_t text[256] = L"";
  if (!WriteProcessMemory(process, remote, &ask, sizeof ask, &done) ||
      !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) ||
      !ReadProcessMemory(process, remote + 256, text, sizeof text, &done))
    return L"";
  // Forces termination even if the control filled all 256 characters.
  text[255] = L'\0';
  return text;
}

int Tree(int argc, wchar_t** argv) {
  HWND tree = nullptr;
  if (argc < 3 || !ParseHwnd(argv[2], tree)) return Fail(L"usage: tree HWND");
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  Handle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                             FALSE, pid));
  if (!process.valid()) return Fail(L"cannot open the tree's process");
  BOOL wow = FALSE;
  IsWow64Process(process.get(), &wow);
  // The request is laid out in the 32-bit form when the probe itself is 32-bit or the tree's
  // process runs under WOW64.
  const bool narrow = sizeof(void*) == 4 || wow;
  auto* remote = static_cast<char*>(VirtualAllocEx(process.get(), nullptr, 1024, MEM_COMMIT, PAGE_READWRITE));
  if (!remote) return Fail(L"cannot allocate in the tree's process");
  // The selected item is read once and compared by handle with each visited item.
  auto selected = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  // Starting at the root and following TVGN_NEXTVISIBLE visits only shown items, in display order.
  for (auto item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0); item;
       item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, item)) {
    // The item goes in the rectangle's first bytes; a 32-bit tree reads the low half.
    const auto handle = static_cast<unsigned long long>(item);
    RECT r{};
    SIZE_T done = 0;
    if (!WriteProcessMemory(process.get(), remote, &handle, sizeof handle, &done)) break;
    // wParam TRUE asks for the rectangle of the item's text only. An item the control reports no
    // rectangle for is skipped, while a memory failure ends the listing.
    if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote))) continue;
    if (!ReadProcessMemory(process.get(), remote, &r, sizeof r, &done)) break;
    // Converts the two corners from the tree's client coordinates to screen coordinates.
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const std::wstring text = narrow ? RemoteItemText<uint32_t>(process.get(), tree, remote, item)
                                     : RemoteItemText<uint64_t>(process.get(), tree, remote, item);
    Print("{\"text\":" + Json(text) + ",\"rect\":[" + Num(static_cast<long long>(r.left)) + "," +
          Num(static_cast<long long>(r.top)) + "," + Num(static_cast<long long>(r.right)) + "," +
          Num(static_cast<long long>(r.bottom)) + "],\"selected\":" + (item == selected ? "true" : "false") + "}");
  }
  // The freed block is the one shared by every item's rectangle and text requests.
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  return 0;
}

// A shortcut file as the system's shell-link object reads it.
int ReadShellLink(int argc, wchar_t** argv) {
  if (argc < 3) return Fail(L"usage: shelllink FILE");
  if (FAILED(CoInitialize(nullptr))) return Fail(L"no COM");
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  int rc = 1;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(argv[2], STGM_READ))) {
    wchar_t path[MAX_PATH] = L"", args[1024] = L"", dir[MAX_PATH] = L"";
    int show = 0;
    // SLGP_RAWPATH returns the stored path without expanding environment strings.
    link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
    link->GetArguments(args, 1024);
    link->GetWorkingDirectory(dir, MAX_PATH);
    link->GetShowCmd(&show);
    Print("{\"path\":" + Json(path) + ",\"arguments\":" + Json(args) + ",\"directory\":" + Json(dir) +
          ",\"show\":" + Num(static_cast<long long>(show)) + "}");
    rc = 0;
  } else {
    Fail(L"the shell cannot read the shortcut");
  }
  // Released in the reverse order of acquisition, and before CoUninitialize, whether or not the
  // load succeeded.
  if (file) file->Release();
  if (link) link->Release();
  CoUninitialize();
  return rc;
}

// The pointer, the screen size and the window that gets the keys.
int Cursor() {
  POINT p{};
  GetCursorPos(&p);
  // SM_CXSCREEN and SM_CYSCREEN give the primary monitor's size.
  Print("{\"x\":" + Num(static_cast<long long>(p.x)) + ",\"y\":" + Num(static_cast<long long>(p.y)) +
        ",\"screen\":[" + Num(static_cast<long long>(GetSystemMetrics(SM_CXSCREEN))) + "," +
        Num(static_cast<long long>(GetSystemMetrics(SM_CYSCREEN))) + "],\"foreground\":" +
        HwndNum(GetForegroundWindow()) + "}");
  return 0;
}

// The entries of a folder in the order the system's listing gives them.
int List(int argc, wchar_t** argv) {
  if (argc < 3) return Fail(L"usage: list FOLDER");
  std::wstring pattern = argv[2];
  // An empty folder argument stays empty, so the pattern becomes "*" and the current folder is
  // listed.
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((pattern + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return Fail(L"cannot list " + pattern);
  do {
    const std::wstring name = found.cFileName;
    // continue in a do-while jumps to the FindNextFileW condition, so skipping "." and ".." still
    // advances the search.
    if (name == L"." || name == L"..") continue;
    Print("{\"name\":" + Json(name) + ",\"attributes\":" + Num(static_cast<unsigned long long>(found.dwFileAttributes)) +
          "}");
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Exit codes are 0 for success, 1 for bad usage or a failed call, and 2 for a message that got
  // no answer in time.
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"windows") return ListWindows();
  if (command == L"processes") return ListProcesses();
  if (command == L"modules") return ListModules(argc, argv);
  if (command == L"post") return Post(argc, argv);
  if (command == L"send") return Send(argc, argv);
  if (command == L"copydata") return CopyData(argc, argv);
  if (command == L"close") return Close(argc, argv);
  if (command == L"click-button") return ClickButton(argc, argv);
  if (command == L"text") return Text(argc, argv);
  if (command == L"cursor") return Cursor();
  if (command == L"list") return List(argc, argv);
  if (command == L"tree") return Tree(argc, argv);
  if (command == L"shelllink") return ReadShellLink(argc, argv);
  return Fail(L"usage: probe windows | processes | modules PID | cursor | post HWND MSG WPARAM LPARAM | "
              L"send HWND MSG WPARAM LPARAM [TIMEOUT_MS] | copydata HWND HEXBYTES [TIMEOUT_MS] | "
              L"close HWND | "
              L"click-button HWND TEXT | text HWND | list FOLDER");
}

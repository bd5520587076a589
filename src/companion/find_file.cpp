// A small file search window. The search runs on this thread (the library has
// no other) and keeps the window alive by running waiting messages as it goes.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "companion/forms.h"
#include "companion/ui.h"
#include "companion/wildcard.h"

namespace companion {
namespace {

// Control IDs start at 101 and run in creation order. The close button uses IDCANCEL, so the base
// form's cancel handling closes the window.
enum : int {
  kFolderLabel = 101,
  kFolder,
  kBrowse,
  kMaskLabel,
  kMask,
  kFind,
  kStop,
  kResults,
  kStatus,
};

// Past this many matches, the search stops and reports that it was capped.
constexpr size_t kMaxResults = 10000;
// The search runs waiting messages and repaints the list at most once per this many milliseconds.
constexpr DWORD kPumpEveryMs = 40;

// Copies the string one unit at a time into the 16-bit string type the wildcard code takes.
std::u16string ToU16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// Both the file names and the masks are upper-cased before matching, so matching ignores case.
std::wstring Upper(std::wstring s) {
  if (!s.empty()) CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// Drops spaces and tabs at both ends, so "  D:\x  " becomes "D:\x". A string made only of blanks
// becomes empty.
std::wstring Trimmed(std::wstring s) {
  const auto first = s.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

// "C:\Windows" gives "C:\". Without a drive letter in the second place, or if the call fails, the
// result falls back to C:\.
std::wstring SystemDriveRoot() {
  wchar_t windows[MAX_PATH] = {};
  const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (n >= 2 && n < MAX_PATH && windows[1] == L':') return std::wstring(windows, 2) + L"\\";
  return L"C:\\";
}

// Preselects the folder whose path string was passed as data, once the dialog is ready.
int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
  if (msg == BFFM_INITIALIZED && data) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

class FindFileForm : public Form {
 public:
  FindFileForm() : Form(Args()) {}

 private:
  static FormArgs Args() {
    FormArgs args;
    args.className = L"StavloFindFile";
    args.title = L"Поиск файлов";
    args.clientWidth = 580;
    args.clientHeight = 420;
    args.style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    args.exStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    return args;
  }

  // Controls are created at a placeholder size. OnResize below gives them their real places.
  void OnCreate() override {
    defaultButton = kFind;
    SetMinTrackSize(440, 260);
    // Created in tab order.
    AddControl(L"STATIC", L"&Папка:", SS_LEFT, 0, 0, 10, 10, kFolderLabel);
    AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, 0, 0, 10, 10, kFolder,
               WS_EX_CLIENTEDGE);
    AddControl(L"BUTTON", L"&Обзор…", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, kBrowse);
    AddControl(L"STATIC", L"&Имя файла:", SS_LEFT, 0, 0, 10, 10, kMaskLabel);
    AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, 0, 0, 10, 10, kMask, WS_EX_CLIENTEDGE);
    AddControl(L"BUTTON", L"&Найти", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, kFind);
    AddControl(L"BUTTON", L"&Стоп", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 0, 10, 10, kStop);
    AddControl(L"LISTBOX", L"",
               LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0, 10,
               10, kResults, WS_EX_CLIENTEDGE);
    AddControl(L"STATIC", L"Укажите папку и имя файла (можно с * и ?, несколько через «;») и нажмите «Найти».",
               SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 10, 10, kStatus);
    AddControl(L"BUTTON", L"Закрыть", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, IDCANCEL);
    RECT client;
    GetClientRect(hwnd(), &client);
    OnResize(client.right, client.bottom);
    // Texts go in once the edits have their width, or they open scrolled.
    SetWindowTextW(Item(kFolder), SystemDriveRoot().c_str());
    SetWindowTextW(Item(kMask), L"*.*");
    SendMessageW(Item(kMask), EM_SETSEL, 0, -1);
    focusOnShow = Item(kMask);
  }

  // All sizes are pixels scaled from 96-dpi units. At 96 dpi with a 580-pixel client width, the
  // folder edit gets 580-12-96-8-88 = 376 pixels. Each width has a floor of Px(40) so a narrow
  // window never gives a negative size.
  void OnResize(int width, int height) override {
    const int m = Px(12), gap = Px(8), labelW = Px(76), buttonW = Px(96), editH = Px(23), buttonH = Px(26);
    const int x = m + labelW;
    int y = m;
    Move(kFolderLabel, m, y + Px(4), labelW, editH);
    Move(kBrowse, width - m - buttonW, y - Px(1), buttonW, buttonH);
    Move(kFolder, x, y, std::max(Px(40), width - m - buttonW - gap - x), editH);
    y += buttonH + gap;
    Move(kMaskLabel, m, y + Px(4), labelW, editH);
    Move(kStop, width - m - buttonW, y - Px(1), buttonW, buttonH);
    Move(kFind, width - m - 2 * buttonW - gap, y - Px(1), buttonW, buttonH);
    Move(kMask, x, y, std::max(Px(40), width - m - 2 * buttonW - 2 * gap - x), editH);
    y += buttonH + gap + Px(2);
    const int bottom = height - m - buttonH;
    Move(kResults, m, y, width - 2 * m, std::max(Px(40), bottom - gap - y));
    Move(kStatus, m, bottom + Px(6), std::max(Px(40), width - 2 * m - buttonW - gap), editH);
    Move(IDCANCEL, width - m - buttonW, bottom, buttonW, buttonH);
  }

  // Runs before the dialog handling, which would otherwise use Enter for the default button.
  bool PreTranslate(MSG& msg) override {
    // Enter on a result opens it, as a double click does.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.hwnd == Item(kResults)) {
      OpenSelected();
      return true;
    }
    return false;
  }

  // Find and Browse are ignored while a search runs, because the search's message pump would
  // otherwise start a second one inside the first.
  void OnCommand(int id, int code, HWND control) override {
    switch (id) {
      case kFind:
        if (code == BN_CLICKED && !searching_) Search();
        return;
      case kStop:
        if (code == BN_CLICKED) stopRequested_ = true;
        return;
      case kBrowse:
        if (code == BN_CLICKED && !searching_) Browse();
        return;
      case kResults:
        if (code == LBN_DBLCLK) OpenSelected();
        return;
      default:
        // Closing during a search ends it: the search loop sees the form end.
        Form::OnCommand(id, code, control);
    }
  }

  void SetStatus(const std::wstring& text) { SetWindowTextW(Item(kStatus), text.c_str()); }

  // Locks the inputs during a search, leaving only Stop and Close in use, and unlocks them
  // afterwards.
  void SetSearching(bool on) {
    searching_ = on;
    for (int id : {kFolder, kBrowse, kMask, kFind}) EnableWindow(Item(id), !on);
    EnableWindow(Item(kStop), on);
    // The default button follows: Enter stops a running search.
    defaultButton = on ? kStop : kFind;
    SendMessageW(Item(kFind), BM_SETSTYLE, on ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
    SendMessageW(Item(kStop), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    SetFocus(Item(on ? kStop : kMask));
  }

  // Walks the folder tree depth first with an explicit stack. Matching paths go into the list, and
  // every 40 ms waiting messages run so Stop and Close still work.
  void Search() {
    std::wstring folder = Trimmed(WindowText(Item(kFolder)));
    if (folder.empty()) {
      MessageBoxRu(L"Укажите папку, в которой искать.", MB_OK | MB_ICONINFORMATION);
      SetFocus(Item(kFolder));
      return;
    }
    // The folder must end in a separator so that dir + "*" and dir + name form valid paths.
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      const std::wstring text = L"Папка не найдена:\n" + folder;
      MessageBoxRu(text.c_str(), MB_OK | MB_ICONWARNING);
      SetFocus(Item(kFolder));
      return;
    }
    // The mask text is split at ';' into separate masks.
    std::vector<std::u16string> masks = SplitMasks(ToU16(Upper(WindowText(Item(kMask)))));

    HWND list = Item(kResults);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // A horizontal extent of zero removes the old scroll width. It is set again from the widest
    // new path.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, 0, 0);
    stopRequested_ = false;
    SetSearching(true);

    // The list's device context, with the form's font selected, measures each path so the
    // horizontal scroll covers the longest one.
    win32::WindowDc listDc(list);
    HDC dc = listDc.Get();
    HGDIOBJ oldFont = dc ? SelectObject(dc, font()) : nullptr;
    int widest = 0;
    size_t found = 0;
    bool capped = false, cut = false;
    DWORD lastPump = GetTickCount();
    std::vector<std::wstring> pending{folder};

    // Adding to a list that repaints itself each time costs milliseconds a
    // line, so the list is redrawn only when the waiting messages run.
    auto showProgress = [&](bool on) {
      SendMessageW(list, LB_SETHORIZONTALEXTENT, widest + Px(8), 0);
      SendMessageW(list, WM_SETREDRAW, on, 0);
      if (on) InvalidateRect(list, nullptr, TRUE);
    };
    // Returns true without pumping until 40 ms have passed. It returns false once the form has
    // closed or Stop was pressed.
    auto keepGoing = [&](const std::wstring& where) {
      if (GetTickCount() - lastPump < kPumpEveryMs) return true;
      SetStatus(L"Поиск: " + where);
      showProgress(true);
      const bool alive = PumpWaiting();
      if (alive) showProgress(false);
      lastPump = GetTickCount();
      return alive && !stopRequested_;
    };
    // Redraw is off from here. showProgress turns it on only around each pump.
    showProgress(false);

    while (!pending.empty() && !cut) {
      const std::wstring dir = std::move(pending.back());
      pending.pop_back();
      WIN32_FIND_DATAW data;
      // "dir*" lists every entry. Masks are applied here, so subfolders are seen whatever the mask
      // says.
      win32::FindHandle find(FindFirstFileExW((dir + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH));
      std::vector<std::wstring> subdirs;
      if (find) {
        do {
          const std::wstring name = data.cFileName;
          if (name == L"." || name == L"..") continue;
          if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Junctions and links would lead in circles (or out of the folder).
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) subdirs.push_back(dir + name + L"\\");
            continue;
          }
          if (MatchAnyMask(ToU16(Upper(name)), masks)) {
            // The check comes before adding, so 10000 files are shown and only a 10001st match
            // sets capped.
            if (found == kMaxResults) {
              capped = cut = true;
              break;
            }
            const std::wstring path = dir + name;
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
            ++found;
            SIZE size{};
            if (dc && GetTextExtentPoint32W(dc, path.c_str(), static_cast<int>(path.size()), &size))
              widest = std::max(widest, static_cast<int>(size.cx));
          }
          // Checked after every entry, so one huge folder still lets the window respond.
          if (!keepGoing(dir)) {
            cut = true;
            break;
          }
        } while (FindNextFileW(find.Get(), &data));
      }
      // Also checked after each folder, including an empty or unreadable one whose find handle
      // failed.
      if (!cut && !keepGoing(dir)) cut = true;
      // Reversed onto the stack, so folders are searched in their listed order.
      pending.insert(pending.end(), subdirs.rbegin(), subdirs.rend());
    }
    if (dc) SelectObject(dc, oldFont);
    // hwnd() becomes null when the window is destroyed, and then there are no controls left to
    // update.
    if (!hwnd()) return;  // destroyed while we were running its messages
    showProgress(true);
    SetSearching(false);
    std::wstring status;
    if (capped)
      status = L"Найдено больше " + std::to_wstring(kMaxResults) + L" файлов, показаны первые " +
               std::to_wstring(kMaxResults) + L". Уточните имя файла.";
    else if (cut)
      status = L"Поиск остановлен. Найдено файлов: " + std::to_wstring(found) + L".";
    else
      status = L"Найдено файлов: " + std::to_wstring(found) + L".";
    SetStatus(status);
    // Selecting the first result lets Enter open it at once.
    if (found) {
      SendMessageW(list, LB_SETCURSEL, 0, 0);
      SetFocus(list);
    }
  }

  void OpenSelected() {
    HWND list = Item(kResults);
    const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return;
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length <= 0) return;
    // The buffer has room for the terminator; it is then cut to the length the list reports.
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    path.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(path.data()))));
    // The working folder is everything up to and including the last backslash. With no backslash,
    // npos + 1 wraps to 0 and the folder is empty.
    const std::wstring dir = path.substr(0, path.find_last_of(L'\\') + 1);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;  // the system explains a failure itself
    info.hwnd = hwnd();
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.lpDirectory = dir.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
  }

  // The current text is passed to BrowseCallback as its data. The string lives until
  // SHBrowseForFolderW returns.
  void Browse() {
    std::wstring current = Trimmed(WindowText(Item(kFolder)));
    BROWSEINFOW info{};
    info.hwndOwner = hwnd();
    info.lpszTitle = L"Выберите папку для поиска:";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(current.c_str());
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&info);
    if (!pidl) return;
    wchar_t path[MAX_PATH] = {};
    // Only a choice that maps to a file system path replaces the text.
    if (SHGetPathFromIDListW(pidl, path)) SetWindowTextW(Item(kFolder), path);
    CoTaskMemFree(pidl);
  }

  // Set only by SetSearching; it blocks Find and Browse from starting inside a search.
  bool searching_ = false;
  // Set by the Stop button and read by keepGoing at its next pump.
  bool stopRequested_ = false;
};

}  // namespace

// The form is scoped so it is destroyed before CoUninitialize. CoUninitialize runs only when
// initialisation succeeded, which includes an earlier initialisation on this thread.
void ShowFindFile() {
  // The folder dialog and ShellExecute want COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  {
    FindFileForm form;
    form.ShowModal();
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace companion

// Message boxes, system services and the platform that bundles them.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/winpath.h"
#include "formats/gesture_protocol.h"
#include "framework/atomic_save.h"
#include "framework/dialogs.h"
#include "framework/dpi.h"
#include "framework/guard.h"
#include "framework/os.h"
#include "framework/form.h"
#include "framework/win32/handles.h"
#include "framework/win32/dpi.h"
#include "framework/win32/icon_pixels.h"
#include "framework/win32/images.h"
#include "framework/win32/process_names.h"
#include "framework/win32/shell_icons.h"
#include "framework/win32/system_library.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace win32 {

// Converts UTF-8 to UTF-16 in two passes: the first call, with no buffer, returns the length in
// wide characters, and the second fills a string of exactly that length. The size is passed
// explicitly, so embedded zeros are kept and no terminator is counted. An empty input returns at
// once, because a zero length makes the call fail.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The reverse conversion, sized the same way.
std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Doubles the buffer until the module path fits: 260, then 520, then 1040 characters, and so on.
// GetModuleFileNameW returns the buffer size when it truncates, so only n smaller than the size
// means the whole path was read.
std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);
  }
}

namespace {

// Borrowed windows cross the framework as fw::WindowRef.
HWND Hwnd(fw::WindowRef window) { return reinterpret_cast<HWND>(window.Handle()); }
fw::WindowRef Ref(HWND window) { return fw::WindowRef(reinterpret_cast<uintptr_t>(window)); }

// A string value of an open key (REG_SZ or REG_EXPAND_SZ) with its type;
// nullopt for any other type or when it cannot be read.
std::optional<std::pair<std::wstring, DWORD>> QueryStringValue(HKEY key, const wchar_t* name) {
  // Starts with room for a path. On ERROR_MORE_DATA the size, given in bytes, is turned into
  // characters with two to spare, room for terminators the stored value may lack. The read is then
  // repeated until it fits.
  std::vector<wchar_t> buf(MAX_PATH + 1);
  for (;;) {
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
    if (r == ERROR_MORE_DATA) {
      buf.resize(size / sizeof(wchar_t) + 2);
      continue;
    }
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    // Stored with one zero at the end, with several, or with none.
    std::wstring value(buf.data(), size / sizeof(wchar_t));
    // wcslen stops at the first zero, which drops any stored terminators. For a value stored with
    // none, the string's own terminator ends the scan.
    value.resize(std::wcslen(value.c_str()));
    return std::make_pair(value, type);
  }
}

// The question threads only wait on the file system; the program's default
// stack (2 MB, and Wine commits all of it) would be most of their memory.
constexpr SIZE_T kQuestionStack = 128 * 1024;

// A question about a path that outlives a late answer: the asking thread and
// the one that asks the file system each hold it.
struct PathQuestion {
  std::wstring path;
  // Stays INVALID_FILE_ATTRIBUTES until the question thread has asked. error then holds
  // GetLastError for a failed ask, and 0 otherwise.
  std::atomic<DWORD> attributes{INVALID_FILE_ATTRIBUTES};
  std::atomic<DWORD> error{0};
};

// Takes ownership of the heap-allocated shared_ptr its creator passed. The question therefore
// lives as long as this thread needs it, even after the asker has stopped waiting and let go of
// its own copy.
DWORD WINAPI AskPathThread(void* held) {
  std::unique_ptr<std::shared_ptr<PathQuestion>> q(static_cast<std::shared_ptr<PathQuestion>*>(held));
  // A missing floppy or card reader must not ask the user.
  UINT old = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The last error is read straight after the failing call, before anything else can overwrite it.
  DWORD a = GetFileAttributesW((*q)->path.c_str());
  (*q)->error = a == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  (*q)->attributes = a;
  ::SetErrorMode(old);
  return 0;
}

// Maps an answered question to a path kind. Attributes give File or Folder. After a failure only
// the two not-found errors prove that the path is absent; anything else, such as access denied or
// an unreachable network, is NoAnswer.
fw::Os::PathKind KindOf(const PathQuestion& q) {
  const DWORD a = q.attributes;
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) ? fw::Os::PathKind::Folder : fw::Os::PathKind::File;
  // Only these say plainly that the path is not there.
  const DWORD e = q.error;
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? fw::Os::PathKind::Missing : fw::Os::PathKind::NoAnswer;
}

// A batch of path questions, held by its asker and by the thread that hands
// them out; the asker may let go at any time (an exit) and nobody waits.
struct PathBatch {
  std::vector<std::wstring> paths;
  DWORD timeoutMs = 0;
  // How many question threads may be out at once, never less than 1.
  size_t sideBySide = 1;
  // One answer per path, in the same order, filled in place. AskPaths presets every entry to
  // NoAnswer.
  std::vector<fw::Os::PathKind> kinds;
  // Set last by the batch thread, after every answer is written; Poll reads kinds only once this
  // is true.
  std::atomic<bool> done{false};
  // Set when the asker drops its answers. The batch thread then hands out no more questions and
  // ends without waiting for those still out.
  std::atomic<bool> abandoned{false};
};

// Hands the batch's questions to threads of their own, a few at a time; a
// question out longer than its time is answered NoAnswer and its thread left
// to finish alone.
DWORD WINAPI PathBatchThread(void* held) {
  // Owns the heap copy of the shared_ptr, so the batch outlives Win32PathAnswers if the asker lets
  // go first.
  std::unique_ptr<std::shared_ptr<PathBatch>> b(static_cast<std::shared_ptr<PathBatch>*>(held));
  PathBatch& batch = **b;
  struct Out {
    size_t index;
    std::shared_ptr<PathQuestion> question;
    KernelHandle thread;
    DWORD since;
  };
  std::vector<Out> out;
  size_t next = 0;
  // Runs while paths remain to hand out or answers are still out, unless the asker has gone.
  while (!batch.abandoned && (next < batch.paths.size() || !out.empty())) {
    // Starts threads until sideBySide are out. With 3 allowed and 10 paths, paths 0 to 2 go first,
    // and each finished or timed-out question makes room for the next.
    while (next < batch.paths.size() && out.size() < batch.sideBySide) {
      auto question = std::make_shared<PathQuestion>();
      question->path = batch.paths[next];
      auto* forThread = new std::shared_ptr<PathQuestion>(question);
      KernelHandle thread(CreateThread(nullptr, kQuestionStack, &AskPathThread, forThread,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
      // A thread that cannot be started answers NoAnswer for its path at once, and the loop moves
      // on to the next path.
      if (!thread) {
        delete forThread;
        batch.kinds[next++] = fw::Os::PathKind::NoAnswer;
        continue;
      }
      // since records the start in ticks, so each question's timeout is measured from its own
      // start.
      out.push_back({next++, question, std::move(thread), GetTickCount()});
    }
    // Reached only when every remaining path failed to start a thread; the outer condition then
    // ends the loop.
    if (out.empty()) continue;
    // Waits no longer than the earliest deadline among the questions out. With a 2000 ms timeout
    // and threads started 500 and 1500 ms ago, the wait is 500 ms.
    DWORD wait = 0;
    const DWORD now = GetTickCount();
    for (const Out& o : out) {
      // Unsigned subtraction stays correct across the tick counter's wrap after about 49.7 days.
      const DWORD spent = now - o.since;
      const DWORD left = spent >= batch.timeoutMs ? 0 : batch.timeoutMs - spent;
      if (&o == &out.front() || left < wait) wait = left;
    }
    std::vector<HANDLE> handles;
    for (const Out& o : out) handles.push_back(o.thread.Get());
    // Wakes when any thread ends or the earliest deadline passes; the loop below finds out which.
    WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, wait);
    const DWORD then = GetTickCount();
    // Finished threads give their answer. Threads past their deadline are answered NoAnswer and
    // dropped from the list without being stopped, and their shared copy of the question keeps its
    // data alive. The rest stay out.
    for (auto it = out.begin(); it != out.end();) {
      if (WaitForSingleObject(it->thread.Get(), 0) == WAIT_OBJECT_0)
        batch.kinds[it->index] = KindOf(*it->question);
      else if (then - it->since >= batch.timeoutMs)
        batch.kinds[it->index] = fw::Os::PathKind::NoAnswer;
      else {
        ++it;
        continue;
      }
      it = out.erase(it);
    }
  }
  // The answers are complete only now. An abandoned batch sets this too, but then nobody reads it.
  batch.done = true;
  return 0;
}

// The asker's side of a batch. Dropping it marks the batch abandoned. Poll returns nullopt until
// the batch thread is done, and all the answers after that.
class Win32PathAnswers : public fw::Os::PathAnswers {
 public:
  explicit Win32PathAnswers(std::shared_ptr<PathBatch> batch) : batch_(std::move(batch)) {}
  ~Win32PathAnswers() override { batch_->abandoned = true; }
  std::optional<std::vector<fw::Os::PathKind>> Poll(uint32_t) override {
    if (!batch_->done) return std::nullopt;
    // Returns a copy of every answer; the batch thread writes nothing more once done is set.
    return batch_->kinds;
  }

 private:
  std::shared_ptr<PathBatch> batch_;
};

// The folder dialog's own caption is set once it exists.
int CALLBACK CaptionFolderDialog(HWND dialog, UINT msg, LPARAM, LPARAM caption) {
  // Called once the dialog exists. lParam carries the caption pointer from ChooseFolder, whose
  // string is still alive because SHBrowseForFolderW returns only after the dialog closes.
  if (msg == BFFM_INITIALIZED) SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(caption));
  return 0;
}

class Win32Dialogs : public fw::Dialogs {
 public:
  explicit Win32Dialogs(fw::Application& app) : app_(app) {}
  fw::MsgResult Ask(const std::string& text, const std::string& caption, fw::MsgKind kind,
                           fw::MsgButtons buttons) override {
    // YesNo gives Yes and No buttons; any other button set falls back to a single OK.
    UINT flags = buttons == fw::MsgButtons::YesNo ? MB_YESNO : MB_OK;
    switch (kind) {
      case fw::MsgKind::Information: flags |= MB_ICONINFORMATION; break;
      case fw::MsgKind::Warning: flags |= MB_ICONWARNING; break;
      case fw::MsgKind::Error: flags |= MB_ICONERROR; break;
      case fw::MsgKind::Confirmation: flags |= MB_ICONQUESTION; break;
    }
    fw::Application::ModalScope open(app_);
    HWND owner = Owner();
    // From the hidden window's menus the box must still come to the front.
    if (!owner) flags |= MB_SETFOREGROUND | MB_TOPMOST | MB_TASKMODAL;
    // The wide strings are temporaries that last until the call returns, which is after the box
    // closes.
    int r = MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
    switch (r) {
      case IDYES: return fw::MsgResult::Yes;
      case IDNO: return fw::MsgResult::No;
      case IDOK: return fw::MsgResult::Ok;
      // Closing the box any other way, or a failure that returns 0, reads as Cancel.
      default: return fw::MsgResult::Cancel;
    }
  }

  std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& title) override {
    fw::Application::ModalScope open(app_);
    std::wstring wideTitle = Wide(title), wideCaption = Wide(caption);
    BROWSEINFOW info{};
    // The main form owns the dialog only when it is realized and visible; otherwise the dialog has
    // no owner.
    if (app_.MainForm && app_.MainForm->Realized() && app_.MainForm->Visible())
      info.hwndOwner = reinterpret_cast<HWND>(app_.MainForm->Handle());
    info.lpszTitle = wideTitle.c_str();
    // The edit box lets a path be typed or pasted as well as picked.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    info.lpfn = &CaptionFolderDialog;
    // The caption goes to CaptionFolderDialog, which sets it on BFFM_INITIALIZED; wideCaption
    // lives until SHBrowseForFolderW returns.
    info.lParam = reinterpret_cast<LPARAM>(wideCaption.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return std::nullopt;
    wchar_t path[MAX_PATH] = L"";
    // The item list is freed whatever the conversion gives. A virtual folder with no file-system
    // path yields false or an empty path and counts as no choice.
    const bool ok = SHGetPathFromIDListW(chosen, path);
    CoTaskMemFree(chosen);
    if (!ok || !path[0]) return std::nullopt;
    return Narrow(path);
  }

  std::optional<std::string> OpenFile(const fw::OpenFileRequest& request) override {
    // "Name|pattern|..." becomes the dialog's list of zero-ended strings.
    std::wstring filter = Wide(request.filter);
    // "Text|*.txt|All|*.*" becomes strings separated by zeros. The two zeros appended after that
    // end the last string and then the whole list.
    for (wchar_t& c : filter)
      if (c == L'|') c = L'\0';
    filter.append(2, L'\0');
    std::wstring title = Wide(request.title), initial = Wide(request.initialDir);
    std::wstring ext = Wide(request.defaultExt);
    // "*.exe" names the extension as a pattern; the dialog wants "exe".
    if (auto dot = ext.rfind(L'.'); dot != std::wstring::npos) ext = ext.substr(dot + 1);
    // 32768 characters holds the longest extended-length path plus its terminator.
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    // A shortcut is chosen as itself, not as its target.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NODEREFERENCELINKS | OFN_FILEMUSTEXIST |
                OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    using GetOpenFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
    // Looked up once, on first use. When SystemFunction yields null the dialog is not shown and
    // the call returns nullopt.
    static const auto getOpenFileName = SystemFunction<GetOpenFileNameFn>(L"comdlg32.dll", "GetOpenFileNameW");
    fw::Application::ModalScope open(app_);
    // A cancel and an error both make the call return false, and both give nullopt.
    if (!getOpenFileName || !getOpenFileName(&ofn)) return std::nullopt;
    return Narrow(file.data());
  }

 private:
  // The dialog in front, else the shown main form; none while all are hidden.
  HWND Owner() const {
    // A modal form comes before the main form, so a box asked for from a dialog stays above that
    // dialog.
    for (const fw::Form* form : {app_.ModalForm, app_.MainForm})
      if (form && form->Realized() && form->Visible()) return reinterpret_cast<HWND>(form->Handle());
    return nullptr;
  }
  fw::Application& app_;
};

constexpr wchar_t kInstanceMutex[] = L"Local\\Stavlo.SingleInstance";

// The steps of a save on the real file system. ReplaceFile is not used: in
// Wine it moves the old file away before the new one is in place.
class FileSteps : public fw::FileSteps {
 public:
  // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps other processes from opening
  // it while it is written.
  bool Create(const std::string& path) override {
    file_.Reset(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_.Valid();
  }
  bool Write(const char* data, size_t size, size_t& written) override {
    DWORD n = 0;
    // written reports the bytes WriteFile took even when the call fails, so a caller can tell a
    // short write.
    const bool ok = WriteFile(file_.Get(), data, static_cast<DWORD>(size), &n, nullptr) != FALSE;
    written = n;
    return ok;
  }
  // Makes the written data durable before Replace moves the file over its target.
  bool Flush() override { return FlushFileBuffers(file_.Get()) != FALSE; }
  void Close() override { file_.Reset(); }
  // MOVEFILE_REPLACE_EXISTING overwrites the target, and MOVEFILE_WRITE_THROUGH returns only once
  // the move is on disk.
  bool Replace(const std::string& from, const std::string& to) override {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  }
  void Remove(const std::string& path) override { DeleteFileW(Wide(path).c_str()); }
  bool Exists(const std::string& path) override {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }
  // A missing path is replaceable; a read-only file or a folder is not.
  bool Replaceable(const std::string& path) override {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a == INVALID_FILE_ATTRIBUTES || !(a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
  }

 private:
  KernelHandle file_;
};

class Win32Os : public fw::Os {
 public:
  explicit Win32Os(SetHookFunction setHook) : setHook_(setHook) {}

  std::string ExecutablePath() override { return Narrow(ProgramPath()); }

  bool FileExists(const std::string& path) override {
    DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::optional<FileStamp> StampOf(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return std::nullopt;
    FileStamp stamp;
    // Combines two 32-bit halves: high 1 and low 5 give 4294967301 bytes. writeTime is the raw
    // FILETIME count of 100 ns ticks.
    stamp.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    stamp.writeTime = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    return stamp;
  }

  std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) override {
    KernelHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // Files larger than maxBytes are refused before anything is read, so the buffer never exceeds
    // maxBytes.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes)
      return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      DWORD n = 0;
      // Reads in chunks of at most 1 MiB, since ReadFile takes a 32-bit count. A file that shrinks
      // while it is read ends early at n == 0, and the result is cut to what was read.
      DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1 << 20));
      if (!::ReadFile(file.Get(), bytes.data() + got, want, &n, nullptr)) return std::nullopt;
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
    return bytes;
  }

  bool WriteFileAtomic(const std::string& path, const std::string& bytes) override {
    FileSteps steps;
    // A read-only file or a folder at the path fails at once, before SaveAtomically runs.
    if (!steps.Replaceable(path)) return false;
    return fw::SaveAtomically(steps, path, bytes);
  }

  std::vector<std::string> WriteFileSetAtomic(const std::vector<fw::FileToSave>& files,
                                              const std::string& journal) override {
    FileSteps steps;
    return fw::SaveSetAtomically(steps, files, journal);
  }

  bool WriteFileSetWhole(const std::vector<fw::FileToSave>& files, const std::string& journal) override {
    FileSteps steps;
    return fw::SaveSetWhole(steps, files, journal);
  }

  void FinishFileSet(const std::vector<std::string>& paths, const std::string& journal) override {
    FileSteps steps;
    fw::FinishFileSet(steps, paths, journal);
  }

  bool MoveFileAside(const std::string& from, const std::string& to) override {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target already exists.
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
  }

  // Creates the folder along with any missing folders above it, starting from the top. Trailing
  // backslashes are dropped first, so "C:\a\b\" is treated as "C:\a\b".
  bool CreateFolder(const std::string& path) override {
    std::string bare = path;
    while (!bare.empty() && bare.back() == '\\') bare.pop_back();
    if (bare.empty()) return false;
    const DWORD a = GetFileAttributesW(Wide(bare).c_str());
    // An existing path counts as success only when it is a folder; a file of that name fails.
    if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The folders above first; a drive's or a share's root is there or not.
    const std::string above = base::ExtractFilePath(bare);
    // Only parents longer than the path's root are created first; the root itself is never
    // created.
    if (above.size() > base::PathRoot(bare).size() && !CreateFolder(above)) return false;
    // ERROR_ALREADY_EXISTS counts as success, since another process may create the folder between
    // the check and the call.
    return CreateDirectoryW(Wide(bare).c_str(), nullptr) != FALSE || GetLastError() == ERROR_ALREADY_EXISTS;
  }

  bool RemoveEmptyFolder(const std::string& path) override {
    return RemoveDirectoryW(Wide(path).c_str()) != FALSE;
  }

  bool DeletePlainFile(const std::string& path) override { return DeleteFileW(Wide(path).c_str()) != FALSE; }

  std::optional<std::string> EnvironmentVariable(const std::string& name) override {
    const std::wstring wide = Wide(name);
    // This call returns the size the value needs, terminator included; 0 means the variable is not
    // set.
    DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (n == 0) return std::nullopt;
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(wide.c_str(), value.data(), n);
    // A result at least as large as the buffer means the value grew between the two calls, and
    // that counts as unreadable.
    if (n >= value.size()) return std::nullopt;
    value.resize(n);
    return Narrow(value);
  }

  fw::DateTime LocalTime() override {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    // Local wall-clock time to the second; milliseconds are dropped.
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
  }

  std::optional<std::string> ReadFileStart(const std::string& path, size_t maxBytes) override {
    std::wstring wide = Wide(path);
    DWORD attrs = GetFileAttributesW(wide.c_str());
    // Missing paths and folders give nullopt before any open is tried.
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    KernelHandle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    // Grows with what is read, so a large maxBytes costs nothing on a short file.
    std::string bytes;
    while (bytes.size() < maxBytes) {
      // Reads in chunks of 64 KiB. With maxBytes 100000, a 70000-byte file reads 65536, then 4464,
      // then 0, and ends with 70000 bytes.
      size_t want = std::min<size_t>(maxBytes - bytes.size(), 1 << 16);
      size_t at = bytes.size();
      bytes.resize(at + want);
      DWORD n = 0;
      if (!::ReadFile(file.Get(), bytes.data() + at, static_cast<DWORD>(want), &n, nullptr))
        return std::nullopt;  // e.g. a range another process has locked
      bytes.resize(at + n);
      if (n == 0) break;
    }
    return bytes;
  }

  bool ShellDeleteFile(const std::string& path) override {
    std::wstring from = Wide(path);
    // The shell would take wildcards as a pattern and a folder with all its
    // contents; one file is all that is meant.
    if (from.empty() || from.find_first_of(L"*?") != std::wstring::npos) return false;
    DWORD attrs = GetFileAttributesW(from.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
    from.push_back(L'\0');  // a list of names, ended by an empty one
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.pTo = nullptr;
    // No confirmation and no progress window. Without FOF_ALLOWUNDO the file is deleted outright,
    // not sent to the Recycle Bin.
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT;
    // Success needs both a zero result and no aborted operation, since a shell operation can be
    // cancelled without an error code.
    return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
  }

  bool ShellCopyFile(const std::string& from, const std::string& to) override {
    std::wstring source = Wide(from), target = Wide(to);
    // One file each: the shell would read wildcards as a pattern.
    if (source.empty() || target.empty() || (source + target).find_first_of(L"*?") != std::wstring::npos)
      return false;
    source.push_back(L'\0');  // lists of names, each ended by an empty one
    target.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_COPY;
    op.pFrom = source.c_str();
    op.pTo = target.c_str();
    // FOF_ALLOWUNDO lets the copy be undone from the shell, and FOF_NOCONFIRMATION answers yes to
    // every question the shell would ask.
    op.fFlags = FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
    return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
  }

  // Asks on a thread of its own, so an unreachable path cannot hold the caller past timeoutMs. On
  // a timeout the thread keeps its copy of the question and finishes alone.
  PathKind AskPath(const std::string& path, uint32_t timeoutMs) override {
    auto question = std::make_shared<PathQuestion>();
    question->path = Wide(path);
    // The heap copy of the shared_ptr is the thread's reference. The thread frees it, or this
    // function does when the thread never starts.
    auto* held = new std::shared_ptr<PathQuestion>(question);
    KernelHandle thread(
        CreateThread(nullptr, kQuestionStack, &AskPathThread, held, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) {
      delete held;
      return PathKind::NoAnswer;
    }
    if (WaitForSingleObject(thread.Get(), timeoutMs) != WAIT_OBJECT_0) return PathKind::NoAnswer;
    return KindOf(*question);
  }

  // Starts one batch thread that asks the paths sideBySide at a time, and returns at once; nullptr
  // when that thread cannot be started.
  std::unique_ptr<PathAnswers> AskPaths(const std::vector<std::string>& paths, uint32_t timeoutMs, int sideBySide,
                                        uint32_t) override {
    auto batch = std::make_shared<PathBatch>();
    for (const std::string& path : paths) batch->paths.push_back(Wide(path));
    batch->timeoutMs = timeoutMs;
    // A sideBySide below 1 is raised to 1.
    batch->sideBySide = static_cast<size_t>(std::max(1, sideBySide));
    // Every answer starts as NoAnswer, which is what an abandoned batch leaves for the paths it
    // never asked about.
    batch->kinds.assign(paths.size(), PathKind::NoAnswer);
    auto* held = new std::shared_ptr<PathBatch>(batch);
    KernelHandle thread(
        CreateThread(nullptr, kQuestionStack, &PathBatchThread, held, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) {
      delete held;
      return nullptr;
    }
    return std::make_unique<Win32PathAnswers>(batch);
  }

  bool FolderExists(const std::string& path) override {
    DWORD a = GetFileAttributesW(Wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }

  int ScreenDpi() override { return SystemDpi(); }

  std::string ShellTypeName(const std::string& path) override {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(Wide(path).c_str(), 0, &info, sizeof info, SHGFI_TYPENAME)) return {};
    // The name is forced to end in a zero in case the shell filled the whole buffer.
    info.szTypeName[ARRAYSIZE(info.szTypeName) - 1] = L'\0';
    return Narrow(info.szTypeName);
  }

  std::optional<fw::Image> ShellSmallIcon(const std::string& path, bool linkOverlay) override {
    return ShellSmallIconPixels(Wide(path), linkOverlay);
  }

  std::unique_ptr<ShellIconWorker> StartShellIconWorker() override { return win32::StartShellIconWorker(); }

  std::optional<fw::Image> ExtractIconImage(const std::string& file, int index) override {
    // index picks which icon in the file is extracted; ExtractIconW returns null when the file has
    // no icon at that index.
    HICON extracted = ExtractIconW(GetModuleHandleW(nullptr), Wide(file).c_str(), static_cast<UINT>(index));
    // 1 says the file is no icon source at all; it is not a handle.
    if (reinterpret_cast<uintptr_t>(extracted) <= 1) return std::nullopt;
    Icon icon(extracted);
    // The icon is read into pixels at the small-icon size for the system DPI.
    return IconPixels(icon.Get(), fw::SmallIconSize(SystemDpi()));
  }

  std::string ClassesRootDefault(const std::string& subKey) override {
    // Leading backslashes are dropped because the sub-key is opened relative to HKEY_CLASSES_ROOT,
    // so "\.txt" opens ".txt".
    size_t start = subKey.find_first_not_of('\\');
    std::wstring name = Wide(start == std::string::npos ? std::string() : subKey.substr(start));
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
    RegistryKey key(opened);
    // A null value name reads the key's default value.
    auto value = QueryStringValue(key.Get(), nullptr);
    return value ? Narrow(value->first) : std::string();
  }

  void ShellExecuteFile(fw::WindowRef owner, const std::string& verb, const std::string& file,
                        const std::string& parameters, int showCommand) override {
    std::wstring v = Wide(verb), f = Wide(file), p = Wide(parameters);
    // Empty parameters are passed as null.
    ShellExecuteW(Hwnd(owner), v.c_str(), f.c_str(),
                  p.empty() ? nullptr : p.c_str(), nullptr, showCommand);
  }

  fw::WindowRef ForegroundWindow() override { return Ref(GetForegroundWindow()); }

  void SetForegroundWindow(fw::WindowRef window) override { ::SetForegroundWindow(Hwnd(window)); }

  bool IsWindowVisible(fw::WindowRef window) override {
    return ::IsWindowVisible(Hwnd(window)) != FALSE;
  }

  std::string WindowText(fw::WindowRef window, int maxChars) override {
    if (maxChars <= 0) return {};
    std::wstring buf(static_cast<size_t>(maxChars), L'\0');
    int n = GetWindowTextW(Hwnd(window), buf.data(), maxChars);
    // GetWindowTextW writes at most maxChars - 1 characters plus a terminator. The clamp keeps the
    // length within what was written, and turns a negative return into 0.
    buf.resize(static_cast<size_t>(std::clamp(n, 0, maxChars - 1)));
    return Narrow(buf);
  }

  ScreenAtPoint ScreenAt(fw::Point point) override {
    ScreenAtPoint screen;
    const POINT at{point.x, point.y};
    // A monitor that cannot be read gives an empty rect.
    auto monitorOf = [](HMONITOR monitor) {
      MONITORINFO info{};
      info.cbSize = sizeof info;
      if (!monitor || !GetMonitorInfoW(monitor, &info)) return fw::Rect{};
      const RECT& r = info.rcMonitor;
      return fw::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    // MONITOR_DEFAULTTONEAREST always yields a monitor, even for a point that lies between
    // screens.
    screen.monitor = monitorOf(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST));
    // GA_ROOT walks up from the child window under the point to its top-level window. With no
    // window there, hasWindow stays false.
    if (HWND top = GetAncestor(WindowFromPoint(at), GA_ROOT)) {
      RECT r{};
      if (GetWindowRect(top, &r)) {
        screen.hasWindow = true;
        screen.window = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        screen.style = static_cast<uint32_t>(GetWindowLongW(top, GWL_STYLE));
        screen.exStyle = static_cast<uint32_t>(GetWindowLongW(top, GWL_EXSTYLE));
        wchar_t name[256] = L"";
        const int n = GetClassNameW(top, name, ARRAYSIZE(name));
        // A failed GetClassNameW returns 0, which gives an empty class name.
        screen.className = Narrow(std::wstring(name, static_cast<size_t>(std::max(n, 0))));
      }
    }
    if (HWND foreground = GetForegroundWindow())
      screen.foregroundMonitor = monitorOf(MonitorFromWindow(foreground, MONITOR_DEFAULTTONEAREST));
    // Vista and later; a system without it, or one that fails, does not say.
    using QueryState = HRESULT(WINAPI*)(int*);
    static const auto query = win32::SystemFunction<QueryState>(L"shell32.dll", "SHQueryUserNotificationState");
    int state = 0;
    // Without the function, or when it fails, screen.state is left as it was.
    if (query && SUCCEEDED(query(&state))) {
      constexpr int kRunningD3DFullScreen = 3, kPresentationMode = 4;  // QUERY_USER_NOTIFICATION_STATE
      screen.state = state == kRunningD3DFullScreen ? ShellNotificationState::D3DFullScreen
                     : state == kPresentationMode   ? ShellNotificationState::PresentationMode
                                                    : ShellNotificationState::Other;
    }
    return screen;
  }

  fw::WindowRef FindWindowByClass(const std::string& className) override {
    return Ref(FindWindowW(Wide(className).c_str(), nullptr));
  }

  std::string WindowExeName(fw::WindowRef window) override {
    DWORD pid = 0;
    // No window, no process: pid 0 would match the idle process's entry.
    if (!GetWindowThreadProcessId(Hwnd(window), &pid) || pid == 0) return {};
    return processNames_.Of(pid);
  }

  void PostToWindow(fw::WindowRef window, uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    PostMessageW(Hwnd(window), msg, wParam, lParam);
  }

  std::optional<uint32_t> CallLibrary(const std::string& libraryPath, const std::string& exportName,
                                      const fw::LibArg& arg) override {
    Library library(LoadLibraryW(Wide(libraryPath).c_str()));
    if (!library) return std::nullopt;
    FARPROC proc = GetProcAddress(library.Get(), exportName.c_str());
    if (!proc) return std::nullopt;
    std::optional<uint32_t> result;
    // result stays nullopt unless the call returns a value.
    fw::Guarded([&] {
      switch (arg.kind) {
        case fw::LibArg::Kind::None:
          result = reinterpret_cast<uint32_t(__stdcall*)()>(reinterpret_cast<void*>(proc))();
          break;
        case fw::LibArg::Kind::Text: {
          std::wstring text = Wide(arg.text);
          // text lives until the call returns.
          result = reinterpret_cast<uint32_t(__stdcall*)(const wchar_t*)>(reinterpret_cast<void*>(proc))(text.c_str());
          break;
        }
        case fw::LibArg::Kind::Window:
          result = reinterpret_cast<uint32_t(__stdcall*)(HWND)>(reinterpret_cast<void*>(proc))(
              Hwnd(arg.window));
          break;
      }
    });
    return result;
  }

  void SetHook(int value) override {
    if (setHook_) setHook_(value);
  }

  void MouseEvent(uint32_t flags, int dx, int dy, uint32_t data, uintptr_t extra) override {
    // dx and dy are passed as DWORD; a negative relative move keeps its bits through the cast.
    mouse_event(flags, static_cast<DWORD>(dx), static_cast<DWORD>(dy), data, extra);
  }

  fw::Point CursorPos() override {
    POINT p{0, 0};
    GetCursorPos(&p);
    return {p.x, p.y};
  }

  std::vector<std::pair<std::u32string, std::u32string>> KeyboardLayoutPairs() override {
    // At most 16 installed layouts are compared, and with fewer than 2 there is nothing to pair.
    HKL layouts[16];
    const int count = GetKeyboardLayoutList(16, layouts);
    if (count < 2) return {};
    // The letter, digit and punctuation keys, unshifted then shifted; a key
    // that gives no single character (or a dead key) gives 0, which nothing typed is.
    static const UINT kOem[] = {VK_OEM_1,     VK_OEM_PLUS,   VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD,
                                VK_OEM_2,     VK_OEM_3,      VK_OEM_4,     VK_OEM_5,     VK_OEM_6,
                                VK_OEM_7,     VK_OEM_102};
    std::vector<UINT> keys;
    for (UINT k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
    for (UINT k = '0'; k <= '9'; ++k) keys.push_back(k);
    keys.insert(keys.end(), std::begin(kOem), std::end(kOem));
    // Builds one string per layout: the 48 keys unshifted, then the same 48 shifted. Index k in
    // one layout's string therefore matches index k in any other's.
    const auto charactersOf = [&keys](HKL layout) {
      std::u32string out;
      for (bool shift : {false, true}) {
        BYTE state[256] = {};
        // Setting the high bit marks Shift as down in the key-state table.
        if (shift) state[VK_SHIFT] = 0x80;
        for (UINT vk : keys) {
          wchar_t buffer[4] = {};
          const UINT scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout);
          // A result of 1 is a single character. A result of 0 (no translation) or of 2 or more
          // (several characters) is stored as 0.
          int got = ToUnicodeEx(vk, scan, state, buffer, 4, 0, layout);
          // A dead key waits for the next one: asked again, it lets go.
          if (got < 0) ToUnicodeEx(vk, scan, state, buffer, 4, 0, layout);
          out.push_back(got == 1 ? static_cast<char32_t>(buffer[0]) : U'\0');
        }
      }
      // Given a pointer whose high word is zero, CharLowerW treats it as one character and returns
      // that character lowered, so each character is lowered in place without a buffer.
      for (char32_t& c : out) c = static_cast<char32_t>(reinterpret_cast<uintptr_t>(CharLowerW(
                                  reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(c)))));
      return out;
    };
    std::vector<std::pair<std::u32string, std::u32string>> pairs;
    const std::u32string first = charactersOf(layouts[0]);
    // Each other layout is paired with the first one GetKeyboardLayoutList returns.
    for (int i = 1; i < count; ++i) pairs.emplace_back(first, charactersOf(layouts[i]));
    return pairs;
  }

  bool ClaimSingleInstance() override {
    instanceMutex_ = KernelHandle(CreateMutexW(nullptr, FALSE, kInstanceMutex));
    // When another instance holds the name, CreateMutexW returns the existing mutex and sets
    // ERROR_ALREADY_EXISTS. Keeping the handle in instanceMutex_ keeps the claim for the life of
    // this object. A failed create counts as a successful claim.
    return !(instanceMutex_ && GetLastError() == ERROR_ALREADY_EXISTS);
  }

  void ShowRunningInstance() override {
    HWND other = FindWindowW(clicktap::kOptionsWindowClassW, nullptr);
    if (!other) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(other, &pid);
    // Lets the other process take the foreground, which a posted message alone would not let it
    // do.
    AllowSetForegroundWindow(pid);
    // The message number is registered by name, so both processes get the same value.
    PostMessageW(other, RegisterWindowMessageW(clicktap::kShowOptionsMessageW), 0, 0);
  }

  // ---- Recent documents and folders

  std::string CurrentUserString(const std::string& subKey, const std::string& valueName) override {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(subKey).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
      return {};
    RegistryKey key(opened);
    auto read = QueryStringValue(key.Get(), Wide(valueName).c_str());
    if (!read) return {};
    std::wstring value = read->first;
    // %VAR% references in REG_EXPAND_SZ values are expanded. The first call returns the size with
    // its terminator, the second writes the text, and the terminator is then cut off.
    if (read->second == REG_EXPAND_SZ && !value.empty()) {
      DWORD n = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
      if (n == 0) return {};
      std::wstring expanded(n, L'\0');
      n = ExpandEnvironmentStringsW(value.c_str(), expanded.data(), n);
      // A size that grew between the two calls counts as failure.
      if (n == 0 || n > expanded.size()) return {};
      expanded.resize(n - 1);
      value = expanded;
    }
    return Narrow(value);
  }

  std::string SpecialFolderPath(int csidl) override {
    wchar_t path[MAX_PATH + 1] = {};
    // SHGFP_TYPE_CURRENT gives the folder's present location rather than its default one.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    path[MAX_PATH] = L'\0';
    return Narrow(path);
  }

  std::vector<FolderEntry> ListFolder(const std::string& folder) override {
    std::vector<FolderEntry> entries;
    // An empty name would list the current drive's root.
    if (folder.empty()) return entries;
    std::wstring pattern = Wide(folder);
    // A separator is appended only when missing, so "C:\x" and "C:\x\" both search "C:\x\*".
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    FindHandle search(FindFirstFileW(pattern.c_str(), &found));
    if (!search) return entries;
    do {
      found.cFileName[ARRAYSIZE(found.cFileName) - 1] = L'\0';
      const std::wstring name = found.cFileName;
      // The folder's entries for itself and for its parent are skipped.
      if (name == L"." || name == L"..") continue;
      entries.push_back({Narrow(name), found.dwFileAttributes});
    } while (FindNextFileW(search.Get(), &found));
    return entries;
  }

  uint32_t SetErrorMode(uint32_t mode) override { return ::SetErrorMode(mode); }

  // ---- end of the recent documents and folders

  // ---- System components

  bool StartProgram(const std::string& commandLine, int showCommand) override {
    std::wstring line = Wide(commandLine);  // the call may write into it
    // CreateProcessW may write into the command line, so it gets a writable buffer that holds its
    // own terminator.
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION started{};
    // With no application name, the first token of the line names the program; handles are not
    // inherited.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
      return false;
    // The returned handles are wrapped at once, and the program is left to run on its own.
    KernelHandle process(started.hProcess), thread(started.hThread);
    return true;
  }

  bool ExecuteSpecialFolder(fw::WindowRef owner, int csidl, const std::string& verb, int showCommand) override {
    const HWND window = Hwnd(owner);
    LPITEMIDLIST found = nullptr;
    // The item list is freed with ILFree when list goes out of scope.
    if (FAILED(SHGetSpecialFolderLocation(window, csidl, &found)) || !found) return false;
    std::unique_ptr<ITEMIDLIST, decltype(&ILFree)> list(found, &ILFree);
    const std::wstring v = Wide(verb);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // SEE_MASK_FLAG_DDEWAIT makes the call wait until any DDE conversation it starts has finished.
    info.fMask = SEE_MASK_IDLIST | SEE_MASK_FLAG_DDEWAIT;
    info.hwnd = window;
    info.lpVerb = v.empty() ? nullptr : v.c_str();
    info.nShow = showCommand;
    info.lpIDList = list.get();
    return ShellExecuteExW(&info) != FALSE;
  }

  bool ShowRunDialog(fw::WindowRef owner, const fw::Image* icon, const std::string& title,
                     const std::string& description) override {
    // The shell exports its Run dialog by ordinal only.
    constexpr WORD kRunFileDlgOrdinal = 61;
    using RunFileDlg = void(WINAPI*)(HWND, HICON, LPCWSTR, LPCWSTR, LPCWSTR, UINT);
    Library shell(LoadLibraryW(L"shell32.dll"));
    if (!shell) return false;
    // MAKEINTRESOURCEA turns the ordinal into the name argument GetProcAddress takes for exports
    // by number.
    FARPROC proc = GetProcAddress(shell.Get(), MAKEINTRESOURCEA(kRunFileDlgOrdinal));
    if (!proc) return false;
    // No image gives a null icon handle.
    Icon picture = icon ? MakeIcon(*icon) : Icon();
    const std::wstring t = Wide(title), d = Wide(description);
    reinterpret_cast<RunFileDlg>(reinterpret_cast<void*>(proc))(Hwnd(owner), picture.Get(),
                                                                nullptr, t.c_str(), d.c_str(), 0);
    return true;
  }

  bool EnableShutdownPrivilege() override {
    HANDLE opened = nullptr;
    // Enabling a privilege needs both the adjust and the query rights on the token.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened)) return false;
    KernelHandle token(opened);
    TOKEN_PRIVILEGES privileges{};
    if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The last error is cleared first, so the check after the call sees only what
    // AdjustTokenPrivileges set.
    SetLastError(ERROR_SUCCESS);
    // Also succeeds for a privilege the token does not hold; the last error tells.
    return AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) &&
           GetLastError() == ERROR_SUCCESS;
  }

  // The flags go to ExitWindowsEx as they stand, with reason code 0.
  bool ExitSession(uint32_t flags) override { return ExitWindowsEx(flags, 0) != FALSE; }

  // ---- end of the system components

 private:
  SetHookFunction setHook_;
  ProcessNames processNames_;
  KernelHandle instanceMutex_;
};

}  // namespace

// The shell's file information and execute calls want COM on the calling
// thread; an apartment the thread already has is used as it is.
struct ComApartment {
  // True only when this object's CoInitializeEx succeeded, S_FALSE included, so that each
  // successful call is paired with one CoUninitialize. A thread already in another apartment mode
  // leaves it false.
  bool ours = false;
  ComApartment() { ours = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)); }
  ~ComApartment() {
    if (ours) CoUninitialize();
  }
};

// Members are built in declaration order: COM first, then the application, the dialogs that refer
// to it, the OS, and the platform that bundles all three. Destruction runs in reverse, so COM ends
// last.
struct Win32Platform::Impl {
  ComApartment com;
  Win32Application app;
  Win32Dialogs dialogs{app};
  Win32Os os;
  fw::Platform platform{app, dialogs, os};
  explicit Impl(SetHookFunction setHook) : os(setHook) {}
};

// setHook is passed on to Win32Os, whose SetHook calls it when it is set.
Win32Platform::Win32Platform(SetHookFunction setHook) : impl_(std::make_unique<Impl>(setHook)) {}
Win32Platform::~Win32Platform() = default;
fw::Platform& Win32Platform::Get() { return impl_->platform; }

}  // namespace win32

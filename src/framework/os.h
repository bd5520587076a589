#pragma once
// The narrow interface to system services. The application never calls the
// system directly; the headless backend fakes all of this.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/atomic_save.h"
#include "framework/image_list.h"
#include "framework/system_codes.h"
#include "framework/types.h"

namespace fw {

// One argument of a companion-library export.
struct LibArg {
  enum class Kind { None, Text, Window } kind = Kind::None;
  std::string text;      // Kind::Text: passed as a zero-terminated UTF-16 string
  WindowRef window;      // Kind::Window
  static LibArg None() { return {}; }
  static LibArg Text(std::string t) { LibArg a; a.kind = Kind::Text; a.text = std::move(t); return a; }
  static LibArg Window(WindowRef w) { LibArg a; a.kind = Kind::Window; a.window = w; return a; }
};

class Os {
 public:
  virtual ~Os() = default;

  // Full path of the running executable.
  virtual std::string ExecutablePath() = 0;

  // Files, by full Windows path. ReadFile gives nullopt when the file is
  // missing or unreadable, and refuses files larger than maxBytes.
  virtual bool FileExists(const std::string& path) = 0;
  virtual std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) = 0;
  // Size and last write time, enough to tell that a file has changed without
  // reading it; nullopt when it is not there.
  struct FileStamp {
    uint64_t size = 0;
    uint64_t writeTime = 0;
    bool operator==(const FileStamp& o) const { return size == o.size && writeTime == o.writeTime; }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
  };
  virtual std::optional<FileStamp> StampOf(const std::string& path) = 0;
  // Writes beside the target and replaces it in one step: a failed write
  // leaves the old file whole.
  virtual bool WriteFileAtomic(const std::string& path, const std::string& bytes) = 0;
  // Files that belong together, saved so that an end at any moment leaves
  // them all old or all new once FinishFileSet has run (fw::SaveSetAtomically).
  // Gives the paths not saved; the others are.
  virtual std::vector<std::string> WriteFileSetAtomic(const std::vector<FileToSave>& files,
                                                      const std::string& journal) = 0;
  // All or nothing (fw::SaveSetWhole): true when every file is in place.
  virtual bool WriteFileSetWhole(const std::vector<FileToSave>& files, const std::string& journal) = 0;
  // At start-up: a set save that was ended part-way is finished or undone.
  virtual void FinishFileSet(const std::vector<std::string>& paths, const std::string& journal) = 0;
  // Renames a file, never over another: false when to exists or the rename fails.
  virtual bool MoveFileAside(const std::string& from, const std::string& to) = 0;
  virtual DateTime LocalTime() = 0;
  // Makes a folder and any missing folders above it; true when it is there
  // afterwards.
  virtual bool CreateFolder(const std::string& path) = 0;
  // Removes a folder that holds nothing; false otherwise.
  virtual bool RemoveEmptyFolder(const std::string& path) = 0;
  // Deletes one file, plainly (no shell, no Recycle Bin); false when it stays.
  virtual bool DeletePlainFile(const std::string& path) = 0;
  // The value of an environment variable of the process; nullopt when unset.
  virtual std::optional<std::string> EnvironmentVariable(const std::string& name) = 0;

  // The first maxBytes bytes of a file (all of a shorter one), opened for
  // reading while others may read and write it. nullopt when it cannot be
  // opened: missing, a folder, or locked.
  virtual std::optional<std::string> ReadFileStart(const std::string& path, size_t maxBytes) = 0;
  // One shell file operation deleting one file, without confirmation, silent,
  // not to the Recycle Bin. True when the shell reports success.
  virtual bool ShellDeleteFile(const std::string& path) = 0;
  // One shell file operation copying one file over another, without
  // confirmation, undoable. True when the shell reports success.
  virtual bool ShellCopyFile(const std::string& from, const std::string& to) = 0;
  // True for an existing folder (FileExists is false for one).
  virtual bool FolderExists(const std::string& path) = 0;
  // Asks the file system about a path on a worker thread, waiting at most
  // timeoutMs: what it is, or NoAnswer when it did not say in time (an
  // offline share, a sleeping disk). The thread is left to finish on its own.
  enum class PathKind { Missing, File, Folder, NoAnswer };
  virtual PathKind AskPath(const std::string& path, uint32_t timeoutMs) = 0;
  // Many paths asked as AskPath asks one, on worker threads, at most
  // `sideBySide` at a time; nothing here waits. Null when no thread can start.
  class PathAnswers {
   public:
    // Does not wait: a question still out finishes on its own thread.
    virtual ~PathAnswers() = default;
    // Every answer, in the order asked, once the last is in.
    virtual std::optional<std::vector<PathKind>> Poll(uint32_t now) = 0;
  };
  virtual std::unique_ptr<PathAnswers> AskPaths(const std::vector<std::string>& paths, uint32_t timeoutMs,
                                                int sideBySide, uint32_t now) = 0;

  // Shell file information: the type name of a file ("Shortcut" for a
  // shortcut file on an English system), and its small icon, with the link
  // overlay or without. The icon comes as a copy; the shell's icon is
  // released.
  virtual std::string ShellTypeName(const std::string& path) = 0;
  // The DPI the system draws at (96 at 100 %): small icons are made for it.
  virtual int ScreenDpi() { return 96; }
  virtual std::optional<Image> ShellSmallIcon(const std::string& path, bool linkOverlay) = 0;
  // Shell icons asked for on a worker thread with a COM apartment of its own,
  // one path after another: its type name, then its small icon, with the link
  // overlay when the type name is kShortcutTypeName (as ShellTypeName and
  // ShellSmallIcon would). Nothing here waits on the shell.
  static constexpr const char* kShortcutTypeName = "Shortcut";
  struct ShellIconAnswer {
    uint64_t id = 0;
    std::optional<Image> icon;
    uint32_t tookMs = 0;  // how long the shell took over it
  };
  // A hold the asker does not end (a lost release, an asker that died) ends
  // by itself after this, on both sides of a helper.
  static constexpr uint32_t kLongestIconHoldMs = 2000;
  class ShellIconWorker {
   public:
    // Does not wait: a call still in the shell finishes on its own thread and
    // its answer is dropped there.
    virtual ~ShellIconWorker() = default;
    // now: the tick count at asking; a real worker keeps its own time, a
    // simulated one runs on it.
    virtual void Ask(uint64_t id, const std::string& path, uint32_t now) = 0;
    struct Progress {
      std::vector<ShellIconAnswer> answers;  // done since the last poll, in the order asked
      std::optional<uint64_t> busy;          // the question in the shell now
      uint32_t busySince = 0;                // tick at which it went there
      // It has ended (killed, crashed, never came up) and answers nothing
      // more: what it has not answered is lost with it. busy then names the
      // question it had in the shell at its end, if any.
      bool ended = false;
    };
    virtual Progress Poll(uint32_t now) = 0;
    // While held, no new question goes to the shell (the one there finishes)
    // and none counts as busy: the user's gesture has the processor. Process
    // priorities alone do not give it that everywhere (Wine ignores them).
    virtual void Hold(bool held, uint32_t now) {
      (void)held;
      (void)now;
    }
  };
  // Null when no thread can be started.
  virtual std::unique_ptr<ShellIconWorker> StartShellIconWorker() = 0;
  // The icon index of a file as the system's icon extraction gives it, shrunk
  // to 16x16; nullopt when there is none.
  virtual std::optional<Image> ExtractIconImage(const std::string& file, int index) = 0;
  // The default value of a key below HKEY_CLASSES_ROOT, opened for reading
  // only; empty when the key or the value is missing.
  virtual std::string ClassesRootDefault(const std::string& subKey) = 0;

  // The shell's execute call; its result is not needed by anyone.
  virtual void ShellExecuteFile(WindowRef owner, const std::string& verb, const std::string& file,
                            const std::string& parameters, int showCommand) = 0;

  // Top-level windows of the session.
  virtual WindowRef ForegroundWindow() = 0;
  virtual void SetForegroundWindow(WindowRef window) = 0;
  virtual bool IsWindowVisible(WindowRef window) = 0;
  // The title, at most maxChars - 1 characters of it.
  virtual std::string WindowText(WindowRef window, int maxChars) = 0;
  virtual WindowRef FindWindowByClass(const std::string& className) = 0;
  // The executable-file field of the window's process in the process
  // snapshot: a bare name or a full path, as the system gives it; empty when
  // the process is not found.
  virtual std::string WindowExeName(WindowRef window) = 0;
  virtual void PostToWindow(WindowRef window, uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  // What the screen shows at a point: the top-level window there and the
  // monitor the point is on, with what the system says of its full-screen
  // programs. Decided on by main/triggers/full_screen.h.
  enum class ShellNotificationState {
    Unknown,            // the system does not say
    Other,              // nothing full-screen that it reports
    D3DFullScreen,      // a full-screen Direct3D program is in front
    PresentationMode,   // the user has turned presentation mode on
  };
  struct ScreenAtPoint {
    bool hasWindow = false;  // false: nothing there, or it could not be asked
    Rect window;             // the top-level window's rectangle, in screen pixels
    uint32_t style = 0;      // its window style and extended style bits
    uint32_t exStyle = 0;
    std::string className;
    Rect monitor;            // the whole monitor the point is on
    ShellNotificationState state = ShellNotificationState::Unknown;
    Rect foregroundMonitor;  // the monitor of the foreground window, which state is about
  };
  virtual ScreenAtPoint ScreenAt(Point point) = 0;

  // Loads the library by file name, looks up the export, calls it under a
  // guard and unloads the library again. nullopt when any step failed.
  virtual std::optional<uint32_t> CallLibrary(const std::string& libraryPath,
                                              const std::string& exportName,
                                              const LibArg& arg) = 0;

  // The hook library's SetHook.
  virtual void SetHook(int value) = 0;
  virtual void MouseEvent(uint32_t flags, int dx, int dy, uint32_t data, uintptr_t extraInfo) = 0;
  virtual Point CursorPos() = 0;
  // The keyboard layouts the user has, in pairs with the first one (US
  // English where it is there): the characters of the same keys, unshifted
  // then shifted, lower case where the key gives a letter. Empty when the
  // user has one layout. The search reads text typed on the wrong one.
  virtual std::vector<std::pair<std::u32string, std::u32string>> KeyboardLayoutPairs() { return {}; }

  // One running instance per user session. False when another one runs; then
  // ShowRunningInstance asks it to show its options window.
  virtual bool ClaimSingleInstance() = 0;
  virtual void ShowRunningInstance() = 0;

  // ---- Recent documents and folders submenus. The system calls only; which
  // folder and which files is decided by the caller.
  static constexpr uint32_t kSemFailCriticalErrors = 1;
  static constexpr uint32_t kFileAttributeHidden = 0x2;
  static constexpr uint32_t kFileAttributeSystem = 0x4;
  static constexpr uint32_t kFileAttributeDirectory = 0x10;
  struct FolderEntry {
    std::string name;         // the name alone, as stored
    uint32_t attributes = 0;  // kFileAttribute* flags, as the system gives them
  };
  // A text value below HKEY_CURRENT_USER, the key opened for reading only;
  // empty when the key or the value is missing or holds no text. An
  // expandable value comes with its variables expanded.
  virtual std::string CurrentUserString(const std::string& subKey, const std::string& valueName) = 0;
  // The path of a special shell folder by its CSIDL number (kCsidlRecent),
  // as the system knows it for this user; empty when it has none.
  virtual std::string SpecialFolderPath(int csidl) = 0;
  // The entries directly in a folder, files and folders ("." and ".." left
  // out), in the order the system's directory listing returns them, hidden
  // and system ones included. A listing that fails part way gives what came
  // before; a folder that cannot be listed gives nothing.
  virtual std::vector<FolderEntry> ListFolder(const std::string& folder) = 0;
  // The process error mode (kSemFailCriticalErrors ...); gives the one before.
  virtual uint32_t SetErrorMode(uint32_t mode) = 0;
  // ---- end of the recent documents and folders

  // ---- System components of the launch menu. What to open and with which
  // flags is decided by the caller; these only make the system calls.
  // Starts a program by its command line, found as the system finds a
  // program named without a path, shown with showCommand; not waited for.
  // False when it could not be started.
  virtual bool StartProgram(const std::string& commandLine, int showCommand) = 0;
  // Executes a special shell folder (CSIDL number) by its item-id list with
  // the verb; the list is freed again. False when the folder or the call failed.
  virtual bool ExecuteSpecialFolder(WindowRef owner, int csidl, const std::string& verb,
                                    int showCommand) = 0;
  // The shell's Run dialog, modal: returns when the user has closed it.
  // icon: the picture the dialog shows, null for the system's own. False when
  // the system has no such dialog.
  virtual bool ShowRunDialog(WindowRef owner, const Image* icon, const std::string& title,
                             const std::string& description) = 0;
  // The shutdown privilege of the program's own process token; false when it
  // could not be enabled.
  virtual bool EnableShutdownPrivilege() = 0;
  // The system's exit-windows call; true when the system accepted the request.
  virtual bool ExitSession(uint32_t flags) = 0;
  // ---- end of the system components
};

}  // namespace fw

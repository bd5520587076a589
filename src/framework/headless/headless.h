#pragma once
// The in-process backend for tests and tools: a message queue with registered
// ids, a virtual clock (timers and Delay advance it, nothing sleeps), scripted
// answers for message boxes and pop-up menus, and a fake Os with an in-memory
// Windows-like file system that records every call.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/form.h"
#include "framework/menu.h"
#include "framework/os.h"
#include "framework/search_box.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"

namespace headless {

class Application : public fw::Application {
 public:
  Application();

  uint32_t RegisterMessage(const std::string& name) override;
  bool Post(uintptr_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  void Run() override;
  void ProcessMessages() override;
  uint32_t TickCount() override { return clock_; }

  void RealizeForm(fw::Form& form) override;
  void DestroyForm(fw::Form& form) override;
  void ControlChanged(fw::Control&) override {}
  void FocusControl(fw::Control& control) override { focused_ = &control; }
  bool IsFocused(const fw::Control& control) const override { return focused_ == &control; }
  // The form's position plus the control's place in it; no caption or frame.
  fw::Point ScreenPointOf(fw::Control& control, fw::Point client) override;
  void DisableCloseCommand(fw::Form&) override {}
  void BringToForeground(fw::Form& form) override { foregroundLog.push_back(form.Handle()); }
  void MinimizeForm(fw::Form& form) override;
  void TimerChanged(fw::Timer& timer) override;
  void TimerDestroyed(fw::Timer& timer) override { timers_.erase(&timer); }
  void TrayChanged(fw::TrayIcon& tray) override;
  void TrayDestroyed(fw::TrayIcon&) override {}
  fw::MenuItem* TrackPopup(fw::PopupMenu& menu, fw::Point screen) override;
  void PrepareMenu(fw::Point screen) override { preparedMenu = screen; }
  void UnprepareMenu() override { preparedMenu.reset(); }
  // onSearch plays the user; a window still open after that is closed as by Escape.
  void TrackSearch(fw::SearchBox& box, fw::Point screen) override;
  // The form is shown and activated, the queue handled, then onModal plays
  // the user; a form still open after that is closed as by its close box.
  void RunModal(fw::Form& form) override;
  // A layout like the US one of the system, by virtual key.
  std::string KeyName(uint16_t key) override;
  bool HotKeyRegister(fw::HotKeyManager& manager, int id, fw::HotKey hotKey) override;
  void HotKeyUnregister(fw::HotKeyManager& manager, int id) override;
  bool HotKeyFree(fw::HotKeyManager& manager, fw::HotKey hotKey) override;
  void HotKeysDestroyed(fw::HotKeyManager& manager) override;

  // Names of this layout that differ from the US one's, by virtual key.
  std::map<uint16_t, std::string> keyNames;
  // What the user does while a modal form is open; default: nothing.
  std::function<void(fw::Form&)> onModal;
  std::vector<std::string> modalCaptions;  // every form shown modally
  // Combinations other programs hold.
  std::vector<fw::HotKey> hotKeysOfOthers;
  // Presses a combination: the manager holding it hears of it as from the
  // system. False when nobody of ours holds it.
  bool PressHotKey(fw::HotKey hotKey);
  // Our registrations, as the system keeps them.
  struct HotKeyRecord {
    fw::HotKeyManager* manager;
    int id;
    fw::HotKey hotKey;
  };
  std::vector<HotKeyRecord> hotKeysHeld;

  // Advances the virtual clock by ms, handling messages and timers on the way.
  void Advance(uint32_t ms) { Delay(ms); }
  // Sends a message to a form's own window, as the system would.
  intptr_t SendToForm(fw::Form& form, fw::WindowMessage& message);
  // The registered id of a name, or 0 when nobody registered it.
  uint32_t RegisteredId(const std::string& name) const;
  size_t PendingMessages() const { return queue_.size(); }

  struct PopupRecord {
    fw::Point at;
    std::string module;  // draw module name, empty when plain
    std::vector<std::string> captions;
    std::optional<fw::Point> preparedAt;  // where PrepareMenu had got it ready
  };
  std::vector<PopupRecord> popups;
  std::optional<fw::Point> preparedMenu;  // prepared and not yet taken or undone
  // Chooses an item of an open menu; default: the menu is dismissed.
  std::function<fw::MenuItem*(fw::PopupMenu&)> onPopup;
  struct SearchRecord {
    fw::Point at;
    std::string text;    // typed when it opened
    std::string module;  // draw module name, empty when plain
  };
  std::vector<SearchRecord> searches;
  // What the user does in the open search window; default: nothing (Escape).
  std::function<void(fw::SearchBox&)> onSearch;
  std::vector<std::optional<fw::Balloon>> balloonLog;  // each change of balloon state
  std::vector<uintptr_t> foregroundLog;
  std::vector<fw::Message> filtered;  // every message the filter saw

 protected:
  void WaitForWork(uint32_t until) override;

 private:
  void FireDueTimers();
  uint32_t clock_ = 100000;
  uint32_t nextId_ = 0xC000;  // where the system numbers registered messages from
  uintptr_t nextHandle_ = 0x1000;
  std::map<std::string, uint32_t> registered_;
  std::deque<fw::Message> queue_;
  std::map<fw::Timer*, uint32_t> timers_;  // next due tick
  std::map<uintptr_t, fw::Form*> forms_;
  fw::Control* focused_ = nullptr;
  std::map<fw::TrayIcon*, std::optional<fw::Balloon>> lastBalloon_;
};

class Dialogs : public fw::Dialogs {
 public:
  fw::MsgResult Ask(const std::string& text, const std::string& caption, fw::MsgKind kind,
                           fw::MsgButtons buttons) override;
  struct Record {
    std::string text, caption;
    fw::MsgKind kind;
    fw::MsgButtons buttons;
  };
  std::vector<Record> shown;
  // Answers for the next boxes, in order; when empty: OK, or No for Yes/No.
  std::deque<fw::MsgResult> answers;

  std::optional<std::string> OpenFile(const fw::OpenFileRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& title) override;
  struct FolderRequest {
    std::string caption, title;
  };
  std::vector<FolderRequest> folderRequests;
  // The folders chosen in the next folder dialogs; when empty, cancelled.
  std::deque<std::optional<std::string>> chosenFolders;
  std::vector<fw::OpenFileRequest> openFileRequests;
  // The files chosen in the next open-file dialogs; when empty, cancelled.
  std::deque<std::optional<std::string>> chosenFiles;
};

class Os : public fw::Os {
 public:
  int screenDpi = 96;
  int ScreenDpi() override { return screenDpi; }
  std::string ExecutablePath() override { return exePath; }
  bool FileExists(const std::string& path) override;
  std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) override;
  // The stamp changes with the bytes, as a write changes a real file's time.
  std::optional<FileStamp> StampOf(const std::string& path) override;
  std::vector<std::string> readPaths;  // every ReadFile and ReadFileStart, in order
  bool WriteFileAtomic(const std::string& path, const std::string& bytes) override;
  std::vector<std::string> WriteFileSetAtomic(const std::vector<fw::FileToSave>& files,
                                              const std::string& journal) override;
  bool WriteFileSetWhole(const std::vector<fw::FileToSave>& files, const std::string& journal) override;
  void FinishFileSet(const std::vector<std::string>& paths, const std::string& journal) override;
  bool MoveFileAside(const std::string& from, const std::string& to) override;
  fw::DateTime LocalTime() override { return now; }
  bool CreateFolder(const std::string& path) override;
  bool RemoveEmptyFolder(const std::string& path) override;
  bool DeletePlainFile(const std::string& path) override;
  std::optional<std::string> EnvironmentVariable(const std::string& name) override;
  std::map<std::string, std::string> environment;  // by upper-cased name
  std::optional<uint32_t> CallLibrary(const std::string& libraryPath, const std::string& exportName,
                                      const fw::LibArg& arg) override;
  void SetHook(int value) override { hookCalls.push_back(value); }
  void MouseEvent(uint32_t flags, int dx, int dy, uint32_t data, uintptr_t extra) override;
  fw::Point CursorPos() override { return cursor; }
  std::optional<std::string> ReadFileStart(const std::string& path, size_t maxBytes) override;
  bool ShellDeleteFile(const std::string& path) override;
  bool ShellCopyFile(const std::string& from, const std::string& to) override;
  bool FolderExists(const std::string& path) override;
  PathKind AskPath(const std::string& path, uint32_t timeoutMs) override;
  // Paths below these prefixes (a share, "E:\\") give no answer in time.
  std::vector<std::string> silentPrefixes;
  std::vector<std::string> askedPaths;
  // Batches run on the virtual clock: each question takes pathAnswerMs (a
  // silent one its whole time limit), `sideBySide` of them at a time.
  std::unique_ptr<PathAnswers> AskPaths(const std::vector<std::string>& paths, uint32_t timeoutMs, int sideBySide,
                                        uint32_t now) override;
  uint32_t pathAnswerMs = 0;
  int pathBatchesAsked = 0;
  std::string ShellTypeName(const std::string& path) override;
  std::optional<fw::Image> ShellSmallIcon(const std::string& path, bool linkOverlay) override;
  // The worker asks the shell one question after another on the virtual
  // clock; each takes the time set for its path here (none by default). It
  // starts at the first tick it is told of and takes its first question once
  // its warm-up is over.
  std::unique_ptr<ShellIconWorker> StartShellIconWorker() override;
  void PutShellIconDelay(const std::string& path, uint32_t ms) { shellIconDelays[Key(path)] = ms; }
  std::map<std::string, uint32_t> shellIconDelays;
  uint32_t shellIconWarmUpMs = 0;
  // A worker's end before its work is done (killed, crashed): afterMs after
  // it started (question < 0: in its warm-up, when that is longer), or
  // afterMs after its question number `question` (0: its first) went into
  // the shell. Each worker started takes the next of these; with none left
  // it lives on.
  struct ShellIconWorkerEnd {
    int question = -1;
    uint32_t afterMs = 0;
  };
  std::deque<ShellIconWorkerEnd> shellIconWorkerEnds;
  // Every worker that takes this path into the shell ends ms later.
  void PutShellIconKiller(const std::string& path, uint32_t ms) { shellIconKillers[Key(path)] = ms; }
  std::map<std::string, uint32_t> shellIconKillers;
  std::vector<std::string> typeNameCalls;
  std::vector<std::string> shellIconQuestions;  // paths given to a worker, in order
  int shellIconWorkersStarted = 0;
  std::optional<fw::Image> ExtractIconImage(const std::string& file, int index) override;
  std::string ClassesRootDefault(const std::string& subKey) override;
  void ShellExecuteFile(fw::WindowRef owner, const std::string& verb, const std::string& file,
                    const std::string& parameters, int showCommand) override;
  fw::WindowRef ForegroundWindow() override { return fw::WindowRef(foreground); }
  void SetForegroundWindow(fw::WindowRef window) override { setForegroundCalls.push_back(window.Handle()); }
  bool IsWindowVisible(fw::WindowRef window) override;
  std::string WindowText(fw::WindowRef window, int maxChars) override;
  fw::WindowRef FindWindowByClass(const std::string& className) override;
  std::string WindowExeName(fw::WindowRef window) override;
  void PostToWindow(fw::WindowRef window, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  // What every point shows; by default no window there.
  ScreenAtPoint ScreenAt(fw::Point point) override {
    screenAskedAt.push_back(point);
    return screen;
  }
  ScreenAtPoint screen;
  std::vector<fw::Point> screenAskedAt;
  bool ClaimSingleInstance() override { return !otherInstanceRunning; }
  void ShowRunningInstance() override { ++showRunningInstanceCalls; }

  // The in-memory file system: full paths, case-insensitive.
  struct File {
    std::string bytes;
    bool readOnly = false;
    std::string path;  // as first written, for folder listings
  };
  void PutFile(const std::string& path, const std::string& bytes, bool readOnly = false);
  // The step of every save that fails (ShortWrite: the disk fills up halfway).
  enum class SaveFault { None, Create, Write, ShortWrite, Flush, Replace } saveFault = SaveFault::None;
  std::map<std::string, int> savesOf;  // files saved whole, by upper-cased path
  // The process killed after this many steps of saving (create, write, flush,
  // close, replace, remove): from then on no file changes, and the test
  // starts the program again over what the kill left.
  std::optional<int> killAfterSaveSteps;
  // Files whose new copy cannot be made beside them (a fault at one file).
  std::vector<std::string> unwritable;
  int saveSteps = 0;  // taken so far
  bool TakeSaveStep();  // false once killed
  bool Killed() const;
  fw::DateTime now{2026, 12, 12, 17, 45, 2};
  // Every file's path as first written, in name order.
  std::vector<std::string> FilePaths() const;
  std::optional<std::string> FileBytes(const std::string& path) const;
  void RemoveFile(const std::string& path);
  // Folders that accept no new files (an unwritable program folder).
  std::vector<std::string> readOnlyFolders;

  // Exports of libraries that exist, by library path then export name.
  using Export = std::function<uint32_t(const fw::LibArg&)>;
  void PutLibraryExport(const std::string& libraryPath, const std::string& name, Export fn);
  struct LibraryCall {
    std::string library, exportName;
    fw::LibArg arg;
    bool found;
  };
  std::vector<LibraryCall> libraryCalls;
  std::vector<std::string> CalledExports() const;

  // Shell icons: every existing file has one, made from its path and the
  // overlay flag, so a test can tell which icon went where.
  static fw::Image ShellIconOf(const std::string& path, bool linkOverlay);
  struct IconCall {
    std::string path;
    bool linkOverlay;
  };
  std::vector<IconCall> iconCalls;
  std::vector<std::string> deleteCalls;
  struct CopyCall {
    std::string from, to;
  };
  std::vector<CopyCall> copyCalls;
  // Icons by file (case-insensitive) and index, for ExtractIconImage.
  std::map<std::pair<std::string, int>, fw::Image> extractableIcons;
  void PutExtractableIcon(const std::string& file, int index, const fw::Image& image);
  // HKEY_CLASSES_ROOT: default values by key, case-insensitive ("\.txt").
  std::map<std::string, std::string> classesRoot;
  void PutClassesRoot(const std::string& subKey, const std::string& value);
  struct ExecuteCall {
    uintptr_t owner;
    std::string verb, file, parameters;
    int showCommand;
  };
  std::vector<ExecuteCall> executed;

  // Top-level windows by handle.
  struct Window {
    std::string title, className, exeName;
    bool visible = true;
  };
  std::map<uintptr_t, Window> windows;
  uintptr_t foreground = 0;
  std::vector<uintptr_t> setForegroundCalls;
  struct PostRecord {
    uintptr_t window;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::vector<PostRecord> postedToWindows;

  std::string exePath = "C:\\Program Files\\Stavlo\\stavlo.exe";
  std::vector<int> hookCalls;
  struct MouseEventRecord {
    uint32_t flags;
    int dx, dy;
    uint32_t data;
    uintptr_t extra;
  };
  std::vector<MouseEventRecord> mouseEvents;
  fw::Point cursor{400, 300};
  bool otherInstanceRunning = false;
  int showRunningInstanceCalls = 0;

  // ---- Recent documents and folders: folders of the file system, HKCU text
  // values and special folders, and the process error mode.
  std::string CurrentUserString(const std::string& subKey, const std::string& valueName) override;
  std::string SpecialFolderPath(int csidl) override;
  // Folder entries in the order NTFS gives them: by name without case.
  std::vector<FolderEntry> ListFolder(const std::string& folder) override;
  uint32_t SetErrorMode(uint32_t mode) override;
  // An empty folder; a folder that holds a file exists without this.
  void PutFolder(const std::string& path);
  // Attributes besides the directory flag that a listing reports (hidden, system).
  void SetListedAttributes(const std::string& path, uint32_t attributes);
  // HKEY_CURRENT_USER text values, by key and value name, case-insensitive.
  void PutCurrentUserString(const std::string& subKey, const std::string& valueName,
                            const std::string& value);
  std::map<std::string, std::string> currentUser;
  std::map<int, std::string> specialFolders;  // by CSIDL number
  // By upper-cased path: folders as written, and the listed attributes.
  std::map<std::string, std::string> folders;
  std::map<std::string, uint32_t> listedAttributes;
  std::vector<std::string> listedFolders;  // every ListFolder call
  uint32_t errorMode = 0;
  std::vector<uint32_t> errorModeCalls;
  // ---- end of the recent documents and folders

  // ---- System components: every call recorded; the answers are set here.
  bool StartProgram(const std::string& commandLine, int showCommand) override;
  bool ExecuteSpecialFolder(fw::WindowRef owner, int csidl, const std::string& verb, int showCommand) override;
  bool ShowRunDialog(fw::WindowRef owner, const fw::Image* icon, const std::string& title,
                     const std::string& description) override;
  bool EnableShutdownPrivilege() override;
  bool ExitSession(uint32_t flags) override;
  struct StartRecord {
    std::string commandLine;
    int showCommand;
  };
  std::vector<StartRecord> startedPrograms;
  bool startProgramSucceeds = true;
  struct SpecialFolderRecord {
    uintptr_t owner;
    int csidl;
    std::string verb;
    int showCommand;
  };
  std::vector<SpecialFolderRecord> executedFolders;
  bool specialFolderSucceeds = true;
  struct RunDialogRecord {
    uintptr_t owner;
    std::optional<fw::Image> icon;
    std::string title, description;
  };
  std::vector<RunDialogRecord> runDialogs;
  bool runDialogAvailable = true;
  // Runs while the modal Run dialog is open.
  std::function<void()> whileRunDialogOpen;
  int shutdownPrivilegeCalls = 0;
  bool shutdownPrivilegeGranted = true;
  struct ExitRecord {
    uint32_t flags;
    bool privilegeHeld;  // enabled by an earlier call
  };
  std::vector<ExitRecord> exitCalls;
  bool exitAccepted = true;
  // ---- end of the system components

  // How the fake file system names and guards its files.
  static std::string Key(const std::string& path);
  bool FolderReadOnly(const std::string& path) const;
  // No folder is at path.
  bool CanHoldFile(const std::string& path);
  static std::string ClassKey(const std::string& subKey);

 private:
  std::map<std::string, File> files_;
  std::map<std::string, std::map<std::string, Export>> libraries_;
};

}  // namespace headless

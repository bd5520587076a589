#pragma once
// The narrow interface to system services. The application never calls the
// system directly; the headless backend fakes all of this.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/image_list.h"
#include "framework/types.h"

namespace fw {

// One argument of a companion-library export.
struct LibArg {
  enum class Kind { None, Text, Window } kind = Kind::None;
  std::string text;      // Kind::Text: passed as a zero-terminated UTF-16 string
  uintptr_t window = 0;  // Kind::Window: a window handle
  static LibArg None() { return {}; }
  static LibArg Text(std::string t) { LibArg a; a.kind = Kind::Text; a.text = std::move(t); return a; }
  static LibArg Window(uintptr_t w) { LibArg a; a.kind = Kind::Window; a.window = w; return a; }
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
  // Writes beside the target and replaces it in one step: a failed write
  // leaves the old file whole.
  virtual bool WriteFileAtomic(const std::string& path, const std::string& bytes) = 0;

  // The first maxBytes bytes of a file (all of a shorter one), opened for
  // reading while others may read and write it. nullopt when it cannot be
  // opened: missing, a folder, or locked.
  virtual std::optional<std::string> ReadFileStart(const std::string& path, size_t maxBytes) = 0;
  // One shell file operation deleting one file, without confirmation, silent,
  // not to the Recycle Bin. True when the shell reports success.
  virtual bool ShellDeleteFile(const std::string& path) = 0;

  // Shell file information: the type name of a file ("Shortcut" for a
  // shortcut file on an English system), and its small icon, with the link
  // overlay or without. The icon comes as a copy; the shell's icon is
  // released.
  virtual std::string ShellTypeName(const std::string& path) = 0;
  virtual std::optional<Image> ShellSmallIcon(const std::string& path, bool linkOverlay) = 0;
  // The icon index of a file as the system's icon extraction gives it, shrunk
  // to 16x16; nullopt when there is none.
  virtual std::optional<Image> ExtractIconImage(const std::string& file, int index) = 0;
  // The default value of a key below HKEY_CLASSES_ROOT, opened for reading
  // only; empty when the key or the value is missing.
  virtual std::string ClassesRootDefault(const std::string& subKey) = 0;

  // The shell's execute call; its result is not needed by anyone.
  virtual void ShellExecuteFile(uintptr_t owner, const std::string& verb, const std::string& file,
                            const std::string& parameters, int showCommand) = 0;

  // Top-level windows of the session.
  virtual uintptr_t ForegroundWindow() = 0;
  virtual void SetForegroundWindow(uintptr_t window) = 0;
  virtual bool IsWindowVisible(uintptr_t window) = 0;
  // The title, at most maxChars - 1 characters of it.
  virtual std::string WindowText(uintptr_t window, int maxChars) = 0;
  virtual uintptr_t FindWindowByClass(const std::string& className) = 0;
  // The executable-file field of the window's process in the process
  // snapshot: a bare name or a full path, as the system gives it; empty when
  // the process is not found.
  virtual std::string WindowExeName(uintptr_t window) = 0;
  virtual void PostToWindow(uintptr_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;

  // Loads the library by file name, looks up the export, calls it under a
  // guard and unloads the library again. nullopt when any step failed.
  virtual std::optional<uint32_t> CallLibrary(const std::string& libraryPath,
                                              const std::string& exportName,
                                              const LibArg& arg) = 0;

  // The hook library's SetHook.
  virtual void SetHook(int value) = 0;
  virtual void MouseEvent(uint32_t flags, int dx, int dy, uint32_t data, uintptr_t extraInfo) = 0;
  virtual Point CursorPos() = 0;

  // One running instance per user session. False when another one runs; then
  // ShowRunningInstance asks it to show its options window.
  virtual bool ClaimSingleInstance() = 0;
  virtual void ShowRunningInstance() = 0;
};

}  // namespace fw

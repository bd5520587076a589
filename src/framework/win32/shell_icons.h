#pragma once
// The shell's small icons for files. The links' icons are asked of a helper
// process, the same program run with kShellIconServerSwitch, and read back
// from its pipe without waiting; where it cannot start, of a worker thread.
// One icon asked of the shell makes its system image lists, several megabytes
// under Wine that nothing frees; in the helper they go when it ends, which is
// as soon as no icons are awaited.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "framework/image_list.h"
#include "framework/os.h"

namespace win32 {

// The small icon as the shell shows it, with the shortcut arrow when asked.
std::optional<fw::Image> ShellSmallIconPixels(const std::wstring& path, bool linkOverlay);

// The links' icon worker (fw::Os::StartShellIconWorker); null when no thread starts.
std::unique_ptr<fw::Os::ShellIconWorker> StartShellIconWorker();

// The helper's command-line argument (IsShellIconServer in win32_platform.h).
inline constexpr wchar_t kShellIconServerSwitch[] = L"--shell-icons";

}  // namespace win32

// Program entry.
#include "clicktap/clicktap.h"
#include "framework/win32/win32_platform.h"
#include "main/main_form.h"

int main() {
  // A process started as the shell icon server runs only that and exits with its result.
  if (win32::IsShellIconServer()) return win32::RunShellIconServer();
  win32::Win32Platform platform(&SetHook);
  return StavloMain(platform.Get());
}

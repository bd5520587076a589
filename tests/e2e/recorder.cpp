// A stand-in for a program the launch menu starts: appends how it was started to
// recorder.log in its own folder, one JSON object a line, and exits. Copies under
// several names tell the links apart.
#include <windows.h>

#include <string>

#include "test_support.h"

namespace {

using test_support::Json;

std::wstring ModulePath() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  const int show = (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : -1;

  const std::wstring exe = ModulePath();
  const std::wstring log = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"recorder.log";
  std::string line = "{\"exe\":" + Json(exe) + ",\"command_line\":" + Json(GetCommandLineW()) +
                     ",\"show\":" + std::to_string(show) + "}\n";

  // Append only: two recorders started close together each keep their whole line.
  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 1;
}

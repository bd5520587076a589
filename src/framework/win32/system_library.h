#pragma once
// Functions of system libraries looked up when first needed: those a system
// may lack, and those a start-up has no use for (a file dialog's), whose
// library would otherwise be loaded, with its own, before the tray icon shows.
#include <windows.h>

#include <string>

namespace win32 {

// Loaded once for the life of the process, as the system would link it, and
// only from the system's folder: never a file of that name planted beside us.
// Null when the library or the function is missing.
template <class F>
F SystemFunction(const wchar_t* module, const char* name) {
  HMODULE loaded = GetModuleHandleW(module);
  if (!loaded) {
    wchar_t folder[MAX_PATH] = L"";
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    // Its own imports are looked for beside it first, in the system's folder.
    if (n > 0 && n < MAX_PATH)
      loaded = LoadLibraryExW((std::wstring(folder, n) + L"\\" + module).c_str(), nullptr,
                              LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return loaded ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

}  // namespace win32

// Start with Windows: a value in the current user's Run key.
#include <string>

#include "companion/forms.h"
#include "framework/win32/handles.h"

namespace companion {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Stavlo";

}  // namespace

bool AutorunPresent() {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
  const win32::RegistryKey key(opened);
  return RegQueryValueExW(key.Get(), kValueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void WriteAutorun(const wchar_t* exePath) {
  // Nothing to start: better no entry than one that names nothing.
  if (!exePath || !*exePath) return;
  // Quoted, so a path with spaces is one command.
  const std::wstring data = L"\"" + std::wstring(exePath) + L"\"";
  HKEY created = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr) !=
      ERROR_SUCCESS)
    return;
  const win32::RegistryKey key(created);
  RegSetValueExW(key.Get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void DeleteAutorun() {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  const win32::RegistryKey key(opened);
  RegDeleteValueW(key.Get(), kValueName);  // absent is fine
}

}  // namespace companion

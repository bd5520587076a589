#pragma once
// Helpers shared by the tests, benchmarks and end-to-end helper programs that
// run under Wine. The portable ones come from the host side's test_support.
#include <windows.h>

#include <string>
#include <vector>

#include "../host/test_support.h"
#include "framework/win32/handles.h"

namespace test_support {

// True under Wine, whose known gaps some rows mark.
inline bool OnWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Replaces the file with bytes; false unless every byte was written.
inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  win32::KernelHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The whole file; empty when it cannot be read.
inline std::string ReadBytes(const std::wstring& path) {
  win32::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string out;
  char chunk[4096];
  DWORD got = 0;
  while (file && ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0) out.append(chunk, got);
  return out;
}

// UTF-8 of a wide string, through the system (the helper programs link nothing of ours).
inline std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// A JSON string literal of a wide string, for the helper programs' one-object lines.
inline std::string Json(const std::wstring& w) {
  std::string out = "\"";
  for (unsigned char c : Utf8(w)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          wsprintfA(buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// A file of the program folder: STAVLO_DIST_DIR, else beside the test program,
// else the build tree's dist/stavlo next to the tests folder.
inline std::wstring FindInProgramFolder(const wchar_t* file) {
  std::vector<std::wstring> dirs;
  wchar_t env[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"STAVLO_DIST_DIR", env, MAX_PATH);
  if (n > 0 && n < MAX_PATH) dirs.emplace_back(env);
  wchar_t exe[MAX_PATH];
  n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring exeDir(exe, n);
  exeDir.resize(exeDir.find_last_of(L"\\/") + 1);
  dirs.push_back(exeDir);
  dirs.push_back(exeDir + L"..\\dist\\stavlo");
  for (std::wstring dir : dirs) {
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    const std::wstring path = dir + file;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
  }
  return {};
}

// A fresh folder under %TEMP% named by prefix and this process, with a trailing
// backslash; empty when it could not be made.
inline std::wstring MakeTempFolder(const std::wstring& prefix) {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return {};
  std::wstring folder = std::wstring(temp, n) + prefix + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return folder;
}

// Removes a folder (ending in a backslash) with all it holds, read-only files too.
inline void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((dir + L"*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = dir + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + L"\\");
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}

// Runs messages for up to `ms`, or until `done` says so.
template <typename Done>
bool PumpUntil(DWORD ms, Done done) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace test_support

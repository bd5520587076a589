// The contract's world on the real system: a fresh folder under %TEMP% per
// case and registry keys of this process, all removed afterwards.
#include <windows.h>

#include <string>
#include <vector>

#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"
#include "os_contract.h"
#include "test_support.h"

namespace os_contract {
namespace {

using win32::Narrow;
using win32::Wide;

// Creates the key, or opens it if it exists, with write access only, and silently does nothing if
// that fails. An empty value name passes null, which writes the key's default value. The size
// counts the terminating null in bytes, so "ab" stores (2 + 1) * 2 = 6 bytes.
void PutString(HKEY root, const std::string& subKey, const std::string& valueName, const std::string& value) {
  HKEY created = nullptr;
  if (RegCreateKeyExW(root, Wide(subKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr) !=
      ERROR_SUCCESS)
    return;
  win32::RegistryKey key(created);
  const std::wstring data = Wide(value);
  RegSetValueExW(key.Get(), valueName.empty() ? nullptr : Wide(valueName).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(data.c_str()),
                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

class Win32Bench : public Bench {
 public:
  Win32Bench() {
    // The counter is shared by every bench in the process, so each case gets its own number, such
    // as "2" for the second, and no two cases share a folder or a key name.
    static int made = 0;
    const std::wstring n = std::to_wstring(++made);
    folder_ = test_support::MakeTempFolder(L"stavlo-contract-" + n + L"-");
    // Adding the process id keeps two test processes running at the same time apart, for example
    // "StavloContract4711-2-".
    keyPrefix_ = "StavloContract" + std::to_string(GetCurrentProcessId()) + "-" + Narrow(n) + "-";
  }
  ~Win32Bench() override {
    if (!folder_.empty()) test_support::RemoveTree(folder_);
    // Each recorded top-level class key is deleted with its whole subtree; a name recorded twice
    // is simply deleted again, and the return value is ignored.
    for (const std::string& key : classKeys_) RegDeleteTreeW(HKEY_CLASSES_ROOT, Wide(key).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide("Software\\" + keyPrefix_).c_str());
  }
  fw::Os& Os() override { return platform_.Get().os; }
  std::string Folder() override { return Narrow(folder_); }
  void PutFile(const std::string& path, const std::string& bytes) override {
    test_support::WriteBytes(Wide(path), bytes);
  }
  // Creates only the last level of the path, so the parent must already exist; the result is
  // ignored.
  void PutFolder(const std::string& path) override { CreateDirectoryW(Wide(path).c_str(), nullptr); }
  void SetReadOnly(const std::string& path, bool readOnly) override {
    // FILE_ATTRIBUTE_NORMAL also clears any other attributes the file had, not just read-only.
    SetFileAttributesW(Wide(path).c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  }
  std::optional<std::string> Bytes(const std::string& path) override {
    const DWORD a = GetFileAttributesW(Wide(path).c_str());
    // A missing path and a folder both report no bytes, so only files ever yield content.
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    return test_support::ReadBytes(Wide(path));
  }
  void PutClassesRoot(const std::string& subKey, const std::string& value) override {
    // Records only the first path segment, so "Stavlo.Test\\shell\\open" records "Stavlo.Test" and
    // the destructor removes the whole tree below it.
    classKeys_.push_back(subKey.substr(0, subKey.find('\\')));
    PutString(HKEY_CLASSES_ROOT, subKey, "", value);
  }
  void PutCurrentUserString(const std::string& subKey, const std::string& valueName,
                            const std::string& value) override {
    PutString(HKEY_CURRENT_USER, subKey, valueName, value);
  }
  void PutEnvironment(const std::string& name, const std::string& value) override {
    // Changes only this process's environment, and the destructor does not undo it.
    SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
  }
  std::string KeyPrefix() override { return keyPrefix_; }
  // Nothing here can be made to hang on purpose.
  std::string SilentPath() override { return {}; }
  // A UNC path to a server name that is meant not to resolve.
  std::string AbsentSharePath() override { return "\\\\stavlo-no-such-server\\share\\tool.exe"; }
  bool FoldersMustExist() override { return true; }

 private:
  win32::Win32Platform platform_{nullptr};
  std::wstring folder_;
  std::string keyPrefix_;
  std::vector<std::string> classKeys_;
};

}  // namespace

std::unique_ptr<Bench> MakeBench() { return std::make_unique<Win32Bench>(); }

}  // namespace os_contract

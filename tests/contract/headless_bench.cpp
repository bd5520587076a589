// The contract's world on the headless fake: its own setters, on drive C:.
#include "base/text.h"
#include "framework/headless/headless.h"
#include "os_contract.h"

namespace os_contract {
namespace {

// Builds the contract's world inside a headless::Os held by value, so every setter writes straight
// into that fake rather than going through the Os under test. Os() hands the same object to the
// cases, which then read back what the setters put there.
class HeadlessBench : public Bench {
 public:
  HeadlessBench() {
    os_.PutFile("C:\\Windows\\notepad.exe", "MZ");
    os_.PutFolder(kFolder);
  }
  fw::Os& Os() override { return os_; }
  std::string Folder() override { return kFolder; }
  void PutFile(const std::string& path, const std::string& bytes) override { os_.PutFile(path, bytes); }
  void PutFolder(const std::string& path) override { os_.PutFolder(path); }
  void SetReadOnly(const std::string& path, bool readOnly) override {
    // A path with no file is left alone; otherwise the file is stored again with its own bytes and
    // the new read-only flag.
    if (auto bytes = os_.FileBytes(path)) os_.PutFile(path, *bytes, readOnly);
  }
  std::optional<std::string> Bytes(const std::string& path) override { return os_.FileBytes(path); }
  void PutClassesRoot(const std::string& subKey, const std::string& value) override {
    os_.PutClassesRoot(subKey, value);
  }
  void PutCurrentUserString(const std::string& subKey, const std::string& valueName,
                            const std::string& value) override {
    os_.PutCurrentUserString(subKey, valueName, value);
  }
  void PutEnvironment(const std::string& name, const std::string& value) override {
    // The name is stored in ASCII upper case, so "StavloContractTools" becomes
    // "STAVLOCONTRACTTOOLS".
    os_.environment[base::AsciiUpper(name)] = value;
  }
  std::string KeyPrefix() override { return "StavloContract"; }
  std::string SilentPath() override {
    // Each call adds the prefix again; the returned path lies below it.
    os_.silentPrefixes.push_back("\\\\offline\\apps\\");
    return "\\\\offline\\apps\\Tools\\tool.exe";
  }
  std::string AbsentSharePath() override { return "\\\\no-such-server\\share\\tool.exe"; }
  // The host tests name a program folder without making it.
  bool FoldersMustExist() override { return false; }

 private:
  // The trailing backslash is what OsContract::SetUp asserts of Folder().
  static constexpr const char* kFolder = "C:\\Users\\Contract\\";
  headless::Os os_;
};

}  // namespace

// Each call gives a new bench with its own empty os_, so no case sees another's files.
std::unique_ptr<Bench> MakeBench() { return std::make_unique<HeadlessBench>(); }

}  // namespace os_contract

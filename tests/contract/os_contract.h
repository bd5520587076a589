#pragma once
// What the program expects of any fw::Os, written once and run against the
// headless fake on the host and against the real system under Wine, so the
// fake cannot drift from what the program meets on a real machine.
//
// Each binary supplies MakeBench: a world of files, folders and registry
// values set up by its own means (the fake's setters, or the system's calls in
// a temporary folder), never through the Os under test.
#include <memory>
#include <optional>
#include <string>

#include "framework/os.h"

namespace os_contract {

class Bench {
 public:
  virtual ~Bench() = default;
  virtual fw::Os& Os() = 0;
  // An empty folder of its own for one case: a full path ending in '\'.
  virtual std::string Folder() = 0;
  virtual void PutFile(const std::string& path, const std::string& bytes) = 0;
  virtual void PutFolder(const std::string& path) = 0;
  virtual void SetReadOnly(const std::string& path, bool readOnly) = 0;
  // The bytes of a file as the bench sees them; nullopt when there is none.
  virtual std::optional<std::string> Bytes(const std::string& path) = 0;
  // Registry values, in keys of the bench's own that go with it.
  virtual void PutClassesRoot(const std::string& subKey, const std::string& value) = 0;
  virtual void PutCurrentUserString(const std::string& subKey, const std::string& valueName,
                                    const std::string& value) = 0;
  // An environment variable of the process, by a name unique to the bench.
  virtual void PutEnvironment(const std::string& name, const std::string& value) = 0;
  // A key name below which nothing exists before the case, unique to the bench.
  virtual std::string KeyPrefix() = 0;
  // A path that does not answer in time; empty where the backend cannot make one.
  virtual std::string SilentPath() = 0;
  // A path on a share that is not there.
  virtual std::string AbsentSharePath() = 0;
  // Whether a file can only be made in a folder that is there (the fake takes
  // any folder named as there).
  virtual bool FoldersMustExist() = 0;
};

std::unique_ptr<Bench> MakeBench();

}  // namespace os_contract

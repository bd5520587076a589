#pragma once
// Message boxes. Modal: they return when the user has answered.
#include <optional>
#include <string>

namespace fw {

enum class MsgKind { Information, Warning, Error, Confirmation };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No, Cancel };

// The system's open-file dialog. filter: "Name|pattern|Name|pattern".
struct OpenFileRequest {
  std::string title, filter, defaultExt, initialDir;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MsgResult Ask(const std::string& text, const std::string& caption, MsgKind kind,
                               MsgButtons buttons) = 0;
  // The chosen file's full path; nullopt when the user cancelled.
  virtual std::optional<std::string> OpenFile(const OpenFileRequest& request) = 0;
  // The system's folder dialog (folders of the file system only): the chosen
  // folder's path; nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& title) = 0;

  void Inform(const std::string& text, const std::string& caption);
  void Warn(const std::string& text, const std::string& caption);
  void Error(const std::string& text, const std::string& caption);
  bool Confirm(const std::string& text, const std::string& caption);
};

}  // namespace fw

#pragma once
// The start-up's link check, off the user-interface thread: which of a
// snapshot of links point at targets that are plainly gone. It only finds
// them; removing them is the form's, which knows what changed meanwhile.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/os.h"

class LinkChecker {
 public:
  // A path that does not answer within this is out of reach.
  static constexpr uint32_t kAskTimeoutMs = 250;
  // Questions out at once: a few dead shares cannot hold up the rest.
  static constexpr int kSideBySide = 4;

  struct Link {
    uint64_t id;         // the node's identity when the snapshot was taken
    std::string target;  // as kept, ending in '\' for a folder
    std::string path;    // where the target is now, when it is kept otherwise
    const std::string& Where() const { return path.empty() ? target : path; }
  };
  LinkChecker(fw::Os& os, std::vector<Link> links, uint32_t now);

  // The file system's answer finds what the path names: a folder for a path
  // ending in '\', else a file.
  static bool Found(const std::string& path, fw::Os::PathKind kind) {
    const bool wantsFolder = !path.empty() && path.back() == '\\';
    return kind == (wantsFolder ? fw::Os::PathKind::Folder : fw::Os::PathKind::File);
  }

  // The links found gone, in the order given, once the check is over;
  // nothing is gone when no worker could start.
  std::optional<std::vector<Link>> Poll(uint32_t now);

 private:
  void AskTargets(uint32_t now);

  fw::Os& os_;
  std::vector<Link> links_;
  std::vector<std::string> roots_;           // each asked once
  std::vector<int> rootOf_;                  // per link: index in roots_, -1 for none
  std::vector<fw::Os::PathKind> rootKinds_;
  std::vector<size_t> asked_;                // links whose targets are being asked
  std::unique_ptr<fw::Os::PathAnswers> answers_;
  bool askingRoots_ = true;
  std::optional<std::vector<Link>> gone_;
};

#include "main/store/link_checker.h"

#include "base/text.h"
#include "base/winpath.h"

// Today's rule, roots first: a target that is not there counts as gone only
// when its drive or share answers, so the links under a root that does not
// are never asked at all, and a dead share costs one time limit, not one per link.
LinkChecker::LinkChecker(fw::Os& os, std::vector<Link> links, uint32_t now) : os_(os), links_(std::move(links)) {
  std::vector<std::string> keys;
  for (const Link& link : links_) {
    const std::string root = base::PathRoot(link.Where());
    if (root.empty() || root == link.Where()) {
      rootOf_.push_back(-1);
      continue;
    }
    const std::string key = base::AsciiUpper(root);
    size_t i = 0;
    while (i < keys.size() && keys[i] != key) ++i;
    if (i == keys.size()) {
      keys.push_back(key);
      roots_.push_back(root);
    }
    rootOf_.push_back(static_cast<int>(i));
  }
  if (roots_.empty()) {
    AskTargets(now);
    return;
  }
  answers_ = os_.AskPaths(roots_, kAskTimeoutMs, kSideBySide, now);
  if (!answers_) gone_.emplace();
}

void LinkChecker::AskTargets(uint32_t now) {
  askingRoots_ = false;
  std::vector<std::string> targets;
  for (size_t i = 0; i < links_.size(); ++i)
    if (rootOf_[i] < 0 || rootKinds_[static_cast<size_t>(rootOf_[i])] == fw::Os::PathKind::Folder) {
      asked_.push_back(i);
      targets.push_back(links_[i].Where());
    }
  if (targets.empty()) {
    gone_.emplace();
    return;
  }
  answers_ = os_.AskPaths(targets, kAskTimeoutMs, kSideBySide, now);
  if (!answers_) gone_.emplace();
}

std::optional<std::vector<LinkChecker::Link>> LinkChecker::Poll(uint32_t now) {
  if (gone_) return gone_;
  auto kinds = answers_->Poll(now);
  if (!kinds) return std::nullopt;
  if (askingRoots_) {
    rootKinds_ = std::move(*kinds);
    rootKinds_.resize(roots_.size(), fw::Os::PathKind::NoAnswer);
    AskTargets(now);
    return gone_;
  }
  answers_.reset();
  gone_.emplace();
  for (size_t k = 0; k < asked_.size() && k < kinds->size(); ++k) {
    const Link& link = links_[asked_[k]];
    const fw::Os::PathKind kind = (*kinds)[k];
    if (kind != fw::Os::PathKind::NoAnswer && !Found(link.Where(), kind)) gone_->push_back(link);
  }
  return gone_;
}

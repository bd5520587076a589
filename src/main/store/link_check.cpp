// The link check of the deferred start-up step: links whose targets are gone
// leave the tree with their shortcut files. Only what the system plainly says
// is not there is gone; a share, an absent drive or a path that does not
// answer in time is out of reach, and its link stays.
#include "base/winpath.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/store/link_nodes.h"

namespace {

// How often the check is asked whether it is done.
constexpr uint32_t kLinkCheckPollMs = 50;
// The options window is let come up before the warning box goes over it;
// the error balloon stays a while after the box.
constexpr uint32_t kBeforeWarningMs = 150;
constexpr uint32_t kErrorBalloonMs = 5000;

}  // namespace

TMainForm::Presence TMainForm::PathPresence(const std::string& path) {
  const fw::Os::PathKind kind = os.AskPath(path, LinkChecker::kAskTimeoutMs);
  if (kind == fw::Os::PathKind::NoAnswer) return Presence::OutOfReach;
  if (LinkChecker::Found(path, kind)) return Presence::Present;
  // Not there, or not what it should be: gone only when its drive or share answers.
  const std::string root = base::PathRoot(path);
  if (root.empty() || root == path) return Presence::Missing;
  return os.AskPath(root, LinkChecker::kAskTimeoutMs) == fw::Os::PathKind::Folder ? Presence::Missing : Presence::OutOfReach;
}

void TMainForm::StartLinkCheck() {
  // The snapshot holds identities, never nodes: the user may move, edit or
  // delete links while the check is out, or the session may end.
  std::vector<LinkChecker::Link> links;
  const auto flat = LinksTree.Items().Flat();
  for (auto it = flat.rbegin(); it != flat.rend(); ++it)
    if (!IsSeparatorNode(**it) && !IsGroupNode(**it))
      // A target that leads outside every drive is no answer of the system's: its link stays.
      if (auto where = folder.Where((*it)->Data2)) links.push_back({(*it)->Id(), (*it)->Data2, *where});
  linkCheckGone_.reset();
  linkCheck_ = std::make_unique<LinkChecker>(os, std::move(links), app.TickCount());
  linkCheckTimer_.SetInterval(kLinkCheckPollMs);
  linkCheckTimer_.OnTimer = [this] { LinkCheckTimerTimer(); };
  linkCheckTimer_.SetEnabled(true);
}

void TMainForm::StopLinkCheck() {
  linkCheckTimer_.SetEnabled(false);
  linkCheck_.reset();
  linkCheckGone_.reset();
}

void TMainForm::LinkCheckTimerTimer() {
  fw::Guarded([&] {
    if (!linkCheck_ || app.Terminated()) return StopLinkCheck();
    if (!linkCheckGone_) linkCheckGone_ = linkCheck_->Poll(app.TickCount());
    if (!linkCheckGone_) return;
    // Removing links under an open menu or box would pull entries from
    // under the user; the start-up step has its own windows to finish.
    if (deferredStepRunning_ || app.InModalLoop()) return;
    const std::vector<LinkChecker::Link> gone = std::move(*linkCheckGone_);
    StopLinkCheck();
    ApplyLinkCheck(gone);
  });
}

void TMainForm::ApplyLinkCheck(const std::vector<LinkChecker::Link>& gone) {
  std::string removed;
  RebuildMenuAfter([&] {
    for (const LinkChecker::Link& link : gone) {
      // Only a link that still points where it did when the check began.
      fw::TreeNode* node = LinksTree.Items().FindById(link.id);
      if (!node || node->Data2 != link.target || IsSeparatorNode(*node) || IsGroupNode(*node)) continue;
      removed += "\"" + node->Text + "\";";
      if (auto shortcut = folder.ShortcutOf(node->Text)) {
        backups.BeforeSave();
        ShellDeleteFile(*shortcut);
      }
      LinksTree.Delete(*node);
    }
  });
  if (removed.empty() || app.Terminated()) return;
  TrayIcon.ShowBalloon({"Stavlo", "Были удалены ярлыки с ошибками", fw::BalloonIcon::Error, 10});
  ShowOptionsWindow();
  app.Delay(kBeforeWarningMs);
  if (app.Terminated()) return;
  ShowPage(ItemsPage);
  dialogs.Warn("ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r" + removed, app.Title);
  app.Delay(kErrorBalloonMs);
  TrayIcon.HideBalloon();
}

// The link check of the deferred start-up step: links whose targets are gone
// leave the tree with their shortcut files. Only what the system plainly says
// is not there is gone; a share, an absent drive or a path that does not
// answer in time is out of reach, and its link stays.
#include "base/winpath.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/store/link_nodes.h"

namespace {

// A path that does not answer within this is out of reach.
constexpr uint32_t kAskTimeoutMs = 250;

}  // namespace

TMainForm::Presence TMainForm::PathPresence(const std::string& path) {
  const fw::Os::PathKind kind = os.AskPath(path, kAskTimeoutMs);
  if (kind == fw::Os::PathKind::NoAnswer) return Presence::OutOfReach;
  const bool wantsFolder = !path.empty() && path.back() == '\\';
  if (kind == (wantsFolder ? fw::Os::PathKind::Folder : fw::Os::PathKind::File)) return Presence::Present;
  // Not there, or not what it should be: gone only when its drive or share answers.
  const std::string root = base::PathRoot(path);
  if (root.empty() || root == path) return Presence::Missing;
  return os.AskPath(root, kAskTimeoutMs) == fw::Os::PathKind::Folder ? Presence::Missing : Presence::OutOfReach;
}

void TMainForm::LinkCheck() {
  fw::Guarded([&] {
    app.ProcessMessages();
    std::string removed;
    const auto flat = LinksTree.Items().Flat();
    for (auto it = flat.rbegin(); it != flat.rend(); ++it) {
      fw::TreeNode& node = **it;
      if (IsSeparatorNode(node) || IsGroupNode(node)) continue;
      app.ProcessMessages();
      app.Delay(100);
      if (PathPresence(node.Data2) != Presence::Missing) continue;
      removed += "\"" + node.Text + "\";";
      if (auto shortcut = ShortcutFileOf(node.Text)) ShellDeleteFile(*shortcut);
      LinksTree.Delete(node);
    }
    if (removed.empty()) return;
    app.ProcessMessages();
    TrayIcon.ShowBalloon({"Stavlo", "Были удалены ярлыки с ошибками", fw::BalloonIcon::Error, 10});
    ShowOptionsWindow();
    app.Delay(150);
    ShowPage(ItemsPage);
    dialogs.Warn("ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r" + removed, app.Title);
    app.Delay(5000);
    TrayIcon.HideBalloon();
  });
}

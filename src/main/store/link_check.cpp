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
    // Messages are handled between the links, and with them the user may
    // move, edit or delete a link, or the session may end: no node is held
    // across them. Each link is found again by its identity, and only one
    // that still points where it did when the check began can be removed.
    struct Pending {
      uint64_t id;
      std::string target;
    };
    std::vector<Pending> pending;
    const auto flat = LinksTree.Items().Flat();
    for (auto it = flat.rbegin(); it != flat.rend(); ++it)
      if (!IsSeparatorNode(**it) && !IsGroupNode(**it)) pending.push_back({(*it)->Id(), (*it)->Data2});

    std::string removed;
    for (const Pending& link : pending) {
      app.ProcessMessages();
      app.Delay(100);
      // An ending session takes nothing more with it and waits for no box.
      if (app.Terminated()) return;
      if (PathPresence(link.target) != Presence::Missing) continue;
      fw::TreeNode* node = LinksTree.Items().FindById(link.id);
      if (!node || node->Data2 != link.target || IsSeparatorNode(*node) || IsGroupNode(*node)) continue;
      removed += "\"" + node->Text + "\";";
      if (auto shortcut = folder.ShortcutOf(node->Text)) ShellDeleteFile(*shortcut);
      LinksTree.Delete(*node);
    }
    if (removed.empty()) return;
    app.ProcessMessages();
    if (app.Terminated()) return;
    TrayIcon.ShowBalloon({"Stavlo", "Были удалены ярлыки с ошибками", fw::BalloonIcon::Error, 10});
    ShowOptionsWindow();
    app.Delay(150);
    if (app.Terminated()) return;
    ShowPage(ItemsPage);
    dialogs.Warn("ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r" + removed, app.Title);
    app.Delay(5000);
    TrayIcon.HideBalloon();
  });
}

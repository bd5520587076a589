// Starting a chosen entry of the launch menu.

#include "formats/exe_kind.h"
#include "framework/guard.h"
#include "framework/system_codes.h"
#include "main/main_form.h"

namespace {

// The window state of a link as the show command it is started with.
int ShowCommandFor(formats::RunAs runAs) {
  switch (runAs) {
    case formats::raMinimized: return fw::kSwShowMinimized;
    case formats::raMaximized: return fw::kSwShowMaximized;
    default: return fw::kSwShowNormal;
  }
}

}  // namespace

void TMainForm::LaunchEntry(const std::string& target, uint64_t linkId) {
  fw::Guarded([&] {
    fw::Finally([&] { StartEntry(target, linkId); },
                [&] {
                  ProgMenu.Items.Clear();
                  RebuildMenu();
                });
  });
}

void TMainForm::StartEntry(const std::string& target, uint64_t linkId) {
  // An entry made from a link starts with that link's own shortcut, also when
  // another link has the same target with other parameters.
  // A link deleted since the menu was built is looked up by its target.
  std::string name;
  if (const fw::TreeNode* own = linkId ? LinksTree.Items().FindById(linkId) : nullptr) {
    name = own->Text;
  } else {
    for (const fw::TreeNode* node : LinksTree.Items().Flat()) {
      if (node->Data2 == target) {
        name = node->Text;
        break;
      }
    }
  }
  // A path kept relative to the program folder, or with variables, starts
  // what it leads to now; one that leads nowhere starts nothing.
  const std::optional<std::string> where = folder.Where(target);
  if (!where) return;
  const uint8_t kind = ExeKind(*where);
  if (kind == formats::kExeNone) {
    os.ShellExecuteFile({}, "open", *where, "", fw::kSwShowNormal);
    return;
  }
  // A link's parameters and window state live in its shortcut file only.
  auto shortcut = name.empty() ? std::nullopt : folder.ShortcutOf(name);
  fw::ShellLink link(os);
  if (shortcut) link.SetShortcutFile(*shortcut);
  const std::string parameters = link.Parameters;
  if (kind == formats::kExeDos)
    // A DOS program runs in a console that stays open.
    os.ShellExecuteFile(Form.Window(), "open", *where, parameters.empty() ? "/k DIR" : parameters, fw::kSwShow);
  else
    os.ShellExecuteFile({}, "open", *where, parameters, ShowCommandFor(link.RunAs));
}

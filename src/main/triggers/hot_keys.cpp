// The system components' global hot keys: the dialog that sets one, the
// rules a typed combination must pass, registration with the system, and
// running a component when its keys are pressed; the order of the components
// within their group.
#include "base/text.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/triggers/hkey_form.h"

namespace {

// The group roots by their text, and any node at root level: a root never
// takes a hot key, and its Data1 marks the group.
bool IsGroupRoot(const fw::TreeView& tree, const fw::TreeNode& node) {
  return node.Text == "Windows" || node.Text == "Компьютер" || node.Parent() == &tree.Items();
}

// The node's text up to " (", where a hot key suffix begins.
std::string OperationName(const std::string& text) { return text.substr(0, text.find(" (")); }

// The hot key text kept in a node: the modifiers by their own names in the
// manager's order (Ctrl, Shift, Alt, Win), then the layout's name of the key,
// upper-cased. Layouts name Ctrl differently ("Control" here, "Strg" there);
// these names parse back on any of them.
std::string StoredText(const fw::HotKeyManager& manager, fw::HotKey hotKey) {
  std::string text;
  if (hotKey.modifiers & fw::kModCtrl) text += "CTRL+";
  if (hotKey.modifiers & fw::kModShift) text += "SHIFT+";
  if (hotKey.modifiers & fw::kModAlt) text += "ALT+";
  if (hotKey.modifiers & fw::kModWin) text += "WIN+";
  return text + base::AsciiUpper(manager.FormatHotKey({hotKey.key, 0}));
}

const char* const kThreeModifiers[] = {"CTRL+SHIFT+ALT", "SHIFT+ALT+CTRL", "SHIFT+CTRL+ALT",
                                       "CTRL+ALT+SHIFT", "ALT+CTRL+SHIFT", "ALT+SHIFT+CTRL"};

}  // namespace

void TMainForm::SetKeyBtnClick() {
  fw::Guarded([&] {
    fw::TreeNode* node = ComponentTree.Selected();
    if (!node) return;
    if (IsGroupRoot(ComponentTree, *node)) {
      dialogs.Inform("Выберите операцию в группе \"Windows\" или \"Компьютер\".", app.Title);
      return;
    }
    hotKeyOperation_ = OperationName(node->Text);
    hotKeyText_ = node->Data1;
    THKeyForm dialog(app);
    HKeyForm = &dialog;
    fw::Finally([&] { dialog.Form.ShowModal(); }, [&] { HKeyForm = nullptr; });
  });
}

void TMainForm::FillHotKeyDialog() {
  if (!HKeyForm) return;
  HKeyForm->HotkeyEdit.SetText(hotKeyText_);
  HKeyForm->OperLabel.SetCaption(hotKeyOperation_);
  HKeyForm->HotkeyEdit.SetFocus();
}

TMainForm::HotKeyVerdict TMainForm::JudgeHotKey(const std::string& typed) {
  auto warn = [](std::string box) { return HotKeyVerdict{fw::MsgKind::Warning, std::move(box), ""}; };
  if (typed.find('+') == std::string::npos || base::Utf8ToUtf16(typed).size() < 3)
    return warn("Нельзя использовать комбинацию из одной клавиши. Смотри пример.");
  if (typed.find("++") != std::string::npos) return warn("Ошибка. Используется 2 знака \"+\" подряд.");
  const fw::HotKey hotKey = HKeyMan.ParseHotKey(typed);
  // Spelled with blanks or with Win among them, the three are still the three.
  bool allThree = (hotKey.modifiers & (fw::kModCtrl | fw::kModShift | fw::kModAlt)) ==
                  (fw::kModCtrl | fw::kModShift | fw::kModAlt);
  for (const char* three : kThreeModifiers) allThree |= base::ContainsNoCase(typed, three);
  if (allThree) return warn("Ошибка. Нельзя использовать CTRL,ALT и SHIFT в одной комбинации.");
  // Kept in one spelling, modifiers in the manager's order whatever order
  // they were typed in; a text that would not name the same keys again is refused.
  const std::string stored = hotKey ? StoredText(HKeyMan, hotKey) : "";
  if (!hotKey || base::ContainsNoCase(typed, "NUM") || HKeyMan.ParseHotKey(stored) != hotKey)
    return warn("\"" + typed + "\" - нельзя использовать такую комбинацию. Смотри пример.");
  if (!HKeyMan.IsHotKeyFree(hotKey))
    return {fw::MsgKind::Information,
            "Комбинация \"" + HKeyMan.FormatHotKey(hotKey) +
                "\" уже зарегестрирована в системе, используйте другую комбинацию.",
            ""};
  return {fw::MsgKind::Information, "", stored};
}

void TMainForm::ApplyHotKey() {
  fw::Finally(
      [&] {
        if (!HKeyForm) return;
        const HotKeyVerdict verdict = JudgeHotKey(HKeyForm->HotkeyEdit.Text());
        if (!verdict.box.empty()) {
          // The dialog stays open for a correction.
          dialogs.Ask(verdict.box, app.Title, verdict.kind, fw::MsgButtons::Ok);
          return;
        }
        HKeyForm->HotkeyEdit.SetText(verdict.stored);
        const std::string& name = HKeyForm->OperLabel.Caption();
        for (fw::TreeNode* node : ComponentTree.Items().Flat()) {
          if (name.empty() || IsGroupRoot(ComponentTree, *node) || node->Text.compare(0, name.size(), name) != 0)
            continue;
          node->Data1 = verdict.stored;
          node->Text = OperationName(node->Text) + " (" + verdict.stored + ")";
        }
        ComponentTree.NodesChanged();
        HKeyForm->Form.EndModal(fw::Form::kModalOk);
      },
      [&] { RegisterComponentHotKeys(); });
}

void TMainForm::RegisterComponentHotKeys() {
  HKeyMan.ClearAll();
  // Ticks play no part: a component the menu does not show keeps its keys.
  for (fw::TreeNode* node : ComponentTree.Items().Flat())
    if (!IsGroupRoot(ComponentTree, *node) && !node->Data1.empty()) HKeyMan.Register(HKeyMan.ParseHotKey(node->Data1));
}

void TMainForm::RemKeyBtnClick() {
  fw::TreeNode* node = ComponentTree.Selected();
  // A group root keeps its Data1, which marks the group for the menu.
  if (!node || IsGroupRoot(ComponentTree, *node)) return;
  node->Data1.clear();
  node->Text = OperationName(node->Text);
  ComponentTree.NodesChanged();
  RegisterComponentHotKeys();
}

void TMainForm::ComponentTreeMouseUp() {
  const fw::TreeNode* node = ComponentTree.Selected();
  RemKeyBtn.SetEnabled(node && node->Text.find(" (") != std::string::npos);
}

void TMainForm::HKeyManHotKeyPressed(fw::HotKey hotKey) {
  fw::Guarded([&] {
    // By the keys the text names, not by its spelling, so a text kept under
    // another layout's names still finds its component.
    for (const fw::TreeNode* node : ComponentTree.Items().Flat()) {
      if (IsGroupRoot(ComponentTree, *node) || node->Data1.empty() || HKeyMan.ParseHotKey(node->Data1) != hotKey)
        continue;
      // The operation alone: no rebuild of the menu, and a failure is not told.
      if (const SystemComponent* component = SystemComponents::Named(OperationName(node->Text)))
        systemComponents.Run(*component);
      return;
    }
  });
}

void TMainForm::ComponentTreeDragDrop(fw::Control* source, fw::TreeNode* target) {
  fw::Guarded([&] {
    fw::TreeNode* moved = ComponentTree.Selected();
    if (!moved || !target || IsGroupRoot(ComponentTree, *moved) || IsGroupRoot(ComponentTree, *target)) return;
    fw::TreeNode& group = *moved->Parent();
    if (source != &ComponentTree || target->Parent() != &group) {
      dialogs.Error("ОШИБКА! Можно перемещать компоненты только в своей группе.", app.Title);
      return;
    }
    if (target == moved) return;
    // Just before the target, counted once the moved node is out of the way.
    const int from = group.IndexOf(*moved);
    int to = group.IndexOf(*target);
    if (from < to) --to;
    group.MoveChild(from, to);
    ComponentTree.NodesChanged();
  });
}

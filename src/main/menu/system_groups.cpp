// The " Windows" and " Компьютер" groups of the launch menu, made from the
// components tree, and their items' handlers; what each component does is
// systemComponents' (menu/system_components.h).
#include <vector>

#include "framework/guard.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"

namespace {

constexpr char kWindowsGroupText[] = "Windows";
constexpr char kComputerGroupMarker[] = "comp";
// The Computer group is looked for among the first nodes only: with the nine
// Windows components in place it is the node at flat index 10.
constexpr size_t kLastComputerGroupIndex = 10;

fw::MenuItem& AddHead(fw::MenuItem& menu, const char* caption, const char* name, int image) {
  fw::MenuItem& head = menu.Add(caption);
  head.Name = name;
  head.ImageIndex = image;
  return head;
}

}  // namespace

void TMainForm::BuildSystemGroups() {
  const auto addItem = [this](const fw::TreeNode& node, fw::MenuItem& head, ComponentGroup group) {
    if (!node.Checked) return;
    const SystemComponent* component = SystemComponents::ForNode(group, node.Text);
    if (!component) return;
    // A component reached twice is shown once.
    for (int i = 0; i < head.Count(); ++i)
      if (head.Item(i).Name == component->itemName) return;
    fw::MenuItem& item = head.Add(component->caption, [this, component] { ComponentMenuItemClick(*component); });
    item.Name = component->itemName;
    item.ImageIndex = component->image;
  };
  const std::vector<fw::TreeNode*> flat = ComponentTree.Items().Flat();
  if (!flat.empty() && flat[0]->Checked && flat[0]->Text == kWindowsGroupText) {
    fw::MenuItem& head = AddHead(ProgMenu.Items, " Windows", "WinMenuItem", kWindowsGroupImage);
    const fw::TreeNode& group = *flat[0];
    for (int m = 0; m < group.Count(); ++m) addItem(group.Item(m), head, ComponentGroup::Windows);
  }
  for (size_t i = 0; i < flat.size() && i <= kLastComputerGroupIndex; ++i) {
    const fw::TreeNode& group = *flat[i];
    if (!group.Checked || group.Data1 != kComputerGroupMarker) continue;
    fw::MenuItem& head = AddHead(ProgMenu.Items, " Компьютер", "CompMenuItem", kComputerGroupImage);
    // The first, second and last child; with two children the second is the
    // last and is shown once. Only the group's own children are looked at,
    // however few it has.
    const int count = group.Count();
    for (int at : {0, 1, count - 1})
      if (at >= 0 && at < count) addItem(group.Item(at), head, ComponentGroup::Computer);
    break;
  }
  fw::MenuItem& closing = ProgMenu.Items.AddSeparator();
  closing.Name = "Sep001";
}

// A Windows component rebuilds the menu once its operation has returned,
// whatever it did; a Computer component only exits. A failed operation is
// silent, but for a missing Run dialog: the launch menu's pop-up has no one
// to tell, so it is reported here, once the menu is rebuilt.
void TMainForm::ComponentMenuItemClick(const SystemComponent& component) {
  if (component.group == ComponentGroup::Computer) {
    fw::Guarded([&] { systemComponents.Run(component); });
    return;
  }
  const bool reported = component.operation == SystemComponent::kRunDialog;
  fw::Guarded([&] { RebuildMenuAfter([&] { systemComponents.Run(component); }); },
              reported ? app.OnException : nullptr);
}

void TMainForm::SystemComponentClick(const char* name) {
  if (const SystemComponent* component = SystemComponents::Named(name)) ComponentMenuItemClick(*component);
}

void TMainForm::CplMenuItemClick() { SystemComponentClick("Панель управления"); }
void TMainForm::AddRemMenuItemClick() { SystemComponentClick("Установка и удаление программ"); }
void TMainForm::SysMenuItemClick() { SystemComponentClick("Система"); }
void TMainForm::RunMenuItemClick() { SystemComponentClick("Выполнить"); }
void TMainForm::MinWinMenuItemClick() { SystemComponentClick("Свернуть все окна"); }
void TMainForm::PrintMenuItemClick() { SystemComponentClick("Принтеры"); }
void TMainForm::NetMenuItemClick() { SystemComponentClick("Сетевые подключения"); }
void TMainForm::FindFMenuItemClick() { SystemComponentClick("Поиск файлов"); }
void TMainForm::RecyclMenuItemClick() { SystemComponentClick("Корзина"); }
void TMainForm::ShutMenuItemClick() { SystemComponentClick("Выключить"); }
void TMainForm::RebootMenuItemClick() { SystemComponentClick("Перезагрузить"); }
void TMainForm::LogoffMenuItemClick() { SystemComponentClick("Завершить сеанс"); }

// The launch menu's search: what it offers is what the menu
// shows, and a chosen result runs its item's own handler, so it starts,
// confirms and rebuilds exactly as choosing the item in the menu does.
#include <string>
#include <vector>

#include <algorithm>

#include "base/text.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/menu/launch_search.h"

namespace {

constexpr char kCancelItem[] = "OtmMenuItem";
constexpr char kGroupSeparator[] = " › ";

struct Offered {
  fw::MenuItem* item;
  std::string group;  // the heads above it, trimmed, kGroupSeparator between them
};

// Every item the menu can run, but Cancel, in menu order (each item, then its submenu).
void Collect(fw::MenuItem& parent, const std::string& group, std::vector<Offered>& out) {
  for (int i = 0; i < parent.Count(); ++i) {
    fw::MenuItem& item = parent.Item(i);
    if (!item.Visible || !item.Enabled || item.IsSeparator()) continue;
    if (item.Count() > 0) {
      const std::string head = base::TrimBlanks(item.Caption);
      Collect(item, group.empty() ? head : group + kGroupSeparator + head, out);
    } else if (item.OnClick && item.Name != kCancelItem) {
      out.push_back({&item, group});
    }
  }
}

}  // namespace

void TMainForm::ProgMenuTyped(char32_t typed, const fw::MenuItem& level) {
  fw::Guarded([&] {
    std::vector<Offered> all;
    Collect(ProgMenu.Items, "", all);
    // The level typed at comes first among equals, so one letter and Enter
    // start what the first-letter choice in that menu would have.
    std::vector<Offered> offered;
    std::vector<const fw::MenuItem*> levelItems;
    for (int i = 0; i < level.Count(); ++i) levelItems.push_back(&level.Item(i));
    for (const Offered& o : all)
      if (std::find(levelItems.begin(), levelItems.end(), o.item) != levelItems.end()) offered.push_back(o);
    for (const Offered& o : all)
      if (std::find(levelItems.begin(), levelItems.end(), o.item) == levelItems.end()) offered.push_back(o);

    std::vector<menu_search::Entry> entries;
    entries.reserve(offered.size());
    for (const Offered& o : offered) entries.push_back({o.item->Caption, o.group, o.item->ImageIndex});
    std::vector<menu_search::LayoutPair> layouts;
    for (auto& [first, second] : os.KeyboardLayoutPairs()) layouts.push_back({first, second});
    const menu_search::Index index(std::move(entries), std::move(layouts));

    LaunchSearch.Images = ProgMenu.Images;
    LaunchSearch.Module = ProgMenu.Module;
    std::vector<int> found;  // the entries of the rows shown now
    LaunchSearch.OnSearch = [&index, &found](const std::string& text) {
      std::vector<fw::SearchRow> rows;
      found.clear();
      for (const menu_search::Hit& hit : index.Find(text)) {
        found.push_back(hit.entry);
        const menu_search::Entry& e = index.Entries()[static_cast<size_t>(hit.entry)];
        rows.push_back({e.caption, e.group.empty() ? std::string() : e.group + kGroupSeparator,
                        menu_search::ViaNote(hit.via), e.image});
      }
      return rows;
    };
    std::string text;
    base::AppendUtf8(text, typed);
    const int chosen = LaunchSearch.Show(ProgMenu.PoppedAt(), text);
    LaunchSearch.OnSearch = nullptr;
    if (chosen < 0 || chosen >= static_cast<int>(found.size())) return;
    // Its own handler, as a click in the menu runs it; the rebuild it may do
    // replaces the item, which is not looked at again.
    offered[static_cast<size_t>(found[static_cast<size_t>(chosen)])].item->Click();
  });
}

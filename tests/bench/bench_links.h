#pragma once
// A links tree the way a user grows one: a few links at the top, then groups
// of links with Russian captions, a separator now and then. Shared by the host
// and the Wine benchmarks so both measure the same tree.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text.h"
#include "formats/tree_file.h"

namespace bench {

struct Link {
  std::string caption;  // UTF-8; also the shortcut file's name in Data
  std::string target;   // UTF-8
};

struct LinksFile {
  std::vector<formats::TreeNodeData> roots;  // as links.dat holds them (Windows-1251)
  std::vector<Link> links;                   // every link node, in tree order
  std::size_t nodes = 0;
};

inline std::string Cp1251(const std::string& utf8) {
  auto cp = base::Utf8ToCp1251(utf8);
  if (!cp) throw std::invalid_argument("not Windows-1251: " + utf8);
  return *cp;
}

// A checked node with a check box, as the options window saves every node.
inline formats::TreeNodeData Node(const std::string& text, const std::string& data1,
                                  const std::string& data2, int image) {
  formats::TreeNodeData n;
  n.text = Cp1251(text);
  n.data1 = Cp1251(data1);
  n.data2 = Cp1251(data2);
  n.imageIndex = n.selectedIndex = image;
  n.stateIndex = 1;
  n.checkboxType = 1;
  n.checked = true;
  return n;
}

// Stops at maxLinks links or maxNodes nodes, whichever comes first; the
// targets are used in turn.
inline LinksFile MakeLinks(std::size_t maxLinks, std::size_t maxNodes, const std::vector<std::string>& targets) {
  static const char* const kCaptions[] = {
      "Блокнот", "Калькулятор", "Редактор реестра", "Настройка Wine", "Отчёт за квартал",
      "Смета на ремонт", "Бухгалтерия «Учёт»", "Почтовый клиент", "Просмотр фотографий",
      "Сапёр", "Договор поставки №", "Справочник телефонов", "Расписание занятий",
      "Проигрыватель музыки", "Архиватор", "Ёлочные игрушки — список"};
  static const char* const kGroups[] = {"Офисные программы", "Игры", "Графика", "Интернет",
                                        "Утилиты", "Мультимедиа", "Разработка", "Документы"};
  constexpr std::size_t kTopLinks = 16, kPerGroup = 24, kGroupsPerSeparator = 5;
  LinksFile out;
  std::size_t groups = 0;
  std::size_t group = 0;  // index in roots of the group being filled
  auto full = [&] { return out.links.size() >= maxLinks || out.nodes >= maxNodes; };
  while (!full()) {
    const bool topLevel = out.links.size() < kTopLinks;
    if (!topLevel && (groups == 0 || out.roots[group].children.size() == kPerGroup)) {
      if (groups > 0 && groups % kGroupsPerSeparator == 0) {
        out.roots.push_back(Node("Разделитель", "TheSeparator", "TheSeparator", -1));
        if (++out.nodes >= maxNodes) break;
      }
      // A group needs room for at least one link.
      if (out.nodes + 2 > maxNodes) break;
      out.roots.push_back(Node(std::string(kGroups[groups % 8]) + " " + std::to_string(groups + 1), "Group", "", 1));
      group = out.roots.size() - 1;
      ++groups;
      ++out.nodes;
    }
    const std::size_t i = out.links.size();
    Link link{std::string(kCaptions[i % 16]) + " " + std::to_string(i + 1), targets[i % targets.size()]};
    formats::TreeNodeData node = Node(link.caption, "ProgLink", link.target, 24 + static_cast<int>(i));
    if (topLevel) {
      out.roots.push_back(std::move(node));
    } else {
      out.roots[group].children.push_back(std::move(node));
    }
    out.links.push_back(std::move(link));
    ++out.nodes;
  }
  return out;
}

}  // namespace bench

#pragma once
// Helpers shared by the host tests; portable, so the tests under Wine use them too.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"

namespace formats {
// For the failure messages of gtest.
inline void PrintTo(const ShellLinkData& d, std::ostream* os) {
  *os << "target=[" << d.target << "] wd=[" << d.workingDirectory << "] args=[" << d.arguments
      << "] desc=[" << d.description << "] icon=[" << d.iconLocation << "]," << d.iconIndex
      << " show=" << d.showCommand << " hotkey=" << d.hotKey;
}
}  // namespace formats

namespace test_support {

// A ticked-box node of a tree file as the program writes one: texts in Windows-1251.
inline formats::TreeNodeData TreeNode(const std::string& text, const std::string& data1,
                                      const std::string& data2, int image, bool checked,
                                      std::vector<formats::TreeNodeData> children = {}) {
  formats::TreeNodeData n;
  n.text = *base::Utf8ToCp1251(text);
  n.data1 = *base::Utf8ToCp1251(data1);
  n.data2 = *base::Utf8ToCp1251(data2);
  n.imageIndex = n.selectedIndex = image;
  n.checkboxType = 1;
  n.checked = checked;
  n.children = std::move(children);
  return n;
}

// A node with a ticked box's state image, texts as given (plain ASCII in the
// tests that use it).
inline formats::TreeNodeData TickedNode(const std::string& text, const std::string& data1,
                                        const std::string& data2,
                                        std::vector<formats::TreeNodeData> children = {}) {
  formats::TreeNodeData n;
  n.text = text;
  n.data1 = data1;
  n.data2 = data2;
  n.stateIndex = 1;
  n.checkboxType = 1;
  n.checked = true;
  n.children = std::move(children);
  return n;
}

}  // namespace test_support

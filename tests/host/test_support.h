#pragma once
// Helpers shared by the host tests; portable, so the tests under Wine use them too.
#include <ostream>

#include "formats/shell_link.h"

namespace formats {
// For the failure messages of gtest.
inline void PrintTo(const ShellLinkData& d, std::ostream* os) {
  *os << "target=[" << d.target << "] wd=[" << d.workingDirectory << "] args=[" << d.arguments
      << "] desc=[" << d.description << "] icon=[" << d.iconLocation << "]," << d.iconIndex
      << " show=" << d.showCommand << " hotkey=" << d.hotKey;
}
}  // namespace formats

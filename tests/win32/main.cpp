// The tests' entry. The program's icon worker starts the running program
// again as its shell icon helper, so this one must be able to be that too.
#include <gtest/gtest.h>

#include "framework/win32/win32_platform.h"

int main(int argc, char** argv) {
  if (win32::IsShellIconServer()) return win32::RunShellIconServer();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#pragma once
// The first bytes of executables, enough for their kind to be read.
#include <string>

namespace test_programs {

// A 32-bit program: "MZ", a new-style header at 0x40, "PE".
inline std::string Win32Program() {
  std::string f(0x48, '\0');
  f.replace(0, 2, "MZ");
  f[0x18] = 0x40;
  f[0x3C] = 0x40;
  f.replace(0x40, 2, "PE");
  return f;
}

// A DOS program: its relocation table starts below 0x40.
inline std::string DosProgram() { return std::string("MZ") + std::string(0x30, '\0'); }

}  // namespace test_programs

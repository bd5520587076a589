#pragma once
#include <cstdint>
#include <string>

#include "framework/os.h"

namespace win32 {

// Asks for the file on a thread of its own and waits at most waitMs: a
// share or drive that does not answer keeps the caller waiting no longer.
// The thread finishes on its own when the system answers at last.
fw::Os::Presence FilePresenceWithin(const std::wstring& path, uint32_t waitMs);

}  // namespace win32

#pragma once
// The system's own numbers that the application hands to components and Os:
// window messages, system commands, show commands, exit flags and special
// folders. Their values are the system's; the names are for readers.
#include <cstdint>

namespace fw {

// Window messages and system commands.
constexpr uint32_t kWmQueryEndSession = 17;
constexpr uint32_t kWmSysCommand = 0x0112;
constexpr uint32_t kWmCopyData = 0x004A;
constexpr uint32_t kWmDropFiles = 0x0233;
// The low four bits of a system command's wParam are the system's own.
constexpr uintptr_t kScCommandMask = 0xFFF0;
constexpr uint32_t kScMinimize = 0xF020;
constexpr uint32_t kScRestore = 0xF120;
constexpr uint32_t kScClose = 0xF060;

// Synthetic mouse input (mouse_event flags).
constexpr uint32_t kMouseEventLeftDown = 0x0002;
constexpr uint32_t kMouseEventLeftUp = 0x0004;

// Show commands of started programs and opened documents (SW_*).
constexpr int kSwShowNormal = 1;
constexpr int kSwShowMinimized = 2;
constexpr int kSwShowMaximized = 3;
constexpr int kSwShow = 5;

// Exit-windows flags (EWX_*).
constexpr uint32_t kEwxLogoff = 0x0;
constexpr uint32_t kEwxReboot = 0x2;
constexpr uint32_t kEwxForce = 0x4;
constexpr uint32_t kEwxPowerOff = 0x8;
constexpr uint32_t kEwxForceIfHung = 0x10;

// Special shell folders (CSIDL_*).
constexpr int kCsidlRecent = 8;
constexpr int kCsidlBitBucket = 10;

}  // namespace fw

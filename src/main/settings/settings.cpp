/*
 * Reads and writes the settings file through fw::Os, turning UTF-8 sections, keys and values into
 * the stored code page and back. Each Read loads the whole file again, up to kMaxIniBytes. Write
 * has With build the complete new text, applies it with one atomic write, then refreshes the
 * gesture copy. Every file step runs inside fw::Guarded, so a failure gives an empty read or no
 * write rather than an error for the caller.
 */
#include "main/settings/settings.h"

#include "base/text.h"
#include "formats/ini_file.h"
#include "framework/guard.h"

namespace {

// The stored code page's form of a UTF-8 string; every section, key and value passes through it
// before reaching the ini functions.
std::string Cp(const std::string& utf8) { return base::Utf8ToCp1251ForStorage(utf8); }

}  // namespace

std::string Settings::Read(const std::string& section, const std::string& key, const std::string& defaultValue) {
  std::string result;
  // A missing file yields the default through IniReadMissingFile. A file read that fails without
  // throwing also takes that path.
  bool ok = fw::Guarded([&] {
    auto bytes = os_.ReadFile(folder_.Settings(), kMaxIniBytes);
    std::string value = bytes ? formats::IniRead(*bytes, Cp(section), Cp(key), Cp(defaultValue))
                              : formats::IniReadMissingFile(Cp(defaultValue));
    result = base::Cp1251ToUtf8(value);
  });
  // When the guarded body fails, the result is empty rather than the default.
  return ok ? result : std::string();
}

std::string Settings::Gesture() {
  // The stamp first: a change made while we read shows at the next refresh.
  gestureStamp_ = os_.StampOf(folder_.Settings());
  gestureCopy_ = Read("Menu", "Run", "CtrlLeft");
  gestureCopied_ = true;
  return gestureCopy_;
}

void Settings::RefreshGestureCopy() {
  fw::Guarded([&] {
    // The file is read again when no copy has been taken yet or the file's stamp differs from the
    // one saved by the last Gesture call.
    if (!gestureCopied_ || os_.StampOf(folder_.Settings()) != gestureStamp_) Gesture();
  });
}

std::optional<std::string> Settings::With(const std::vector<Value>& values) {
  std::optional<std::string> result;
  fw::Guarded([&] {
    const std::string path = folder_.Settings();
    std::string bytes;
    bool exists = os_.FileExists(path);
    if (exists) {
      auto existing = os_.ReadFile(path, kMaxIniBytes);
      if (!existing) {
        // Rewriting a file we cannot read would lose what it holds, unless it
        // is one found damaged at start-up, which goes aside first.
        if (!folder_.IsDamaged(path)) return;
        folder_.MoveDamagedAside(path);
        exists = false;
      } else {
        bytes = *existing;
      }
    }
    std::string updated = bytes;
    for (const Value& v : values) {
      auto next = formats::IniWrite(updated, Cp(v.section), Cp(v.key), Cp(v.value));
      if (!next) return;
      updated = std::move(*next);
    }
    // Nothing is returned when an existing file would come out unchanged, e.g. writing a value it
    // already holds, so Write skips the write. A file that did not exist is always written.
    if (!exists || updated != bytes) result = std::move(updated);
  });
  return result;
}

void Settings::Write(const std::vector<Value>& values) {
  fw::Guarded([&] {
    if (auto bytes = With(values)) {
      // BeforeChange runs only when a write is about to happen, never for an unchanged file.
      if (BeforeChange) BeforeChange();
      os_.WriteFileAtomic(folder_.Settings(), *bytes);
    }
  });
  // Outside the guard, so it runs even when the write failed. After a successful write the stamp
  // has changed and the copy is read again.
  RefreshGestureCopy();
}

void Settings::KeepIfDamaged() {
  const std::string path = folder_.Settings();
  if (os_.FileExists(path) && !os_.ReadFile(path, kMaxIniBytes)) folder_.KeepDamaged(path, 0);
}

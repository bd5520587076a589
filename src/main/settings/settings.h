#pragma once
// stavlo.ini as the program uses it, read and written value by value as the
// system's profile functions would.
//
// Where each setting lives:
// - In the options window's controls: the gesture box, the theme box, the
//   check boxes and the window's place. LoadSettings fills them from the file
//   at start; OK writes them all back (SettingsForOk), hiding the window the
//   gesture and the theme switch.
// - Read again from the file each time they are used, never kept: the ones
//   named below. An edit of the file (or a second program folder's copy)
//   thus takes effect at the next use. The gesture also has a copy for the
//   hook's question, taken again whenever the file changes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/os.h"
#include "main/store/data_folder.h"

class Settings {
 public:
  Settings(fw::Os& os, DataFolder& folder) : os_(os), folder_(folder) {}
  Settings(const Settings&) = delete;
  // Runs before a write changes the file.
  std::function<void()> BeforeChange;
  Settings& operator=(const Settings&) = delete;

  // ---- read afresh at each use
  // "Menu"/"Run", at every gesture's release; the read refreshes GestureCopy.
  std::string Gesture();
  // "Menu"/"Run" as last read, for the hook's question at a press: the hook
  // waits for that answer, so no file is read then. Kept fresh by
  // RefreshGestureCopy, Gesture and Write.
  const std::string& GestureCopy() const { return gestureCopy_; }
  // Reads "Menu"/"Run" again when the file's size or write time has changed
  // since the copy was taken; otherwise only asks the file's stamp.
  void RefreshGestureCopy();
  // "Theme"/"On" and "Theme"/"Theme", whenever the theme is applied.
  bool ThemeOn() { return Read("Theme", "On", "Yes") == "Yes"; }
  std::string ThemeCode() { return Read("Theme", "Theme", "WB"); }
  // "View"/"Logo" and "View"/"WhatsNew", at start.
  bool SplashAtStart() { return Read("View", "Logo", "Yes") == "Yes"; }
  bool WhatsNewDue() { return Read("View", "WhatsNew", "Yes") == "Yes"; }
  void WhatsNewShown() { Write({{"View", "WhatsNew", "No"}}); }

  // ---- the file
  struct Value {
    std::string section, key, value;
  };
  // The value, or defaultValue; empty when the file cannot be read as settings.
  std::string Read(const std::string& section, const std::string& key, const std::string& defaultValue);
  // The values in their order, as one write each would leave the file, in one
  // write; nothing written when nothing changes. Errors are swallowed: a
  // settings file that cannot be written keeps the settings for the run.
  void Write(const std::vector<Value>& values);
  // The file as Write would write it; nullopt when it would not.
  std::optional<std::string> With(const std::vector<Value>& values);
  // At start: a settings file there but not readable whole is kept (moved
  // aside before the first write) and the defaults used.
  void KeepIfDamaged();

 private:
  fw::Os& os_;
  DataFolder& folder_;
  std::string gestureCopy_ = "CtrlLeft";
  std::optional<fw::Os::FileStamp> gestureStamp_;  // of the file the copy was read from
  bool gestureCopied_ = false;
};

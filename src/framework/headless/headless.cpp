#include "framework/headless/headless.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "base/text.h"
#include "base/winpath.h"
#include "framework/atomic_save.h"
#include "framework/guard.h"

namespace headless {

namespace {
// The attribute a listing gives a read-only file.
constexpr uint32_t kFileAttributeReadOnly = 0x1;
}  // namespace

Application::Application() {
  // OnException starts as a no-op, so it can always be called.
  OnException = [](const std::string&) {};
}

uint32_t Application::RegisterMessage(const std::string& name) {
  // The system compares registered names without case.
  std::string key = base::AsciiUpper(name);
  auto it = registered_.find(key);
  if (it != registered_.end()) return it->second;
  // Ids are handed out in order of first registration; "Foo" and then "FOO" get the same id.
  return registered_[key] = nextId_++;
}

uint32_t Application::RegisteredId(const std::string& name) const {
  auto it = registered_.find(base::AsciiUpper(name));
  // A name never registered gives 0.
  return it == registered_.end() ? 0 : it->second;
}

bool Application::Post(uintptr_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  // Window 0 is a thread message and is always accepted. A handle that belongs to no realized form
  // fails.
  if (window != 0 && !forms_.count(window)) return false;
  queue_.push_back({window, msg, wParam, lParam});
  return true;
}

void Application::Run() {
  while (!Terminated()) {
    ProcessMessages();
    if (Terminated()) break;
    if (queue_.empty() && timers_.empty()) break;  // nothing could ever happen
    // Waits at most one virtual minute: the clock jumps to the earlier of the next timer's due
    // time and clock_ + 60000, and then due timers fire.
    WaitForWork(clock_ + 60000);
  }
}

void Application::ProcessMessages() {
  // Only what is queued now; messages posted by the handlers wait for the next round.
  size_t count = queue_.size();
  while (count-- > 0 && !queue_.empty()) {
    fw::Message m = queue_.front();
    queue_.pop_front();
    // Every message is logged here, including those for windows that no form owns.
    filtered.push_back(m);
    // The filter sees each message before the form does.
    Filter(m);
    auto form = forms_.find(m.window);
    if (form != forms_.end()) {
      fw::WindowMessage wm;
      wm.message = m;
      SendToForm(*form->second, wm);
    }
  }
  // Timers fire after the round's messages, at the current clock.
  FireDueTimers();
}

void Application::WaitForWork(uint32_t until) {
  // While messages are waiting, the clock does not move.
  if (!queue_.empty()) return;
  uint32_t next = until;
  for (auto& [timer, due] : timers_)
    if (static_cast<int32_t>(due - next) < 0) next = due;
  // The clock only moves forward.
  if (static_cast<int32_t>(next - clock_) > 0) clock_ = next;
  FireDueTimers();
}

void Application::FireDueTimers() {
  // Due timers are collected first because Fire may start or stop timers and so change the map.
  std::vector<fw::Timer*> due;
  for (auto& [timer, at] : timers_)
    if (static_cast<int32_t>(clock_ - at) >= 0) due.push_back(timer);
  for (fw::Timer* timer : due) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) continue;  // stopped by an earlier handler
    // Rescheduled before Fire, so a handler that disables the timer removes this new entry. An
    // interval of 0 counts as 1 ms.
    it->second = clock_ + std::max<uint32_t>(1, timer->Interval());
    try {
      timer->Fire();
    } catch (...) {
      ReportException();
    }
  }
}

void Application::TimerChanged(fw::Timer& timer) {
  // Every call while enabled restarts the countdown, one interval from now.
  if (timer.Enabled())
    timers_[&timer] = clock_ + std::max<uint32_t>(1, timer.Interval());
  else
    timers_.erase(&timer);
}

void Application::RealizeForm(fw::Form& form) {
  // Handles come from an ever-increasing counter, so none is reused within one application.
  uintptr_t handle = nextHandle_++;
  form.SetHandle(handle);
  forms_[handle] = &form;
}

// Messages still queued for this handle are dropped later, because ProcessMessages finds no form
// for them.
void Application::DestroyForm(fw::Form& form) { forms_.erase(form.Handle()); }

void Application::MinimizeForm(fw::Form& form) {
  fw::WindowMessage wm;
  // Sent straight to the form as a system minimise command, without going through the queue.
  wm.message = {form.Handle(), fw::kWmSysCommand, fw::kScMinimize, 0};
  SendToForm(form, wm);
}

fw::Point Application::ScreenPointOf(fw::Control& control, fw::Point client) {
  fw::Point p = client;
  // Adds the bounds origin of the control and of every parent, the form included. Client (0,10) in
  // a button at (5,5) on a form at (100,200) gives (105,215).
  for (fw::Control* c = &control; c; c = c->Parent()) {
    p.x += c->Bounds().left;
    p.y += c->Bounds().top;
  }
  return p;
}

intptr_t Application::SendToForm(fw::Form& form, fw::WindowMessage& message) {
  bool handled = false;
  try {
    if (form.OnWindowMessage) form.OnWindowMessage(message, handled);
  } catch (...) {
    ReportException();
  }
  // The result is whatever the handler left in message.result, 0 by default.
  return message.result;
}

void Application::TrayChanged(fw::TrayIcon& tray) {
  auto& last = lastBalloon_[&tray];
  const auto& now = tray.CurrentBalloon();
  // A balloon is logged only when it differs from the last one seen for this tray, so repeated
  // calls log it once. Going to no balloon logs nullopt.
  bool same = last.has_value() == now.has_value() &&
              (!now || (last->title == now->title && last->text == now->text &&
                        last->icon == now->icon && last->timeoutSeconds == now->timeoutSeconds));
  if (!same) balloonLog.push_back(now);
  last = now;
}

namespace {
// Depth-first: each caption comes before the captions of its submenu.
void CollectCaptions(const fw::MenuItem& item, std::vector<std::string>& out) {
  for (int i = 0; i < item.Count(); ++i) {
    out.push_back(item.Item(i).Caption);
    CollectCaptions(item.Item(i), out);
  }
}
}  // namespace

fw::MenuItem* Application::TrackPopup(fw::PopupMenu& menu, fw::Point screen) {
  // The prepared menu goes into this record and is cleared, so it applies to one popup only.
  PopupRecord record{screen, menu.Module ? menu.Module->name : std::string(), {}, preparedMenu};
  preparedMenu.reset();
  CollectCaptions(menu.Items, record.captions);
  popups.push_back(record);
  // The chosen item comes from the test's onPopup; without one, nothing is chosen.
  return onPopup ? onPopup(menu) : nullptr;
}

void Application::TrackSearch(fw::SearchBox& box, fw::Point screen) {
  searches.push_back({screen, box.Text(), box.Module ? box.Module->name : std::string()});
  if (onSearch) onSearch(box);
  // The box is always cancelled after the test's handler.
  box.Cancel();
}

void Application::RunModal(fw::Form& form) {
  modalCaptions.push_back(form.Caption());
  form.Show();
  form.ActivateFromUser();
  // Lets messages posted by OnShow or OnActivate reach the form before the test acts.
  ProcessMessages();
  // onModal runs only while the form is still running after the first round.
  if (onModal && form.ModalRunning()) onModal(form);
  ProcessMessages();
  // A form still running after the second round is closed, which ends its run with kModalCancel.
  if (form.ModalRunning()) form.Close();
}

std::string Application::KeyName(uint16_t key) {
  // Names set by the test take precedence over the built-in ones.
  if (auto named = keyNames.find(key); named != keyNames.end()) return named->second;
  // Digits and capital letters name themselves.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  // 0x70 is F1, so 0x7B gives F12.
  if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x70 + 1);
  if (key >= 0x60 && key <= 0x69) return "Num " + std::to_string(key - 0x60);
  static const std::map<uint16_t, const char*> kNames = {
      {0x08, "Backspace"}, {0x09, "Tab"},    {0x0D, "Enter"},   {0x10, "Shift"},     {0x11, "Ctrl"},
      {0x12, "Alt"},       {0x13, "Pause"},  {0x14, "Caps Lock"}, {0x1B, "Esc"},     {0x20, "Space"},
      {0x21, "Page Up"},   {0x22, "Page Down"}, {0x23, "End"}, {0x24, "Home"},     {0x25, "Left"},
      {0x26, "Up"},        {0x27, "Right"},  {0x28, "Down"},    {0x2D, "Insert"},    {0x2E, "Delete"},
      {0x6A, "Num *"},     {0x6B, "Num +"},  {0x6D, "Num -"},   {0x6E, "Num Del"},   {0x6F, "Num /"},
      {0x90, "Num Lock"},  {0x91, "Scroll Lock"}, {0xA0, "Shift"}, {0xA1, "Right Shift"}, {0xA2, "Ctrl"},
      {0xA3, "Right Ctrl"}, {0xA4, "Alt"},   {0xA5, "Right Alt"}, {0xBA, ";"},       {0xBB, "="},
      {0xBC, ","},         {0xBD, "-"},      {0xBE, "."},       {0xBF, "/"},         {0xC0, "`"},
      {0xDB, "["},         {0xDC, "\\"},     {0xDD, "]"},       {0xDE, "'"},
  };
  auto it = kNames.find(key);
  // A key with no name gives an empty string.
  return it == kNames.end() ? std::string() : it->second;
}

bool Application::HotKeyRegister(fw::HotKeyManager& manager, int id, fw::HotKey hotKey) {
  // The call fails when the hot key is taken by another program or by any manager here, or when
  // this manager already uses the id.
  if (!HotKeyFree(manager, hotKey)) return false;
  for (const auto& r : hotKeysHeld)
    if (r.manager == &manager && r.id == id) return false;
  hotKeysHeld.push_back({&manager, id, hotKey});
  return true;
}

void Application::HotKeyUnregister(fw::HotKeyManager& manager, int id) {
  hotKeysHeld.erase(std::remove_if(hotKeysHeld.begin(), hotKeysHeld.end(),
                                   [&](const HotKeyRecord& r) { return r.manager == &manager && r.id == id; }),
                    hotKeysHeld.end());
}

// Only the hot key matters here; the manager is not considered.
bool Application::HotKeyFree(fw::HotKeyManager&, fw::HotKey hotKey) {
  for (const auto& k : hotKeysOfOthers)
    if (k == hotKey) return false;
  for (const auto& r : hotKeysHeld)
    if (r.hotKey == hotKey) return false;
  return true;
}

void Application::HotKeysDestroyed(fw::HotKeyManager& manager) {
  hotKeysHeld.erase(std::remove_if(hotKeysHeld.begin(), hotKeysHeld.end(),
                                   [&](const HotKeyRecord& r) { return r.manager == &manager; }),
                    hotKeysHeld.end());
}

bool Application::PressHotKey(fw::HotKey hotKey) {
  // The first holder of the hot key gets the press, and the press counts as handled even when its
  // handler throws.
  for (const auto& r : hotKeysHeld) {
    if (r.hotKey != hotKey) continue;
    try {
      r.manager->PressedFromSystem(r.id);
    } catch (...) {
      ReportException();
    }
    return true;
  }
  return false;
}

// Dialogs

std::optional<std::string> Dialogs::ChooseFolder(const std::string& caption, const std::string& title) {
  folderRequests.push_back({caption, title});
  // Without a queued answer, the user cancels.
  if (chosenFolders.empty()) return std::nullopt;
  auto chosen = chosenFolders.front();
  chosenFolders.pop_front();
  return chosen;
}

std::optional<std::string> Dialogs::OpenFile(const fw::OpenFileRequest& request) {
  openFileRequests.push_back(request);
  if (chosenFiles.empty()) return std::nullopt;
  auto chosen = chosenFiles.front();
  chosenFiles.pop_front();
  return chosen;
}

fw::MsgResult Dialogs::Ask(const std::string& text, const std::string& caption,
                                  fw::MsgKind kind, fw::MsgButtons buttons) {
  shown.push_back({text, caption, kind, buttons});
  if (!answers.empty()) {
    fw::MsgResult r = answers.front();
    answers.pop_front();
    return r;
  }
  // Without a queued answer, a yes/no question gets No and anything else gets Ok.
  return buttons == fw::MsgButtons::YesNo ? fw::MsgResult::No : fw::MsgResult::Ok;
}

// Os

std::string Os::Key(const std::string& path) { return base::UpperCase(path); }

bool Os::FolderReadOnly(const std::string& path) const {
  // Only files directly inside a listed folder count; a subfolder of a read-only folder is not
  // read-only.
  std::string folder = Key(base::ExtractFilePath(path));
  for (const auto& f : readOnlyFolders)
    if (Key(base::IncludeTrailingBackslash(f)) == folder) return true;
  return false;
}

bool Os::FileExists(const std::string& path) { return files_.count(Key(path)) != 0; }


std::optional<std::string> Os::ReadFile(const std::string& path, size_t maxBytes) {
  readPaths.push_back(path);
  auto it = files_.find(Key(path));
  // A file larger than maxBytes reads as absent rather than truncated; ReadFileStart truncates
  // instead.
  if (it == files_.end() || it->second.bytes.size() > maxBytes) return std::nullopt;
  return it->second.bytes;
}

std::optional<fw::Os::FileStamp> Os::StampOf(const std::string& path) {
  auto it = files_.find(Key(path));
  if (it == files_.end()) return std::nullopt;
  // The stamp is the size plus a hash of the bytes, so a rewrite with different content changes
  // it.
  return FileStamp{it->second.bytes.size(), std::hash<std::string>{}(it->second.bytes)};
}

namespace {

// The save steps over the in-memory files, failing the step the test chose;
// after a kill no step changes anything.
class FakeFileSteps : public fw::FileSteps {
 public:
  FakeFileSteps(Os& os, std::map<std::string, Os::File>& files, Os::SaveFault fault)
      : os_(os), files_(files), fault_(fault) {}

  bool Create(const std::string& path) override {
    // Each step first takes a save step, so once the kill count is reached nothing changes.
    if (!os_.TakeSaveStep() || os_.FolderReadOnly(path) || !os_.CanHoldFile(path)) return false;
    for (const std::string& target : os_.unwritable)
      if (Os::Key(fw::TemporaryFileFor(target)) == Os::Key(path)) return false;
    auto it = files_.find(Os::Key(path));
    if (it != files_.end() && it->second.readOnly) return false;
    // Creating empties any existing file with that key.
    open_ = &files_[Os::Key(path)];
    *open_ = Os::File{{}, false, path};
    // Under the Create fault, the empty file stays in place and the step reports failure.
    return fault_ != Os::SaveFault::Create;
  }
  bool Write(const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    if (!os_.TakeSaveStep() || !open_ || fault_ == Os::SaveFault::Write) return false;
    if (fault_ == Os::SaveFault::ShortWrite) {
      // Half of the first write lands, then the disk is full.
      if (!open_->bytes.empty()) return true;
      size /= 2;
    }
    open_->bytes.append(data, size);
    written = size;
    return true;
  }
  bool Flush() override { return os_.TakeSaveStep() && fault_ != Os::SaveFault::Flush; }
  void Close() override {
    if (os_.TakeSaveStep()) open_ = nullptr;
  }
  bool Replace(const std::string& from, const std::string& to) override {
    if (!os_.TakeSaveStep() || fault_ == Os::SaveFault::Replace) return false;
    auto source = files_.find(Os::Key(from));
    if (source == files_.end()) return false;
    auto target = files_.find(Os::Key(to));
    if (target != files_.end() && target->second.readOnly) return false;
    if (!os_.CanHoldFile(to)) return false;
    // Keeps the spelling of an existing target, so replacing onto "Notes.TXT" keeps that name in
    // listings.
    const std::string name = target != files_.end() ? target->second.path : to;
    Os::File moved = std::move(source->second);
    files_.erase(source);
    moved.path = name;
    files_[Os::Key(to)] = std::move(moved);
    return true;
  }
  void Remove(const std::string& path) override {
    if (os_.TakeSaveStep()) files_.erase(Os::Key(path));
  }
  // Exists takes no save step, so it still answers after a kill.
  bool Exists(const std::string& path) override { return files_.count(Os::Key(path)) > 0; }
  bool Replaceable(const std::string& path) override {
    auto it = files_.find(Os::Key(path));
    // A missing path is replaceable unless a folder stands there; an existing file is replaceable
    // unless it is read-only.
    return it == files_.end() ? !os_.FolderExists(path) : !it->second.readOnly;
  }

 private:
  Os& os_;
  std::map<std::string, Os::File>& files_;
  Os::SaveFault fault_;
  Os::File* open_ = nullptr;
};

}  // namespace

bool Os::TakeSaveStep() {
  // A limit of N lets exactly N steps through; N 0 fails the very first step.
  if (killAfterSaveSteps && saveSteps >= *killAfterSaveSteps) return false;
  ++saveSteps;
  return true;
}

bool Os::Killed() const { return killAfterSaveSteps && saveSteps >= *killAfterSaveSteps; }

std::vector<std::string> Os::WriteFileSetAtomic(const std::vector<fw::FileToSave>& files,
                                                const std::string& journal) {
  FakeFileSteps steps(*this, files_, saveFault);
  std::vector<std::string> failed = fw::SaveSetAtomically(steps, files, journal);
  for (const fw::FileToSave& f : files)
    if (std::find(failed.begin(), failed.end(), f.path) == failed.end()) ++savesOf[Key(f.path)];
  return failed;
}

bool Os::WriteFileSetWhole(const std::vector<fw::FileToSave>& files, const std::string& journal) {
  FakeFileSteps steps(*this, files_, saveFault);
  if (!fw::SaveSetWhole(steps, files, journal)) return false;
  for (const fw::FileToSave& f : files) ++savesOf[Key(f.path)];
  return true;
}

void Os::FinishFileSet(const std::vector<std::string>& paths, const std::string& journal) {
  // Finishing runs without the injected fault, though the kill count still applies.
  FakeFileSteps steps(*this, files_, SaveFault::None);
  fw::FinishFileSet(steps, paths, journal);
}

bool Os::WriteFileAtomic(const std::string& path, const std::string& bytes) {
  FakeFileSteps steps(*this, files_, saveFault);
  if (!fw::SaveAtomically(steps, path, bytes)) return false;
  ++savesOf[Key(path)];
  return true;
}

bool Os::MoveFileAside(const std::string& from, const std::string& to) {
  // These file operations take no save step; they only stop once the kill has happened.
  if (Killed()) return false;
  auto source = files_.find(Key(from));
  // Refuses to overwrite: an existing target fails.
  if (source == files_.end() || files_.count(Key(to)) || FolderReadOnly(to) || !CanHoldFile(to)) return false;
  File moved = std::move(source->second);
  files_.erase(source);
  moved.path = to;
  files_[Key(to)] = std::move(moved);
  return true;
}

bool Os::CreateFolder(const std::string& path) {
  if (Killed()) return false;
  std::string bare = path;
  while (!bare.empty() && bare.back() == '\\') bare.pop_back();
  // Trailing backslashes are dropped, and a folder that already exists counts as created.
  if (FolderExists(bare)) return true;
  if (bare.empty() || FileExists(bare) || FolderReadOnly(bare)) return false;
  // Every folder above it as well, as far as a drive's root.
  const std::string above = base::ExtractFilePath(bare);
  // Recurses while the parent is longer than a drive root such as "C:\" (3 characters).
  if (above.size() > 3 && !CreateFolder(above)) return false;
  PutFolder(bare);
  return true;
}

bool Os::RemoveEmptyFolder(const std::string& path) {
  if (Killed() || !FolderExists(path)) return false;
  std::string bare = path;
  while (!bare.empty() && bare.back() == '\\') bare.pop_back();
  // Any file or folder at any depth below keeps the folder.
  const std::string prefix = Key(bare) + "\\";
  for (const auto& [k, file] : files_)
    if (k.compare(0, prefix.size(), prefix) == 0) return false;
  for (const auto& [k, written] : folders)
    if (k.compare(0, prefix.size(), prefix) == 0) return false;
  if (FolderReadOnly(bare)) return false;
  // Only a folder that was put is removed. One that exists only through files below it was already
  // refused above.
  folders.erase(Key(bare));
  return true;
}

bool Os::DeletePlainFile(const std::string& path) {
  if (Killed()) return false;
  auto it = files_.find(Key(path));
  // Read-only files, and files in read-only folders, stay.
  if (it == files_.end() || it->second.readOnly || FolderReadOnly(path)) return false;
  files_.erase(it);
  return true;
}

std::optional<std::string> Os::EnvironmentVariable(const std::string& name) {
  // Looked up upper-cased, so environment entries must be keyed upper-case to be found.
  auto it = environment.find(base::AsciiUpper(name));
  if (it == environment.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> Os::FilePaths() const {
  std::vector<std::string> paths;
  // Written spellings, in the order of the upper-cased keys.
  for (const auto& [key, file] : files_) paths.push_back(file.path);
  return paths;
}

void Os::PutFile(const std::string& path, const std::string& bytes, bool readOnly) {
  // Replaces any file with the same key and takes the new spelling.
  files_[Key(path)] = File{bytes, readOnly, path};
}

std::optional<std::string> Os::FileBytes(const std::string& path) const {
  auto it = files_.find(Key(path));
  if (it == files_.end()) return std::nullopt;
  return it->second.bytes;
}

void Os::RemoveFile(const std::string& path) { files_.erase(Key(path)); }

void Os::PutLibraryExport(const std::string& libraryPath, const std::string& name, Export fn) {
  libraries_[Key(libraryPath)][name] = std::move(fn);
}

std::optional<uint32_t> Os::CallLibrary(const std::string& libraryPath,
                                        const std::string& exportName, const fw::LibArg& arg) {
  auto lib = libraries_.find(Key(libraryPath));
  // Every call is logged, whether or not the export was found.
  bool found = lib != libraries_.end() && lib->second.count(exportName);
  libraryCalls.push_back({libraryPath, exportName, arg, found});
  if (!found) return std::nullopt;
  std::optional<uint32_t> result;
  // Like the real call: whatever the export does wrong stays inside the guard.
  fw::Guarded([&] { result = lib->second[exportName](arg); });
  // Also nullopt when the export threw.
  return result;
}

std::vector<std::string> Os::CalledExports() const {
  std::vector<std::string> names;
  for (const auto& c : libraryCalls) names.push_back(c.exportName);
  return names;
}

void Os::MouseEvent(uint32_t flags, int dx, int dy, uint32_t data, uintptr_t extra) {
  mouseEvents.push_back({flags, dx, dy, data, extra});
}

std::optional<std::string> Os::ReadFileStart(const std::string& path, size_t maxBytes) {
  readPaths.push_back(path);
  auto it = files_.find(Key(path));
  if (it == files_.end()) return std::nullopt;
  // Unlike ReadFile, a longer file is cut to maxBytes.
  return it->second.bytes.substr(0, maxBytes);
}

bool Os::ShellDeleteFile(const std::string& path) {
  deleteCalls.push_back(path);
  if (Killed()) return false;
  auto it = files_.find(Key(path));
  if (it == files_.end() || it->second.readOnly || FolderReadOnly(path)) return false;
  files_.erase(it);
  return true;
}

bool Os::ShellCopyFile(const std::string& from, const std::string& to) {
  copyCalls.push_back({from, to});
  // The shell would take a pattern on either side.
  if ((from + to).find_first_of("*?") != std::string::npos) return false;
  auto source = files_.find(Key(from));
  // Onto a folder, the shell copies into it; into a missing one, it makes it.
  const std::string target = FolderExists(to) ? base::IncludeTrailingBackslash(to) + base::ExtractFileName(from) : to;
  // A missing source, a read-only target folder or a folder at the target fails. Copying into the
  // folder "D:\Out" writes "D:\Out\" plus the file's name.
  if (source == files_.end() || FolderReadOnly(target) || FolderExists(target)) return false;
  // A read-only file is replaced too, and the copy is not read-only.
  auto old = files_.find(Key(target));
  // Keeps the spelling of the file being replaced.
  File copy{source->second.bytes, false, old != files_.end() ? old->second.path : target};
  files_[Key(target)] = copy;
  return true;
}

bool Os::FolderExists(const std::string& path) {
  std::string bare = path;
  while (!bare.empty() && bare.back() == '\\') bare.pop_back();
  // An empty path, or one made only of backslashes, is no folder.
  if (bare.empty()) return false;
  const std::string key = Key(bare);
  if (folders.count(key)) return true;
  // A folder that holds a file or a folder exists without being put.
  const std::string prefix = key + "\\";
  for (const auto& [k, file] : files_)
    if (k.compare(0, prefix.size(), prefix) == 0) return true;
  for (const auto& [k, written] : folders)
    if (k.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

// Any folder a file is written to is taken as there (the tests name a program
// folder without making it), but a file never takes a folder's place.
bool Os::CanHoldFile(const std::string& path) { return !FolderExists(path); }

namespace {

class VirtualPathAnswers : public fw::Os::PathAnswers {
 public:
  VirtualPathAnswers(std::vector<fw::Os::PathKind> kinds, uint32_t readyAt)
      : kinds_(std::move(kinds)), readyAt_(readyAt) {}
  std::optional<std::vector<fw::Os::PathKind>> Poll(uint32_t now) override {
    // Answers appear once the clock reaches readyAt; the signed difference survives wraparound.
    if (static_cast<int32_t>(now - readyAt_) < 0) return std::nullopt;
    return kinds_;
  }

 private:
  std::vector<fw::Os::PathKind> kinds_;
  uint32_t readyAt_;
};

}  // namespace

std::unique_ptr<fw::Os::PathAnswers> Os::AskPaths(const std::vector<std::string>& paths, uint32_t timeoutMs,
                                                  int sideBySide, uint32_t now) {
  ++pathBatchesAsked;
  // Each question goes to the lane that is free first.
  std::vector<uint32_t> lanes(static_cast<size_t>(std::max(1, sideBySide)), 0);
  std::vector<PathKind> kinds;
  for (const std::string& path : paths) {
    const PathKind kind = AskPath(path, timeoutMs);
    kinds.push_back(kind);
    // A path with no answer takes the whole timeout, and others take pathAnswerMs capped at the
    // timeout. With two lanes and times 50, 50 and 1000, the lanes end at 1050 and 50.
    auto lane = std::min_element(lanes.begin(), lanes.end());
    *lane += kind == PathKind::NoAnswer ? timeoutMs : std::min(pathAnswerMs, timeoutMs);
  }
  // All answers arrive together, once the busiest lane is done.
  return std::make_unique<VirtualPathAnswers>(std::move(kinds), now + *std::max_element(lanes.begin(), lanes.end()));
}

fw::Os::PathKind Os::AskPath(const std::string& path, uint32_t) {
  askedPaths.push_back(path);
  for (const std::string& prefix : silentPrefixes)
    if (Key(path).compare(0, prefix.size(), Key(prefix)) == 0) return PathKind::NoAnswer;
  if (FileExists(path)) return PathKind::File;
  if (FolderExists(path)) return PathKind::Folder;
  // A share nothing is known of is a server that does not answer, as the
  // system says of one that is not there.
  const std::string share = base::PathRoot(path);
  // A UNC share that was not put as a folder is silent, while a missing local path answers
  // Missing.
  if (share.compare(0, 2, "\\\\") == 0 && !FolderExists(share)) return PathKind::NoAnswer;
  return PathKind::Missing;
}

namespace {

// Simulates a worker that asks the shell for icons one at a time on the virtual clock. A question
// enters the shell once warm-up is over, the previous answer is done, the worker is not held and
// it has not ended; its answer comes out delay ms later. A planned end, after a given question or
// when a killer path enters, stops the worker and keeps the question that was in the shell as
// busy.
class SimulatedIconWorker : public fw::Os::ShellIconWorker {
 public:
  SimulatedIconWorker(Os& os, std::optional<Os::ShellIconWorkerEnd> end) : os_(os), end_(end) {}
  void Ask(uint64_t id, const std::string& path, uint32_t now) override {
    // The first call of any kind sets the warm-up from its own now.
    Begin(now);
    os_.shellIconQuestions.push_back(path);
    auto delay = os_.shellIconDelays.find(Os::Key(path));
    questions_.push_back({id, path, now, delay == os_.shellIconDelays.end() ? 0 : delay->second});
  }
  Progress Poll(uint32_t now) override {
    Begin(now);
    Progress p;
    while (!ended_ && !questions_.empty()) {
      Question& q = questions_.front();
      if (!q.started) {
        // Into the shell when it is up and the one before is done, not while
        // held, never after its end.
        const uint32_t start = std::max({q.asked, free_, resumed_, up_});
        // Stops at the first question that cannot start, so answers keep the order they were asked
        // in.
        if (start > now || (held_ && start >= heldSince_) || (endAt_ && start >= *endAt_)) break;
        q.start = start;
        q.started = true;
        IntoShell(q);
      }
      // An answer due at or after the end is lost with the worker.
      if (q.start + q.delay > now || (endAt_ && q.start + q.delay >= *endAt_)) break;
      const bool shortcut = os_.ShellTypeName(q.path) == fw::Os::kShortcutTypeName;
      p.answers.push_back({q.id, os_.ShellSmallIcon(q.path, shortcut), q.delay});
      // The next question may start no earlier than this answer.
      free_ = q.start + q.delay;
      questions_.pop_front();
    }
    if (!ended_ && endAt_ && *endAt_ <= now) {
      ended_ = true;
      // The question inside the shell at the end stays reported as busy; questions not yet started
      // are dropped.
      if (!questions_.empty() && questions_.front().started) lostInShell_ = questions_.front().id;
      questions_.clear();
    }
    if (ended_) {
      p.ended = true;
      p.busy = lostInShell_;
      return p;
    }
    if (!questions_.empty() && questions_.front().started) {
      p.busy = questions_.front().id;
      // After a hold, the stall counts from the resume rather than from the start.
      p.busySince = std::max(questions_.front().start, resumed_);
    }
    return p;
  }
  void Hold(bool held, uint32_t now) override {
    Begin(now);
    if (held == held_) return;
    // A hold records when it began, so questions that would start at or after it wait. A resume
    // records when it came, and later starts cannot be earlier.
    held_ = held;
    (held ? heldSince_ : resumed_) = now;
  }

 private:
  struct Question {
    uint64_t id;
    std::string path;
    uint32_t asked, delay;
    uint32_t start = 0;
    bool started = false;
  };
  void Begin(uint32_t now) {
    if (begun_) return;
    begun_ = true;
    up_ = now + os_.shellIconWarmUpMs;
    // A negative question number times the end from the worker's first call instead of from a
    // question.
    if (end_ && end_->question < 0) EndAt(now + end_->afterMs);
  }
  void IntoShell(const Question& q) {
    // end_->question counts questions entering the shell, starting at 0; the end is timed from
    // that question's start.
    if (end_ && end_->question == intoShell_) EndAt(q.start + end_->afterMs);
    ++intoShell_;
    auto killer = os_.shellIconKillers.find(Os::Key(q.path));
    if (killer != os_.shellIconKillers.end()) EndAt(q.start + killer->second);
  }
  // The earliest of all planned ends wins.
  void EndAt(uint32_t at) { endAt_ = endAt_ ? std::min(*endAt_, at) : at; }

  Os& os_;
  std::optional<Os::ShellIconWorkerEnd> end_;
  std::deque<Question> questions_;
  uint32_t free_ = 0, heldSince_ = 0, resumed_ = 0, up_ = 0;
  bool held_ = false, begun_ = false, ended_ = false;
  int intoShell_ = 0;
  std::optional<uint32_t> endAt_;
  std::optional<uint64_t> lostInShell_;
};

}  // namespace

std::unique_ptr<fw::Os::ShellIconWorker> Os::StartShellIconWorker() {
  ++shellIconWorkersStarted;
  std::optional<ShellIconWorkerEnd> end;
  // Each started worker takes the next queued end; without one, it never ends on its own.
  if (!shellIconWorkerEnds.empty()) {
    end = shellIconWorkerEnds.front();
    shellIconWorkerEnds.pop_front();
  }
  return std::make_unique<SimulatedIconWorker>(*this, end);
}

std::string Os::ShellTypeName(const std::string& path) {
  typeNameCalls.push_back(path);
  if (!FileExists(path)) return {};
  std::string ext = base::UpperCase(base::ExtractFileExt(path));
  if (ext == ".LNK") return "Shortcut";
  // "a.txt" gives "TXT File", "notes" gives "File", and a missing file gives an empty string.
  if (ext.empty()) return "File";
  return ext.substr(1) + " File";
}

fw::Image Os::ShellIconOf(const std::string& path, bool linkOverlay) {
  uint32_t h = 2166136261u;
  // A hash of the upper-cased path picks one opaque colour per path, the same for any spelling.
  for (unsigned char c : Key(path)) h = (h ^ c) * 16777619u;
  fw::Image image;
  for (auto& px : image.argb) px = 0xFF000000u | (h & 0xFFFFFFu);
  // The overlay's arrow sits in the bottom-left corner.
  if (linkOverlay)
    for (int y = 12; y < 16; ++y)
      for (int x = 0; x < 4; ++x) image.At(x, y) = 0xFFFFFFFFu;
  return image;
}

std::optional<fw::Image> Os::ShellSmallIcon(const std::string& path, bool linkOverlay) {
  iconCalls.push_back({path, linkOverlay});
  if (!FileExists(path)) return std::nullopt;
  return ShellIconOf(path, linkOverlay);
}

void Os::PutExtractableIcon(const std::string& file, int index, const fw::Image& image) {
  extractableIcons[{Key(file), index}] = image;
}

std::optional<fw::Image> Os::ExtractIconImage(const std::string& file, int index) {
  auto it = extractableIcons.find({Key(file), index});
  if (it == extractableIcons.end()) return std::nullopt;
  return it->second;
}

// "\.txt" and ".txt" name the same key, as the system reads them.
std::string Os::ClassKey(const std::string& subKey) {
  // Leading backslashes are dropped; a key made only of backslashes becomes empty.
  const size_t start = subKey.find_first_not_of('\\');
  return Key(start == std::string::npos ? std::string() : subKey.substr(start));
}

void Os::PutClassesRoot(const std::string& subKey, const std::string& value) {
  classesRoot[ClassKey(subKey)] = value;
}

std::string Os::ClassesRootDefault(const std::string& subKey) {
  auto it = classesRoot.find(ClassKey(subKey));
  return it == classesRoot.end() ? std::string() : it->second;
}

void Os::ShellExecuteFile(fw::WindowRef owner, const std::string& verb, const std::string& file,
                          const std::string& parameters, int showCommand) {
  executed.push_back({owner.Handle(), verb, file, parameters, showCommand});
}

bool Os::IsWindowVisible(fw::WindowRef window) {
  auto it = windows.find(window.Handle());
  return it != windows.end() && it->second.visible;
}

std::string Os::WindowText(fw::WindowRef window, int maxChars) {
  auto it = windows.find(window.Handle());
  if (it == windows.end() || maxChars <= 0) return {};
  std::u16string wide = base::Utf8ToUtf16(it->second.title);
  // maxChars includes room for a terminator and counts UTF-16 units, so maxChars 4 keeps 3 units.
  if (wide.size() > static_cast<size_t>(maxChars - 1)) wide.resize(maxChars - 1);
  return base::Utf16ToUtf8(wide);
}

fw::WindowRef Os::FindWindowByClass(const std::string& className) {
  for (const auto& [handle, w] : windows)
    if (base::AsciiUpper(w.className) == base::AsciiUpper(className)) return fw::WindowRef(handle);
  return {};
}

std::string Os::WindowExeName(fw::WindowRef window) {
  auto it = windows.find(window.Handle());
  return it == windows.end() ? std::string() : it->second.exeName;
}

void Os::PostToWindow(fw::WindowRef window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  postedToWindows.push_back({window.Handle(), msg, wParam, lParam});
}

// ---- Recent documents and folders

std::string Os::CurrentUserString(const std::string& subKey, const std::string& valueName) {
  // Sub-key and value name are joined by a newline into one case-folded key.
  auto it = currentUser.find(Key(subKey + "\n" + valueName));
  return it == currentUser.end() ? std::string() : it->second;
}

void Os::PutCurrentUserString(const std::string& subKey, const std::string& valueName,
                              const std::string& value) {
  currentUser[Key(subKey + "\n" + valueName)] = value;
}

std::string Os::SpecialFolderPath(int csidl) {
  auto it = specialFolders.find(csidl);
  return it == specialFolders.end() ? std::string() : it->second;
}

void Os::PutFolder(const std::string& path) {
  std::string bare = path;
  while (!bare.empty() && bare.back() == '\\') bare.pop_back();
  // Keeps the written spelling for listings.
  folders[Key(bare)] = bare;
}

void Os::SetListedAttributes(const std::string& path, uint32_t attributes) {
  listedAttributes[Key(path)] = attributes;
}

std::vector<fw::Os::FolderEntry> Os::ListFolder(const std::string& folder) {
  listedFolders.push_back(folder);
  std::vector<FolderEntry> entries;
  if (folder.empty()) return entries;
  const std::string prefix = Key(base::IncludeTrailingBackslash(folder));
  // Depth is the number of backslashes in the prefix, and element() skips that many.
  const auto depth = std::count(prefix.begin(), prefix.end(), '\\');
  // The path element after the folder's, in a path that lies below it.
  auto element = [depth](const std::string& path) {
    size_t at = 0;
    // Prefix "C:\A\" has depth 2, so in "C:\A\B\c.txt" two separators are skipped and "B" is
    // returned.
    for (auto n = depth; n > 0; --n) at = path.find('\\', at) + 1;
    return path.substr(at, path.find('\\', at) - at);
  };
  // By upper-cased name: each entry once, in the order NTFS lists them.
  std::map<std::string, FolderEntry> found;
  auto add = [&](const std::string& key, const std::string& written) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return;
    // A key below a subfolder makes that subfolder an entry, marked as a folder.
    const bool deeper = key.find('\\', prefix.size()) != std::string::npos;
    const std::string nameKey = element(key);
    // Files are added first, so a name present as both file and folder keeps the file's entry.
    if (nameKey.empty() || found.count(nameKey)) return;
    const bool isFolder = deeper || folders.count(key);
    const std::string name = element(written);
    uint32_t attributes = isFolder ? kFileAttributeDirectory : 0;
    if (!isFolder) {
      auto file = files_.find(key);
      if (file != files_.end() && file->second.readOnly) attributes |= kFileAttributeReadOnly;
    }
    auto extra = listedAttributes.find(prefix + nameKey);
    // Attributes set through SetListedAttributes are added on top.
    if (extra != listedAttributes.end()) attributes |= extra->second;
    found[nameKey] = FolderEntry{name, attributes};
  };
  for (const auto& [key, file] : files_) add(key, file.path.empty() ? key : file.path);
  for (const auto& [key, written] : folders) add(key, written);
  for (auto& [key, entry] : found) entries.push_back(std::move(entry));
  return entries;
}

uint32_t Os::SetErrorMode(uint32_t mode) {
  errorModeCalls.push_back(mode);
  // Returns the previous mode.
  return std::exchange(errorMode, mode);
}

// ---- end of the recent documents and folders

// ---- System components

bool Os::StartProgram(const std::string& commandLine, int showCommand) {
  startedPrograms.push_back({commandLine, showCommand});
  // Logged even when the start is set to fail.
  return startProgramSucceeds;
}

bool Os::ExecuteSpecialFolder(fw::WindowRef owner, int csidl, const std::string& verb, int showCommand) {
  executedFolders.push_back({owner.Handle(), csidl, verb, showCommand});
  return specialFolderSucceeds;
}

bool Os::ShowRunDialog(fw::WindowRef owner, const fw::Image* icon, const std::string& title,
                       const std::string& description) {
  // When the dialog is unavailable, nothing is logged and false is returned.
  if (!runDialogAvailable) return false;
  runDialogs.push_back({owner.Handle(), icon ? std::optional<fw::Image>(*icon) : std::nullopt, title, description});
  // Runs the test's hook while the dialog counts as open.
  if (whileRunDialogOpen) whileRunDialogOpen();
  return true;
}

bool Os::EnableShutdownPrivilege() {
  ++shutdownPrivilegeCalls;
  return shutdownPrivilegeGranted;
}

bool Os::ExitSession(uint32_t flags) {
  // Logs whether the privilege had been granted before this exit call.
  exitCalls.push_back({flags, shutdownPrivilegeCalls > 0 && shutdownPrivilegeGranted});
  return exitAccepted;
}

// ---- end of the system components

}  // namespace headless

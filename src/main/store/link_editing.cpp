// What the user adds to the links tree: links made on the new-link page or by
// dropping files, separators and groups; and which commands a node allows.
#include <string>

#include "base/text.h"
#include "base/winpath.h"
#include "formats/exe_kind.h"
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/store/link_nodes.h"

namespace {

// Shell paths are limited to this many UTF-16 units, the ending zero included.
constexpr size_t kMaxPath = 260;

bool HasExtension(const std::string& path, const char* ext) {
  return base::UpperCase(base::ExtractFileExt(path)) == ext;
}

size_t Utf16Length(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
  return n;
}

// The error box that asks for a name and a path.
constexpr char kNothingGiven[] = "Ошибка! Не указано имя нового ярлыка или путь к программе.";

std::string AlreadyExists(const std::string& path) { return "Ошибка! Ярлык \"" + path + "\" уже существует."; }

// A node the user makes goes first at root level, ticked, as every node the
// program makes.
void AddFirstNode(fw::TreeView& tree, const std::string& text, const char* data1, const std::string& data2,
                  int image) {
  fw::TreeNode& node = tree.Items().InsertChild(0);
  node.Text = text;
  node.ImageIndex = node.SelectedIndex = image;
  node.CheckboxType = 1;
  node.Checked = true;
  node.Data1 = data1;
  node.Data2 = data2;
  tree.NodesChanged();
}

}  // namespace

void TMainForm::EmptyNewLinkFields() {
  NameEdit.SetText("");
  PathEdit.SetText("");
  CmdEdit.SetText("");
  for (fw::Control* c : {static_cast<fw::Control*>(&CmdEdit), static_cast<fw::Control*>(&wndBox),
                         static_cast<fw::Control*>(&PathEdit)})
    c->SetEnabled(true);
}

fw::OpenFileRequest TMainForm::LinkDialog() {
  return {"Добавить программу", "Программы (*.exe)|*.exe|Все файлы (*.*)|*.*", "*.exe", "c:\\"};
}

std::string TMainForm::PathNotStorableText(const std::string& path) {
  return "Ошибка! Путь \"" + path + "\" содержит знаки, которых нет в кодировке Windows-1251.";
}

void TMainForm::ObzorBtnClick() {
  fw::Guarded([&] {
    auto chosen = dialogs.OpenFile(LinkDialog());
    // Cancelled: the fields stay as they were.
    if (!chosen) return;
    PathEdit.SetText(*chosen);
    // A shortcut gives its fields; any other file leaves them empty.
    if (HasExtension(*chosen, ".LNK"))
      SLink.SetShortcutFile(*chosen);
    else
      SLink.Clear();
    linkFieldsFor_ = pickedPath_ = *chosen;
    NameEdit.SetFocus();
    const std::string name = base::ExtractFileName(*chosen);
    const bool program = HasExtension(*chosen, ".EXE");
    NameEdit.SetText(program ? name.substr(0, name.size() - 4) : name);
    CmdEdit.SetEnabled(program);
    wndBox.SetEnabled(program);
    PathEdit.SetEnabled(program);
    for (fw::TreeNode* node : LinksTree.Items().Flat()) {
      if (IsLinkNode(*node) && folder.SamePlace(node->Data2, *chosen)) {
        dialogs.Error(AlreadyExists(*chosen), app.Title);
        NameEdit.SetText("");
        PathEdit.SetText("");
        CmdEdit.SetText("");
        break;
      }
    }
  });
}

bool TMainForm::CheckNewLinkName(const std::string& name, const std::string& path,
                                 const fw::TreeNode* renaming) {
  const std::string quoted = "Ошибка! Имя ярлыка \"" + name + "\" ";
  std::string fault;
  const std::string file = folder.Data() + name + ".lnk";
  if (base::TrimBlanks(name).empty()) {
    dialogs.Error(kNothingGiven, app.Title);
    return false;
  }
  if (!base::Utf8ToCp1251(name)) {
    fault = quoted + "содержит знаки, которых нет в кодировке Windows-1251.";
  } else if (!base::Utf8ToCp1251(path)) {
    fault = PathNotStorableText(path);
  } else if (name.back() == '.' || name.back() == ' ') {
    fault = quoted + "не может оканчиваться точкой или пробелом.";
  } else if (name.find_first_of("\\/:*?\"<>|") != std::string::npos || !base::IsPlainFileName(name)) {
    // What is left once the characters are allowed: a control character or a device name.
    bool forbidden = false;
    for (unsigned char c : name) forbidden |= c < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos;
    fault = forbidden ? quoted + "содержит недопустимые знаки (\\ / : * ? \" < > |)."
                      : quoted + "занято системой (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9).";
  } else if (Utf16Length(file) >= kMaxPath) {
    fault = quoted + "слишком длинное: путь к файлу ярлыка превысил бы " + std::to_string(kMaxPath - 1) +
            " знаков.";
  } else {
    // Names are files in Data, which the file system compares without case.
    const std::string wanted = base::UpperCase(name);
    for (fw::TreeNode* node : LinksTree.Items().Flat()) {
      if (node != renaming && IsLinkNode(*node) && base::UpperCase(node->Text) == wanted) {
        fault = "Ошибка! Ярлык с именем \"" + node->Text + "\" уже есть. Выберите другое имя.";
        break;
      }
    }
  }
  if (fault.empty()) return true;
  dialogs.Error(fault, app.Title);
  return false;
}

bool TMainForm::NewBtnClick() {
  bool created = false;
  fw::Guarded([&] {
    const std::string path = PathEdit.Text();
    const std::string name = NameEdit.Text();
    const std::string wanted = base::UpperCase(path);
    if (CmdEdit.Text().empty()) {
      for (fw::TreeNode* node : LinksTree.Items().Flat()) {
        if (IsLinkNode(*node) && folder.SamePlace(node->Data2, path)) {
          dialogs.Error(AlreadyExists(path), app.Title);
          return;
        }
      }
    }
    TrimMenuImages();
    if (name.empty() || path.empty()) {
      dialogs.Error(kNothingGiven, app.Title);
      return;
    }
    if (!CheckNewLinkName(name, path)) return;

    // The fields besides these come from the file Browse chose or the dropped
    // shortcut; a path typed by hand has none.
    if (linkFieldsFor_.empty() || base::UpperCase(linkFieldsFor_) != wanted) SLink.Clear();
    // A link made by Browse or a drop on the program's own drive is kept
    // relative to the program folder when the settings say so. The shortcut
    // holds the full target, and beside it the way there from Data, for
    // other programs that read it after the folder has moved.
    std::string kept = path;
    if (RelativeCheck.Checked() && base::UpperCase(pickedPath_) == wanted)
      kept = base::RelativeToProgram(path, folder.Program());
    const std::string where = folder.Where(kept).value_or(kept);
    SLink.LinkTarget = where;
    SLink.RelativePath.clear();
    if (where != kept) {
      const std::string fromData = base::RelativeToProgram(where, folder.Data());
      if (fromData != where) SLink.RelativePath = fromData.compare(0, 2, ".\\") == 0 ? fromData.substr(2) : fromData;
    }
    SLink.WorkingDirectory = base::ExtractFilePath(where);
    SLink.Parameters = CmdEdit.Text();
    const int window = wndBox.ItemIndex();
    SLink.RunAs = window == 1 ? formats::raMinimized : window == 2 ? formats::raMaximized : formats::raNormal;
    const std::string file = folder.Data() + name + ".lnk";
    backups.BeforeSave();
    if (!SLink.Write(file)) {
      dialogs.Error("Ошибка! Не удалось записать ярлык \"" + file + "\".", app.Title);
      return;
    }
    created = true;
    ShowPage(ItemsPage);
    fw::Guarded([&] {
      SLink.SetShortcutFile(file);
      std::optional<fw::Image> icon = IconFromShortcut ? SLink.SmallIcon() : RegisteredIcon(where);
      // Without an icon of its own the link shows what it will show after the
      // next start, never another link's icon.
      if (!icon) icon = os.ShellSmallIcon(where, false);
      MenuImages.Add(icon ? *icon : fw::Image{});
      AddFirstNode(LinksTree, name, kLinkMarker, kept,
                   ExeKind(where) == formats::kExeDos ? static_cast<int>(kDosProgramImage) : MenuImages.Count() - 1);
    });
    EmptyNewLinkFields();
    linkFieldsFor_.clear();
    pickedPath_.clear();
  });
  return created;
}

void TMainForm::AddSeparator() {
  fw::Guarded([&] {
    AddFirstNode(LinksTree, kSeparatorText, kSeparatorMarker, kSeparatorMarker, kNoImage);
  });
}

void TMainForm::GroupMenuItemClick() {
  // The library asks for the name and answers with WM_COPYDATA.
  fw::Guarded([&] { CallCompanion("AddGroup"); });
}

void TMainForm::AddGroup(const std::string& sent) {
  fw::Guarded([&] {
    // Any program may send this. Control characters belong in no name (a tab
    // splits a menu caption, the rest show as boxes): they go, and a name of
    // nothing else makes no group.
    const std::string name = base::WithoutControls(sent);
    if (base::TrimBlanks(name).empty()) return;
    AddFirstNode(LinksTree, name, kGroupMarker, "", kGroupImage);
  });
}

bool TMainForm::ShellCopyFile(const std::string& from, const std::string& to) {
  bool copied = false;
  fw::Guarded([&] { copied = os.ShellCopyFile(from, to); });
  return copied;
}

void TMainForm::DropOneFile(const std::string& path) {
  const std::string name = base::ExtractFileName(path);
  if (os.FolderExists(path)) {
    ShowPage(FoldersPage);
    AddFolder(path);
    return;
  }
  if (HasExtension(path, ".LNK")) {
    IconFromShortcut = true;
    if (!SLink.SetShortcutFile(path) || SLink.LinkTarget.empty()) {
      dialogs.Error("Ошибка! Файл \"" + path + "\" не является ярлыком или повреждён.", app.Title);
      return;
    }
    linkFieldsFor_ = pickedPath_ = SLink.LinkTarget;
    NameEdit.SetText(name.substr(0, name.size() - 4));
    PathEdit.SetText(SLink.LinkTarget);
    if (!os.FileExists(SLink.LinkTarget)) {
      dialogs.Error("Ошибка! Объект ярлыка \"" + path + "\" не найден: \"" + SLink.LinkTarget + "\".", app.Title);
      return;
    }
    // The dropped file itself replaces the one Create wrote, so the link keeps
    // every field of it.
    if (!base::ExtractFileExt(SLink.LinkTarget).empty() && NewBtnClick())
      ShellCopyFile(path, folder.Data() + name);
    return;
  }
  IconFromShortcut = false;
  linkFieldsFor_.clear();
  pickedPath_ = path;
  const bool program = HasExtension(path, ".EXE");
  NameEdit.SetText(program ? name.substr(0, name.size() - 4) : name);
  PathEdit.SetText(path);
  NewBtnClick();
}

void TMainForm::DropFiles(const std::vector<std::string>& paths) {
  fw::Guarded([&] { TrimMenuImages(); });
  // Each file has its outcome; one that fails does not stop the others.
  for (const std::string& path : paths) fw::Guarded([&] { DropOneFile(path); });
  NameEdit.SetText("");
  PathEdit.SetText("");
}

// A command whose dialog has not come yet stays disabled whatever is selected.
void TMainForm::LinksPopupMenuPopup() {
  const fw::TreeNode* node = LinksTree.Selected();
  PropMenuItem->Enabled = node && IsLinkNode(*node) && PropMenuItem->OnClick;
  RenameItem->Enabled = node && !IsSeparatorNode(*node) && RenameItem->OnClick;
  UpMenuItem->Enabled = node && !IsGroupNode(*node) && UpMenuItem->OnClick;
  DownMenuItem->Enabled = node && !IsGroupNode(*node) && DownMenuItem->OnClick;
}

void TMainForm::LinksTreeChange() {
  const fw::TreeNode* node = LinksTree.Selected();
  LnkProp.SetEnabled(node && IsLinkNode(*node) && LnkProp.OnClick);
}

#pragma once
// The items a tree control shows for a tree of nodes. A sync changes only the
// items whose nodes changed (added, removed, moved, renamed, re-iconed,
// ticked, expanded or collapsed): the others keep their handles, and the
// control its selection and scroll position. Each item carries its node, so
// selection and ticks find their way back.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/tree_view.h"

namespace win32 {

class TreeItems {
 public:
  TreeItems();
  ~TreeItems();
  TreeItems(const TreeItems&) = delete;
  TreeItems& operator=(const TreeItems&) = delete;

  // The control's notifications while it runs are the caller's to ignore.
  void Sync(HWND tree, fw::TreeView& view);

  // What an item shows, as last set here; matched to its node by identity,
  // which no other node ever has.
  struct Shown {
    uint64_t id = 0;
    HTREEITEM item = nullptr;
    std::wstring text;
    int image = 0, selectedImage = 0;
    std::vector<std::unique_ptr<Shown>> children;
  };

 private:
  std::vector<std::unique_ptr<Shown>> top_;
};

}  // namespace win32

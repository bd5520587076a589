#include "framework/win32/common_controls.h"

namespace win32::common_controls {

namespace {

struct Library {
  HMODULE module = nullptr;
  decltype(&ImageList_Create) create = nullptr;
  decltype(&ImageList_Destroy) destroy = nullptr;
  decltype(&ImageList_Add) add = nullptr;
  decltype(&ImageList_GetImageCount) count = nullptr;
  decltype(&ImageList_Remove) remove = nullptr;
  decltype(&ImageList_ReplaceIcon) replaceIcon = nullptr;
  decltype(&ImageList_SetIconSize) setIconSize = nullptr;
  decltype(&InitCommonControlsEx) init = nullptr;

  template <class F>
  void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

// Loaded once and kept for the life of the process, as an import would be.
// By its plain name: the program's manifest then gives the version 6
// library from the system's side-by-side store, which no file planted beside
// the program can stand in for.
const Library& Loaded() {
  static const Library library = [] {
    Library l;
    l.module = LoadLibraryW(L"comctl32.dll");
    if (!l.module) return l;
    l.Find(l.create, "ImageList_Create");
    l.Find(l.destroy, "ImageList_Destroy");
    l.Find(l.add, "ImageList_Add");
    l.Find(l.count, "ImageList_GetImageCount");
    l.Find(l.remove, "ImageList_Remove");
    l.Find(l.replaceIcon, "ImageList_ReplaceIcon");
    l.Find(l.setIconSize, "ImageList_SetIconSize");
    l.Find(l.init, "InitCommonControlsEx");
    if (l.init) {
      INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES |
                                                ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES};
      l.init(&icc);
    }
    return l;
  }();
  return library;
}

}  // namespace

bool Ready() { return Loaded().module != nullptr; }

HIMAGELIST Create(int cx, int cy, UINT flags, int initial, int grow) {
  const Library& l = Loaded();
  return l.create ? l.create(cx, cy, flags, initial, grow) : nullptr;
}

bool Destroy(HIMAGELIST list) {
  if (!list) return false;  // a list there is was made by the loaded library
  const Library& l = Loaded();
  return l.destroy && l.destroy(list);
}

int Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  const Library& l = Loaded();
  return l.add ? l.add(list, image, mask) : -1;
}

int Count(HIMAGELIST list) {
  const Library& l = Loaded();
  return l.count ? l.count(list) : 0;
}

bool RemoveAll(HIMAGELIST list) {
  const Library& l = Loaded();
  return l.remove && l.remove(list, -1);
}

int ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  const Library& l = Loaded();
  return l.replaceIcon ? l.replaceIcon(list, index, icon) : -1;
}

bool SetIconSize(HIMAGELIST list, int cx, int cy) {
  const Library& l = Loaded();
  return l.setIconSize && l.setIconSize(list, cx, cy);
}

}  // namespace win32::common_controls

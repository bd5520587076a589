#pragma once
// What the backend keeps for a form's window and for each of its child
// controls, and the helpers the form's code and the controls' adapters share.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "framework/controls.h"
#include "framework/dpi.h"
#include "framework/form.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/win32/control_adapter.h"
#include "framework/win32/dpi.h"
#include "framework/win32/handles.h"

namespace win32 {

class Win32Application;

// A child control's window, which the form's window destroys, and the
// adapter that speaks for the control.
struct ControlPeer : fw::Peer {
  ControlPeer(HWND window, std::unique_ptr<ControlAdapter> kind) : hwnd(window), adapter(std::move(kind)) {}
  HWND hwnd;
  std::unique_ptr<ControlAdapter> adapter;
};

struct FormPeer : fw::Peer {
  Win32Application* app = nullptr;
  fw::Form* form = nullptr;
  HWND hwnd = nullptr;
  std::map<int, fw::Control*> controlsById;
  std::map<fw::Control*, HWND> windows;
  // Where each control was last placed: a window is moved only when its
  // model moved (moving an open combo box would close its list).
  std::map<fw::Control*, RECT> placed;
  std::map<UINT, fw::MenuItem*> menuItems;
  std::map<std::pair<const fw::ImageList*, int>, Icon> icons;
  uint64_t iconsGeneration = 0;
  // System image lists made from model lists for the tree and list controls,
  // shared by every control showing the same list, with the generation of the
  // model list each was made from.
  struct SharedImages {
    uint64_t generation = 0;
    SystemImageList list;
  };
  std::map<const fw::ImageList*, SharedImages> systemImages;
  SystemImageList checkBoxImages;  // shared by the trees
  Font font, headerFont, linkFont;
  // One tooltip window for the form's hinted controls, owned by the form's
  // window, which destroys it; the hint each control's tool shows.
  HWND tooltip = nullptr;
  // The child that had the keyboard when the window went to the background
  // (a popup menu, a message box), given it back on return.
  HWND lastFocus = nullptr;
  std::map<const fw::Control*, std::wstring> hints;
  Brush tabBodyBrush;
  Icon windowIcon;
  COLORREF tabBodyColor = 0;
  // The DPI of the monitor the window is on: the model's layout is in pixels
  // at 96 DPI, the window's at this one.
  int dpi = fw::kDefaultDpi;
  int Px(int v) const { return fw::ScaleToDpi(v, dpi); }
  // The model's size of the window is its size at 96 DPI, frame included:
  // the client area scales, the frame is the system's at each DPI.
  SIZE WindowSize(const fw::Rect& model) const { return WindowSize(model, Style(), ExStyle()); }
  SIZE WindowSize(const fw::Rect& model, DWORD style, DWORD exStyle) const {
    const bool bar = hwnd ? GetMenu(hwnd) != nullptr : form && form->MainMenu.Count() > 0;
    const SIZE at96 = FrameForDpi(style, exStyle, bar, fw::kDefaultDpi), here = FrameForDpi(style, exStyle, bar, dpi);
    return {Px(model.width - at96.cx) + here.cx, Px(model.height - at96.cy) + here.cy};
  }
  fw::Point ModelSize(int width, int height) const {
    const bool bar = GetMenu(hwnd) != nullptr;
    const SIZE at96 = FrameForDpi(Style(), ExStyle(), bar, fw::kDefaultDpi), here = FrameForDpi(Style(), ExStyle(), bar, dpi);
    return {fw::ScaleFromDpi(width - here.cx, dpi) + at96.cx, fw::ScaleFromDpi(height - here.cy, dpi) + at96.cy};
  }
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
  DWORD ExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)); }
  bool fromWindow = false;  // the model is being updated from the window
  int nextId = 100;
  // The child windows are made when the form is first shown: most users of a
  // tray program never open its options window.
  bool controlsMade = false;
  // The control that holds the form window's mouse capture (a tree dragging
  // a node) and is told of the mouse until it lets go; we don't own it.
  ControlAdapter* mouseOwner = nullptr;
};

// The adapter of a control that has a window; null for the form and panels.
ControlAdapter* AdapterOf(const fw::Control& control);

// The system image list for a control showing images from a model list;
// remade when that list has changed.
HIMAGELIST ImagesFor(FormPeer& peer, const fw::ImageList* images);
// A cached icon of a model list at the form's small-icon size.
HICON IconFor(FormPeer& peer, const fw::ImageList* images, int index);
// Where the mouse was for the message being handled.
POINT MessagePoint();

// form_fonts.cpp: the pages' fonts, and the form laid out again for a
// monitor of another DPI.
void MakeFonts(FormPeer& peer);
void ApplyDpi(FormPeer& peer, int dpi);
// form_hints.cpp: the control's tool in the form's tooltip follows its hint.
void UpdateHint(FormPeer& peer, const fw::Control& control, HWND hwnd);

}  // namespace win32

#pragma once
// The gesture choices of the options window and the file's check-box keys.
#include <array>

#include "formats/gesture_protocol.h"

struct GestureChoice {
  const char* entry;          // text in the gesture box
  const char* value;          // "Menu"/"Run"
  clicktap::Gesture gesture;  // the hook's gesture that opens the menu for it
};

// In the order of the gesture box.
inline constexpr std::array<GestureChoice, 6> kGestureChoices = {{
    {"Средняя кнопка мыши", "Middle", clicktap::Gesture::MidMouse},
    {"CTRL + Левая кнопка мыши", "CtrlLeft", clicktap::Gesture::CtrlMouse},
    {"CTRL + Средняя кнопка мыши", "CtrlMid", clicktap::Gesture::CtrlMMouse},
    {"SHIFT + Левая кнопка мыши", "ShiftLeft", clicktap::Gesture::ShiftMouse},
    {"SHIFT + Средняя кнопка мыши", "ShiftMid", clicktap::Gesture::ShiftMMouse},
    {"Пробел + Левая кнопка мыши", "SpaceLeft", clicktap::Gesture::SpaceMouse},
}};

// The order in which the settings are read and matched: CtrlLeft, Middle,
// ShiftLeft, CtrlMid, ShiftMid, SpaceLeft (indices into kGestureChoices).
inline constexpr std::array<int, 6> kGestureReadOrder = {1, 0, 3, 2, 4, 5};

inline constexpr char kCompanionFileName[] = "stavlo.dll";

#pragma once
// The kinds of links-tree nodes, told apart by Data1 (exact comparison).
#include <string>

#include "framework/tree_view.h"
#include "main/menu/menu_images.h"

inline constexpr char kGroupMarker[] = "Group";
inline constexpr char kSeparatorMarker[] = "TheSeparator";
inline constexpr char kLinkMarker[] = "ProgLink";
inline constexpr char kSeparatorText[] = "Разделитель";

inline bool IsGroupNode(const fw::TreeNode& n) { return n.Data1 == kGroupMarker; }
inline bool IsSeparatorNode(const fw::TreeNode& n) { return n.Data1 == kSeparatorMarker; }
// Any other marker counts as a link.
inline bool IsLinkNode(const fw::TreeNode& n) { return !IsGroupNode(n) && !IsSeparatorNode(n); }

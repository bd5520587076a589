#pragma once
// The kinds of links-tree nodes, told apart by Data1 (exact comparison).
#include <string>

#include "framework/tree_view.h"

inline constexpr char kGroupMarker[] = "Group";
inline constexpr char kSeparatorMarker[] = "TheSeparator";
inline constexpr char kLinkMarker[] = "ProgLink";
inline constexpr char kSeparatorText[] = "Разделитель";

// The built-in images of the links tree's nodes.
inline constexpr int kGroupImage = 1;
inline constexpr int kDosProgramImage = 18;
inline constexpr int kBuiltinImageCount = 24;

inline bool IsGroupNode(const fw::TreeNode& n) { return n.Data1 == kGroupMarker; }
inline bool IsSeparatorNode(const fw::TreeNode& n) { return n.Data1 == kSeparatorMarker; }
// Any other marker counts as a link.
inline bool IsLinkNode(const fw::TreeNode& n) { return !IsGroupNode(n) && !IsSeparatorNode(n); }

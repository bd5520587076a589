#pragma once
// Icons passed between the program and its icon helper process: the bytes of
// one answer. What comes over the pipe is checked before it becomes an image.
#include <optional>
#include <string>

#include "framework/image_list.h"

namespace fw {

// Larger renditions than this are never made (a 4x screen's small icon is 64).
inline constexpr int kMaxWireRenditionSize = 256;
inline constexpr int kMaxWireRenditions = 8;

std::string EncodeIconAnswer(const std::optional<Image>& icon);

struct DecodedIconAnswer {
  bool valid = false;           // the bytes were a whole, well-formed answer
  std::optional<Image> icon;    // the shell's icon; none when it had none
};
DecodedIconAnswer DecodeIconAnswer(const std::string& bytes);

}  // namespace fw

// Images from their files, in the platform's resource forms: a .bmp becomes a packed DIB
// (the file without its 14-byte BITMAPFILEHEADER); an .ico becomes one RT_ICON per image
// and an RT_GROUP_ICON directory (GRPICONDIRENTRY) naming them by id.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "source_reader.h"

namespace zkrc {

inline constexpr std::uint16_t kResourceTypeBitmap = 2;     // RT_BITMAP
inline constexpr std::uint16_t kResourceTypeIcon = 3;       // RT_ICON
inline constexpr std::uint16_t kResourceTypeGroupIcon = 14; // RT_GROUP_ICON

// A CompileError at `where` when `contents` is not a bitmap file.
std::vector<std::uint8_t> PackedDibFromBmp(std::string_view contents, const Location& where);

struct IconSet {
  std::vector<std::vector<std::uint8_t>> images;
  std::vector<std::uint8_t> group;  // names image i by firstId + i
};

// A CompileError at `where` when `contents` is not an icon file.
IconSet IconsFromIco(std::string_view contents, std::uint16_t firstId, const Location& where);

}  // namespace zkrc

/*
 * Sets up a PixelConverter's mapping once, at construction. An indexed source gets a table with
 * one entry per possible index, taken from the caller's translation or from its palette matched to
 * the destination; a direct source is marked identity when both layouts agree. Direct then
 * converts each value through its colour, and for an indexed destination keeps the last answer for
 * each of 256 hash slots.
 */
#include "raster/convert.h"

#include <algorithm>

namespace zk::raster {
namespace {

bool SameMasks(const ChannelMasks& a, const ChannelMasks& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Two direct formats store the same values when their layouts agree; an unset mask
// stands for the format's default.
bool SameDirectLayout(const PixelView& a, const PixelView& b) {
  if (a.bitsPerPixel != b.bitsPerPixel) return false;
  // At 24 bits no masks are compared.
  if (a.bitsPerPixel == 24) return true;
  // Unset masks count as 555 at 16 bits and as 32-bit BGR otherwise.
  const ChannelMasks defaults = a.bitsPerPixel == 16 ? kMasks555 : kMasksBgr32;
  const auto effective = [&](const ChannelMasks& m) {
    return SameMasks(m, ChannelMasks{}) ? defaults : m;
  };
  return SameMasks(effective(a.masks), effective(b.masks));
}

}  // namespace

PixelConverter::PixelConverter(const PixelView& source, const PixelView& dest,
                               std::span<const DeviceValue> translation)
    : source_(source), dest_(dest) {
  if (!source.Indexed()) {
    identity_ = SameDirectLayout(source, dest);
    return;
  }
  // One entry per possible index: 4 bits per pixel gives 16. Indices past the palette, or past the
  // translation, stay 0.
  const size_t entries = size_t{1} << source.bitsPerPixel;
  table_.resize(entries, 0);
  // The same format and palette: every index stays, whatever the palette holds.
  if (translation.empty() && source.bitsPerPixel == dest.bitsPerPixel &&
      std::equal(source.palette.begin(), source.palette.end(), dest.palette.begin(), dest.palette.end())) {
    for (size_t i = 0; i < entries; ++i) table_[i] = static_cast<DeviceValue>(i);
    identity_ = true;
    return;
  }
  for (size_t i = 0; i < entries; ++i) {
    if (!translation.empty()) {
      table_[i] = i < translation.size() ? translation[i] : 0;
    } else if (i < source.palette.size()) {
      table_[i] = DeviceFromColor(dest, source.palette[i]);
    }
  }
  identity_ = source.bitsPerPixel == dest.bitsPerPixel;
  // A table that happens to map every index to itself also counts as identity, so rows can be
  // copied as bytes.
  for (size_t i = 0; i < entries && identity_; ++i) identity_ = table_[i] == i;
}

DeviceValue PixelConverter::Direct(DeviceValue value) {
  if (identity_) return value;
  const Color color = ColorFromDevice(source_, value);
  if (!dest_.Indexed()) return DeviceFromColor(dest_, color);
  // The slot folds the colour's three low bytes together: 0x123456 gives 0x56 ^ 0x34 ^ 0x12 =
  // 0x70. A different colour in the slot is replaced.
  CacheEntry& entry = cache_[(color ^ (color >> 8) ^ (color >> 16)) & 0xFF];
  if (!entry.used || entry.key != color) entry = {color, DeviceFromColor(dest_, color), true};
  return entry.value;
}

}  // namespace zk::raster

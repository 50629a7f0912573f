// Palettes: EngCreatePalette records a palette by handle; Palette converts between pixel
// values and RGB colours for colour translation.
#include <map>
#include <mutex>

#include "base/guard.h"
#include "zk/engine.h"

namespace zk::engine {

namespace {

// Handles are keys into this map; lock covers the map and next in every create, delete and lookup,
// and next grows by 4 with each palette created.
struct PaletteTable {
  std::mutex lock;
  std::map<ULONG_PTR, Palette> palettes;
  ULONG_PTR next = 0x30000;
};

PaletteTable& Table() {
  static PaletteTable table;
  return table;
}

// The largest indexed palette accepted: every index of a 16-bit pixel.
constexpr ULONG kMaxEntries = 65536;

// Position of the lowest set bit, 32 for an empty mask: 0xF800 gives 11.
int LowestBit(FLONG mask) {
  int shift = 0;
  while (shift < 32 && (mask & (1UL << shift)) == 0) ++shift;
  return shift;
}

// Clears the lowest set bit on each pass: 0xF800 gives 5.
int BitCount(FLONG mask) {
  int count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

// One 8-bit channel into a bit field, and back (a narrow field spreads over 0-255).
ULONG PackChannel(ULONG value, FLONG mask) {
  // A narrow field keeps the channel's top bits: value 200 into the 5-bit field 0xF800 is 200 >> 3
  // = 25, shifted to 0xC800. A wider field shifts left instead.
  const int width = BitCount(mask);
  if (width == 0) return 0;
  const ULONG scaled = width >= 8 ? value << (width - 8) : value >> (8 - width);
  return (scaled << LowestBit(mask)) & mask;
}

ULONG UnpackChannel(ULONG pixel, FLONG mask) {
  // A narrow field scales with rounding so that its largest value becomes 255: 25 in a 5-bit field
  // is (25 * 255 + 15) / 31 = 206. A wider field keeps its top 8 bits.
  const int width = BitCount(mask);
  if (width == 0) return 0;
  const ULONG value = (pixel & mask) >> LowestBit(mask);
  if (width >= 8) return value >> (width - 8);
  const ULONG largest = (1UL << width) - 1;
  return (value * 255 + largest / 2) / largest;
}

// Red in the low byte, blue in bits 16 to 23.
ULONG Rgb(ULONG red, ULONG green, ULONG blue) { return red | (green << 8) | (blue << 16); }

}  // namespace

ULONG Palette::ToRgb(ULONG pixel) const {
  // An index past the entries reads as black, an entry's top byte is dropped, and modes without a
  // case, such as PAL_CMYK, return the pixel unchanged.
  switch (mode) {
    case PAL_INDEXED: return pixel < entries.size() ? entries[pixel] & 0xFFFFFF : 0;
    case PAL_BITFIELDS: return Rgb(UnpackChannel(pixel, red), UnpackChannel(pixel, green), UnpackChannel(pixel, blue));
    case PAL_RGB: return pixel & 0xFFFFFF;
    case PAL_BGR: return Rgb((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    default: return pixel;
  }
}

ULONG Palette::FromRgb(ULONG rgb) const {
  const ULONG r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  switch (mode) {
    case PAL_INDEXED: {
      // The nearest entry; the first of equals wins.
      ULONG best = 0;
      ULONG bestDistance = 0xFFFFFFFF;
      for (ULONG i = 0; i < entries.size(); ++i) {
        const auto delta = [](ULONG a, ULONG c) { return a > c ? a - c : c - a; };
        const ULONG e = entries[i];
        const ULONG dr = delta(e & 0xFF, r), dg = delta((e >> 8) & 0xFF, g), db = delta((e >> 16) & 0xFF, b);
        // The squared distance is at most 3 * 255 * 255 = 195075, so it fits a ULONG; an exact
        // match scores 0.
        const ULONG distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
          best = i;
          bestDistance = distance;
        }
      }
      return best;
    }
    case PAL_BITFIELDS: return PackChannel(r, red) | PackChannel(g, green) | PackChannel(b, blue);
    case PAL_RGB: return rgb & 0xFFFFFF;
    case PAL_BGR: return (r << 16) | (g << 8) | b;
    default: return rgb;
  }
}

// Looked up under the table lock; an unknown handle sets ERROR_INVALID_HANDLE and returns false.
bool PaletteOf(HPALETTE palette, Palette& out) {
  return zk::Guard(false, [&] {
    PaletteTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto found = table.palettes.find(reinterpret_cast<ULONG_PTR>(palette));
    if (found == table.palettes.end()) return zk::Fail(ERROR_INVALID_HANDLE, false);
    out = found->second;
    return true;
  });
}

}  // namespace zk::engine

// EngCreatePalette
ENGAPI HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                          FLONG flGreen, FLONG flBlue) {
  return zk::Guard(HPALETTE{}, [&] {
    zk::engine::Palette palette;
    palette.mode = iMode;
    switch (iMode) {
      case PAL_INDEXED:
        // Zero colours or more than kMaxEntries are rejected; when pulColors is given, the
        // caller's cColors values replace the black entries.
        if (cColors == 0 || cColors > zk::engine::kMaxEntries) return zk::Fail(ERROR_INVALID_PARAMETER, HPALETTE{});
        palette.entries.assign(cColors, 0);  // no colours given: black entries
        if (pulColors != nullptr) palette.entries.assign(pulColors, pulColors + cColors);
        break;
      case PAL_BITFIELDS:
        // Each channel needs a nonzero mask.
        if (flRed == 0 || flGreen == 0 || flBlue == 0) return zk::Fail(ERROR_INVALID_PARAMETER, HPALETTE{});
        palette.red = flRed;
        palette.green = flGreen;
        palette.blue = flBlue;
        break;
      case PAL_RGB:
      case PAL_BGR:
      // Accepted without data; ToRgb and FromRgb pass CMYK values through unchanged.
      case PAL_CMYK:
        break;
      default:
        return zk::Fail(ERROR_INVALID_PARAMETER, HPALETTE{});
    }
    auto& table = zk::engine::Table();
    std::lock_guard guard(table.lock);
    // Taken under the lock, so two creates cannot get the same handle.
    const ULONG_PTR value = table.next;
    table.next += 4;
    table.palettes.emplace(value, std::move(palette));
    return reinterpret_cast<HPALETTE>(value);
  });
}

// EngDeletePalette
ENGAPI BOOL APIENTRY EngDeletePalette(HPALETTE hpal) {
  return zk::Guard(FALSE, [&] {
    auto& table = zk::engine::Table();
    std::lock_guard guard(table.lock);
    // erase counts the entries removed; zero means the handle is unknown.
    if (table.palettes.erase(reinterpret_cast<ULONG_PTR>(hpal)) == 0) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    return TRUE;
  });
}

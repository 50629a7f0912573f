#include "fonts.h"

#include <deque>

namespace zk::user {
namespace {

std::deque<FontInfo>& Fonts() {
  static std::deque<FontInfo> fonts{FontInfo{u"MS Shell Dlg", 8, 400, false}};
  return fonts;
}

// Handles are 1-based indices, tagged so that they do not look like small integers.
constexpr ULONG_PTR kFontTag = 0xF0000000;

}  // namespace

HFONT MakeFont(const FontInfo& info) {
  auto& fonts = Fonts();
  for (size_t i = 0; i < fonts.size(); ++i) {
    const FontInfo& f = fonts[i];
    if (f.face == info.face && f.pointSize == info.pointSize && f.weight == info.weight && f.italic == info.italic)
      return reinterpret_cast<HFONT>(kFontTag + i + 1);
  }
  fonts.push_back(info);
  return reinterpret_cast<HFONT>(kFontTag + fonts.size());
}

FontInfo FontOf(HFONT font) {
  const auto value = reinterpret_cast<ULONG_PTR>(font);
  const auto& fonts = Fonts();
  if (value > kFontTag && value - kFontTag <= fonts.size()) return fonts[value - kFontTag - 1];
  return fonts.front();
}

HFONT DefaultFont() { return reinterpret_cast<HFONT>(kFontTag + 1); }

// The platform's dialog font at 8 points measures 6 by 13 pixels at 96 dpi; other sizes
// scale with the point size.
SIZE DialogBaseUnits(HFONT font) {
  const int points = FontOf(font).pointSize > 0 ? FontOf(font).pointSize : 8;
  return {(points * 6 + 4) / 8, (points * 13 + 4) / 8};
}

}  // namespace zk::user

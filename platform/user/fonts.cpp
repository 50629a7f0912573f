#include "fonts.h"

#include <map>
#include <tuple>

#include "wingdi.h"
#include "errhandlingapi.h"

namespace zk::user {
namespace {

const FontInfo kDefaultFont{u"MS Shell Dlg", 8, 400, false};

// Pixels per inch of the screen the stand-in models.
constexpr int kScreenDpi = 96;

// One GDI font per description, kept for the life of the process.
std::map<std::tuple<std::u16string, int, int, bool>, HFONT>& Fonts() {
  static std::map<std::tuple<std::u16string, int, int, bool>, HFONT> fonts;
  return fonts;
}

}  // namespace

HFONT MakeFont(const FontInfo& info) {
  HFONT& font = Fonts()[{info.face, info.pointSize, info.weight, info.italic}];
  if (!font) {
    LOGFONTW description{};
    description.lfHeight = -(info.pointSize * kScreenDpi + 36) / 72;
    description.lfWeight = info.weight;
    description.lfItalic = info.italic ? 1 : 0;
    description.lfCharSet = DEFAULT_CHARSET;
    info.face.copy(description.lfFaceName, LF_FACESIZE - 1);
    font = CreateFontIndirectW(&description);
  }
  return font;
}

FontInfo FontOf(HFONT font) {
  // Asking GDI about a handle that is no font must not change the caller's last error.
  const DWORD error = GetLastError();
  LOGFONTW description{};
  const bool known = font && GetObjectType(font) == OBJ_FONT && GetObjectW(font, sizeof(description), &description) > 0;
  SetLastError(error);
  if (!known) return kDefaultFont;
  FontInfo info;
  info.face = description.lfFaceName;
  const LONG height = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
  info.pointSize = height > 0 ? static_cast<int>((height * 72 + kScreenDpi / 2) / kScreenDpi) : kDefaultFont.pointSize;
  info.weight = description.lfWeight > 0 ? static_cast<int>(description.lfWeight) : 400;
  info.italic = description.lfItalic != 0;
  return info;
}

HFONT DefaultFont() { return MakeFont(kDefaultFont); }

// The platform's dialog font at 8 points measures 6 by 13 pixels at 96 dpi; other sizes
// scale with the point size.
SIZE DialogBaseUnits(HFONT font) {
  const int points = FontOf(font).pointSize > 0 ? FontOf(font).pointSize : 8;
  return {(points * 6 + 4) / 8, (points * 13 + 4) / 8};
}

}  // namespace zk::user

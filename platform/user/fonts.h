// The GDI fonts the window system makes for dialogs (from a template's FONT) and the default
// GUI font. A handle stays valid for the life of the process, as fonts the platform makes
// for dialogs do until the dialog goes; they are few and small.
#pragma once

#include <string>

#include "windef.h"

namespace zk::user {

struct FontInfo {
  std::u16string face;
  int pointSize = 8;
  int weight = 400;
  bool italic = false;
};

HFONT MakeFont(const FontInfo& info);
// The font of a handle, or the default one (MS Shell Dlg, 8 points) for an unknown handle.
FontInfo FontOf(HFONT font);
HFONT DefaultFont();

// Dialog base units of a font: the average character width and the line height, pixels.
SIZE DialogBaseUnits(HFONT font);

}  // namespace zk::user

// Reading an engine font object.
#include "text/realized_font.h"

#include "core/pdev.h"
#include "text/font_metrics.h"

LONG DeviceFontEntry(const PDEV& pdev, const FONTOBJ* font) {
  if (!font || !(font->flFontType & FO_TYPE_DEVICE)) return -1;
  // Engine face numbers are 1-based. Face 0, or a face above EngineFontCount, gives -1.
  return font->iFace >= 1 && font->iFace <= EngineFontCount(pdev) ? static_cast<LONG>(font->iFace - 1) : -1;
}

REALIZEDFONT RealizeFontObject(PDEV& pdev, FONTOBJ* font) {
  REALIZEDFONT realized{font, nullptr, nullptr};
  if (!font) return realized;
  const LONG entry = DeviceFontEntry(pdev, font);
  // Device fonts use the PDEV's own queried metrics; other fonts use the engine's.
  realized.ifi = entry >= 0 ? QueriedMetrics(pdev, static_cast<DWORD>(entry)) : FONTOBJ_pifi(font);
  realized.xform = FONTOBJ_pxoGetXform(font);
  return realized;
}

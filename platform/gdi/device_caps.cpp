// GetDeviceCaps: what the PDEV reported in its GDIINFO and DEVINFO, plus what GDI adds
// for every raster printer.
//
// Rules kept here, as on the platform:
//   NUMCOLORS is the device's colour count up to 8 bits per pixel and -1 above;
//   RASTERCAPS is the driver's flRaster with the transfers GDI always offers;
//   the clip is a region of rectangles (CLIPCAPS CP_RECTANGLE);
//   an index the table does not list answers 0.
#include <array>

#include "base/guard.h"
#include "gdi/device_context.h"

using namespace zk::gdi;

namespace {

constexpr int kRasterCapsOfGdi =
    RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB;

struct CapRow {
  int index;
  int (*value)(const GDIINFO& caps, const DEVINFO& info);
};

int Signed(ULONG value) { return static_cast<int>(value); }

constexpr std::array<CapRow, 25> kCaps = {{
    {DRIVERVERSION, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulVersion); }},
    {TECHNOLOGY, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulTechnology); }},
    {HORZSIZE, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulHorzSize); }},
    {VERTSIZE, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulVertSize); }},
    {HORZRES, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulHorzRes); }},
    {VERTRES, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulVertRes); }},
    {BITSPIXEL, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.cBitsPixel); }},
    {PLANES, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.cPlanes); }},
    {NUMFONTS, [](const GDIINFO&, const DEVINFO& i) { return Signed(i.cFonts); }},
    {NUMCOLORS,
     [](const GDIINFO& c, const DEVINFO&) { return c.cBitsPixel * c.cPlanes <= 8 ? Signed(c.ulNumColors) : -1; }},
    {TEXTCAPS, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.flTextCaps); }},
    {CLIPCAPS, [](const GDIINFO&, const DEVINFO&) { return CP_RECTANGLE; }},
    {RASTERCAPS, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.flRaster) | kRasterCapsOfGdi; }},
    {ASPECTX, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulAspectX); }},
    {ASPECTY, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulAspectY); }},
    {ASPECTXY, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulAspectXY); }},
    {LOGPIXELSX, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulLogPixelsX); }},
    {LOGPIXELSY, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulLogPixelsY); }},
    {PHYSICALWIDTH, [](const GDIINFO& c, const DEVINFO&) { return static_cast<int>(c.szlPhysSize.cx); }},
    {PHYSICALHEIGHT, [](const GDIINFO& c, const DEVINFO&) { return static_cast<int>(c.szlPhysSize.cy); }},
    {PHYSICALOFFSETX, [](const GDIINFO& c, const DEVINFO&) { return static_cast<int>(c.ptlPhysOffset.x); }},
    {PHYSICALOFFSETY, [](const GDIINFO& c, const DEVINFO&) { return static_cast<int>(c.ptlPhysOffset.y); }},
    {VREFRESH, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulVRefresh); }},
    {BLTALIGNMENT, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.ulBltAlignment); }},
    {SHADEBLENDCAPS, [](const GDIINFO& c, const DEVINFO&) { return Signed(c.flShadeBlend); }},
}};

}  // namespace

// GetDeviceCaps
int WINAPI GetDeviceCaps(HDC hdc, int index) {
  return zk::Guard(0, [&] {
    const auto context = FindContext(hdc);
    if (!context) return 0;
    for (const CapRow& row : kCaps) {
      if (row.index == index) return row.value(context->Caps(), context->Info());
    }
    return 0;
  });
}

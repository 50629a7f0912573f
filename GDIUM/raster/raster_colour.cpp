// The raster pipeline's colour path over the colour library.
//
// The library is loaded by its full path in the directory of this rendering library (the
// driver directory), and nowhere else: a plain-name load would search folders outside
// the driver's files, where any program could have left a library of that name.
#include "raster/raster_colour.h"

#include "core/pdev.h"
#include "data_files.h"
#include "strsafe.h"

namespace {

// The parameter block the colour library is set up with; the page width goes in at
// kDitherParamPageWidth.
constexpr DITHERPARAMS kDitherParameters = {{3, 1, 1, 1, 300, 300, 1, 2, 0, 2, 0, 0, 0, 3}};

// MakeDDBitmap's fixed arguments for one 24-bit row.
constexpr LONG kBandBitsPerPixel = 24;
constexpr LONG kRowsPerCall = 1;

// The pixels of a band row: the band bitmap's width once there is one, else the page's.
LONG BandRowWidth(const PDEV& pdev) {
  const LONG band = pdev.document.bands.bitmap.cx;
  return band > 0 ? band : pdev.geometry.logicalPage.cx;
}

HMODULE LoadColourLibrary() {
  WCHAR path[MAX_PATH];
  if (GetOwnModuleDirectory(path, MAX_PATH) == 0 || FAILED(StringCchCatW(path, MAX_PATH, COLOUR_LIBRARY_NAME)))
    return nullptr;
  return LoadLibraryW(path);
}

template <typename Entry>
bool Resolve(HMODULE library, LPCSTR name, Entry& entry) {
  // Through the generic function type, which any function pointer converts to and from.
  entry = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
  return entry != nullptr;
}

bool ResolveExports(RASTERCOLOUR& colour) {
  return Resolve(colour.library, COLOURLIB_INITDITHERMODE, colour.initDitherMode) &&
         Resolve(colour.library, COLOURLIB_MAKEDITHERPATTERNTABLE, colour.makeDitherPatternTable) &&
         Resolve(colour.library, COLOURLIB_MAKEDDBITMAP, colour.makeDDBitmap) &&
         Resolve(colour.library, COLOURLIB_EXTRACTBLACKPLANE, colour.extractBlackPlane);
}

bool PrepareWorkArea(RASTERCOLOUR& colour) {
  DITHERPARAMS parameters = kDitherParameters;
  parameters.value[kDitherParamPageWidth] = static_cast<WORD>(colour.width);
  const DWORD size = colour.initDitherMode(nullptr, &parameters);
  if (size == 0) return false;
  colour.workArea = GlobalAlloc(GPTR, size);
  return colour.workArea && colour.initDitherMode(colour.workArea, &parameters) != 0;
}

}  // namespace

BOOL InitRasterColour(PDEV& pdev) {
  ReleaseRasterColour(pdev);
  RASTERCOLOUR& colour = pdev.rasterColour;
  colour.width = BandRowWidth(pdev);
  if (colour.width <= 0 || colour.width > 0xFFFF) return FALSE;
  colour.library = LoadColourLibrary();
  if (colour.library && ResolveExports(colour) && PrepareWorkArea(colour)) return TRUE;
  ReleaseRasterColour(pdev);
  return FALSE;
}

DWORD RasterPlaneBytes(const PDEV& pdev) { return static_cast<DWORD>(pdev.rasterColour.width) / 8; }

BOOL ConvertBandRow(PDEV& pdev, const BYTE* row24, BYTE* planes[3]) {
  RASTERCOLOUR& colour = pdev.rasterColour;
  if (!colour.workArea || !row24 || !planes) return FALSE;
  // Whole bytes only: the library writes (pixels + 7) / 8 bytes per plane.
  const LONG pixels = static_cast<LONG>(RasterPlaneBytes(pdev) * 8);
  colour.makeDDBitmap(planes[2], planes[1], planes[0], nullptr, 0, 0, row24, nullptr, pixels, kBandBitsPerPixel,
                      kRowsPerCall, 0, colour.workArea);
  return TRUE;
}

void ReleaseRasterColour(PDEV& pdev) {
  RASTERCOLOUR& colour = pdev.rasterColour;
  if (colour.workArea) GlobalFree(colour.workArea);
  if (colour.library) FreeLibrary(colour.library);
  colour = RASTERCOLOUR{};
}

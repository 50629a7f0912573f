// The exports of the colour library, as GDIUM/raster/colour_library.h describes them. Every
// argument comes from another module: each is checked before it is used, and nothing
// here throws.
#include <cstring>
#include <span>
#include <type_traits>

#include "ordered_dither.h"
#include "raster/colour_library.h"

using qorcolor::CheckedWorkArea;
using qorcolor::WorkArea;

namespace {

constexpr WORD kPlanesWanted = 3;

// The widest row the parameters ask for; 0 when they are not ones this library serves.
DWORD RowWidth(const DITHERPARAMS* parameters) {
  if (!parameters || parameters->value[kDitherParamPlanes] != kPlanesWanted) return 0;
  return parameters->value[kDitherParamPageWidth];
}

// Bytes per pixel of the rows MakeDDBitmap converts; 0 for other depths.
std::size_t PixelSize(LONG bitsPerPixel) {
  switch (bitsPerPixel) {
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

}  // namespace

// InitDitherMode
ZK_EXPORT DWORD WINAPI InitDitherMode(LPVOID workArea, const DITHERPARAMS* parameters) {
  const DWORD width = RowWidth(parameters);
  if (width == 0) return 0;
  if (workArea) qorcolor::InitWorkArea(*static_cast<WorkArea*>(workArea), width);
  return sizeof(WorkArea);
}

// MakeDitherPatternTable
ZK_EXPORT DWORD WINAPI MakeDitherPatternTable(LPCVOID workArea, BYTE* table, DWORD tableSize) {
  const WorkArea* work = CheckedWorkArea(const_cast<LPVOID>(workArea));
  if (!work) return 0;
  if (table && tableSize >= qorcolor::kMatrixCells) std::memcpy(table, work->thresholds, qorcolor::kMatrixCells);
  return qorcolor::kMatrixCells;
}

// MakeDDBitmap
ZK_EXPORT LONG WINAPI MakeDDBitmap(BYTE* yellow, BYTE* magenta, BYTE* cyan, BYTE* black, LONG, LONG,
                                   const BYTE* pixels, const RGBQUAD*, LONG width, LONG bitsPerPixel, LONG rows,
                                   LONG flags, LPVOID workArea) {
  WorkArea* work = CheckedWorkArea(workArea);
  const std::size_t pixelSize = PixelSize(bitsPerPixel);
  if (!work || !yellow || !magenta || !cyan || !pixels || pixelSize == 0 || rows != 1 || flags != 0 || width <= 0 ||
      static_cast<DWORD>(width) > work->width)
    return 0;
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  qorcolor::DitherRow(*work, pixels, pixelSize, static_cast<std::size_t>(width), {cyan, bytes}, {magenta, bytes},
                      {yellow, bytes});
  if (black)
    for (std::size_t i = 0; i < bytes; ++i) black[i] = cyan[i] & magenta[i] & yellow[i];
  return 1;
}

// ExtractBlackPlane
ZK_EXPORT BOOL WINAPI ExtractBlackPlane(BYTE* cyan, BYTE* magenta, BYTE* yellow, BYTE* black, DWORD bytes) {
  if (!cyan || !magenta || !yellow || !black) return FALSE;
  for (DWORD i = 0; i < bytes; ++i) {
    black[i] = cyan[i] & magenta[i] & yellow[i];
    cyan[i] &= static_cast<BYTE>(~black[i]);
    magenta[i] &= static_cast<BYTE>(~black[i]);
    yellow[i] &= static_cast<BYTE>(~black[i]);
  }
  return TRUE;
}

// The exports keep the contract's signatures.
static_assert(std::is_same_v<decltype(&InitDitherMode), PFN_InitDitherMode>);
static_assert(std::is_same_v<decltype(&MakeDitherPatternTable), PFN_MakeDitherPatternTable>);
static_assert(std::is_same_v<decltype(&MakeDDBitmap), PFN_MakeDDBitmap>);
static_assert(std::is_same_v<decltype(&ExtractBlackPlane), PFN_ExtractBlackPlane>);

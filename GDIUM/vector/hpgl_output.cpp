/*
 * Formats HP-GL/2 instructions into a stack buffer and writes them after switching the output into
 * HP-GL/2 mode. Cached setters compare against pdev.hpgl, whose `known` bits say which values are
 * valid. They store the new value and set its bit only after a successful write, so a failed write
 * leaves the cache as it was. InitHpgl clears every bit after IN. MoveTo and WriteEncodedPoint
 * keep the current point in device coordinates, and relative moves are computed from it.
 * SetInputWindow and ClearInputWindow pair through the inputWindow flag.
 */
#include "vector/hpgl_output.h"

#include "core/pdev.h"
#include "raster/colour_substitution.h"
#include "vector/plot_coordinates.h"

namespace {

// Longest instruction the driver formats: IW with four numbers, LT with a fraction.
constexpr size_t kInstructionBuffer = 128;

constexpr char kPageDefaults[] = "INPC0,255,255,255PC1,0,0,0SP1PP1SB1LO21WU0PW0.05TR0";

constexpr LONG kTextMerge = 0xA8;
// For example, rop3 0xCC ANDed with this mask becomes 0x88.
constexpr LONG kRedOnBlackMask = 0xAA;

}  // namespace

// A formatting failure returns FALSE before the mode is switched or anything is written.
BOOL WriteHpgl(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args) {
  char text[kInstructionBuffer];
  const int length = FormatCommand(text, format, args);
  if (length < 0) return FALSE;
  return SetHpglMode(pdev, TRUE) && WriteOutput(pdev, text, static_cast<size_t>(length));
}

BOOL InitHpgl(PDEV& pdev) {
  if (!WriteHpgl(pdev, kPageDefaults)) return FALSE;
  // IN put the printer back to its defaults: nothing cached holds any more.
  pdev.hpgl.known = 0;
  pdev.hpgl.inputWindow = FALSE;
  // Every cache is unknown at this point, so "LT;" is always sent here, and that line type becomes
  // known.
  return SetLineType(pdev, 0, 0, 0) && SetHpglMode(pdev, FALSE);
}

BOOL SetInputPoints(PDEV& pdev, LONG x1, LONG y1, LONG x2, LONG y2) {
  return WriteHpgl(pdev, "IP%d,%d,%d,%d;", {x1, y1, x2, y2});
}

BOOL SetScale(PDEV& pdev, LONG x, LONG y) {
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCacheScale) && state.scaleX == x && state.scaleY == y) return TRUE;
  if (!WriteHpgl(pdev, "SC0,%d,0,%d;", {x, y})) return FALSE;
  state.scaleX = x;
  state.scaleY = y;
  state.known |= kCacheScale;
  return TRUE;
}

BOOL SetRotation(PDEV& pdev, LONG degrees) {
  HPGLSTATE& state = pdev.hpgl;
  // The angle is normalised before caching, so -90 and 270 match: (-90 % 360 + 360) % 360 = 270,
  // and 450 gives 90.
  const LONG angle = (degrees % 360 + 360) % 360;
  if (HpglCacheKnown(state, kCacheRotation) && state.rotation == angle) return TRUE;
  if (!WriteHpgl(pdev, "RO%d", {angle})) return FALSE;
  state.rotation = angle;
  state.known |= kCacheRotation;
  return TRUE;
}

BOOL SetMergeControl(PDEV& pdev, LONG rop3) {
  LONG merge = rop3;
  if (pdev.flags & (kDocDeviceTextOff | kDocTextAsGraphics))
    merge = (pdev.flags & kDocDecorationMerge) ? kDecorationMerge : kTextMerge;
  if (IsColourMode(pdev.devmode) && pdev.devmode.RedOnBlackStupDlg == 1) merge &= kRedOnBlackMask;
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCacheMerge) && state.merge == merge) return TRUE;
  if (!WriteHpgl(pdev, "MC1,%d", {merge})) return FALSE;
  state.merge = merge;
  state.known |= kCacheMerge;
  return TRUE;
}

BOOL MoveTo(PDEV& pdev, POINTL point) {
  const POINTL plot = PlotPoint(pdev, point);
  if (!WriteHpgl(pdev, "PU%d,%d", {plot.x, plot.y})) return FALSE;
  // The device point is stored, not the plotter point.
  pdev.hpgl.current = point;
  return TRUE;
}

size_t EncodePolylineNumber(LONG number, std::span<BYTE> out) {
  constexpr ULONGLONG kBase = 64;
  constexpr BYTE kDigit = 63;      // a byte with more to follow
  constexpr BYTE kLastDigit = 191; // the last byte of a number
  // The magnitude is taken in unsigned 64 bits, so the most negative LONG does not overflow. Its m
  // is about 2^32, which needs six base-64 bytes.
  const ULONGLONG magnitude = number < 0 ? 0 - static_cast<ULONGLONG>(static_cast<LONGLONG>(number))
                                         : static_cast<ULONGLONG>(number);
  ULONGLONG m = magnitude * 2 + (number < 0 ? 1 : 0);
  size_t used = 0;
  // For example, 100 gives m = 200, then the byte 8 + 63 = 71 with m = 3, then 3 + 191 = 194. -3
  // gives m = 7 and the single byte 198.
  for (; m >= kBase; m /= kBase) {
    // Bytes already written stay in `out` when 0 is returned.
    if (used == out.size()) return 0;
    out[used++] = static_cast<BYTE>(m % kBase + kDigit);
  }
  if (used == out.size()) return 0;
  out[used++] = static_cast<BYTE>(m + kLastDigit);
  return used;
}

BOOL WriteEncodedPoint(PDEV& pdev, POINTL point) {
  // Both ends are converted to plotter points before the difference is taken, so the delta is in
  // plotter units.
  const POINTL from = PlotPoint(pdev, pdev.hpgl.current);
  const POINTL to = PlotPoint(pdev, point);
  BYTE bytes[2 * kMaxEncodedNumber];
  const size_t first = EncodePolylineNumber(to.x - from.x, bytes);
  // Twelve bytes hold two numbers of at most six bytes each, so neither call returns 0.
  const size_t second = EncodePolylineNumber(to.y - from.y, std::span<BYTE>(bytes).subspan(first));
  if (!SetHpglMode(pdev, TRUE) || !WriteOutput(pdev, bytes, first + second)) return FALSE;
  pdev.hpgl.current = point;
  return TRUE;
}

BOOL SetLineType(PDEV& pdev, LONG type, LONG pattern, LONG mode) {
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCacheLineType) && state.lineType == type && state.linePattern == pattern &&
      state.lineMode == mode)
    return TRUE;
  // Type 0 sends a bare "LT;" but still caches pattern and mode, so a later type-0 call with other
  // values sends it again.
  if (!(type == 0 ? WriteHpgl(pdev, "LT;") : WriteHpgl(pdev, "LT%d,%f,%d;", {type, pattern, mode}))) return FALSE;
  state.lineType = type;
  state.linePattern = pattern;
  state.lineMode = mode;
  state.known |= kCacheLineType;
  return TRUE;
}

BOOL SetScreenedVectors(PDEV& pdev, LONG type, LONG level) {
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCacheScreenedVectors) && state.screenType == type && state.screenLevel == level)
    return TRUE;
  if (!(type == 0 ? WriteHpgl(pdev, "SV;") : WriteHpgl(pdev, "SV%d,%d", {type, level}))) return FALSE;
  state.screenType = type;
  state.screenLevel = level;
  state.known |= kCacheScreenedVectors;
  return TRUE;
}

BOOL SetFillType(PDEV& pdev, LONG type, LONG param1, LONG param2) {
  HPGLSTATE& state = pdev.hpgl;
  if (HpglCacheKnown(state, kCacheFillType) && state.fillType == type && state.fillParam1 == param1 &&
      state.fillParam2 == param2)
    return TRUE;
  BOOL written = FALSE;
  // For example, type 22 with parameter 5 takes the default case and sends "FT22,5".
  switch (type) {
    case 0: written = WriteHpgl(pdev, "FT;"); break;
    case 1: written = WriteHpgl(pdev, "FT%d", {type}); break;
    case 3:
    case 4: written = WriteHpgl(pdev, "FT%d,%d,%d", {type, param1, param2}); break;
    default: written = WriteHpgl(pdev, "FT%d,%d", {type, param1}); break;
  }
  if (!written) return FALSE;
  state.fillType = type;
  state.fillParam1 = param1;
  state.fillParam2 = param2;
  state.known |= kCacheFillType;
  return TRUE;
}

BOOL FillPolygon(PDEV& pdev, LONG rule) { return WriteHpgl(pdev, "FP%d", {rule}); }

BOOL SetTransparency(PDEV& pdev, BOOL on) { return WriteHpgl(pdev, on ? "TR" : "TR0"); }

// The cached values remain, but they are ignored until a setter sets their bit again.
void ForgetHpglCaches(PDEV& pdev, DWORD caches) { pdev.hpgl.known &= ~caches; }

BOOL SetInputWindow(PDEV& pdev, const RECTL& rectangle) {
  // The right and bottom edges are exclusive, so the rectangle {0, 0, 100, 50} gives the corners
  // (0, 49) and (99, 0).
  const POINTL leftBottom = PlotPoint(pdev, POINTL{rectangle.left, rectangle.bottom - 1});
  const POINTL rightTop = PlotPoint(pdev, POINTL{rectangle.right - 1, rectangle.top});
  if (!WriteHpgl(pdev, "IW%d,%d,%d,%d", {leftBottom.x, leftBottom.y, rightTop.x, rightTop.y})) return FALSE;
  pdev.hpgl.inputWindow = TRUE;
  return TRUE;
}

BOOL ClearInputWindow(PDEV& pdev) {
  if (!pdev.hpgl.inputWindow) return TRUE;
  BOOL written = FALSE;
  // In simplex the page corners go through PlotPoint, with the logical page turned while the N-up
  // orientation is changed. Otherwise the sheet extent is sent as raw numbers, with width and
  // height swapped unless the orientation is portrait.
  if (pdev.devmode.dm.dmDuplex == DMDUP_SIMPLEX) {
    SIZEL page = pdev.geometry.logicalPage;
    if (pdev.flags & kDocNupOrientationChanged) page = SIZEL{page.cy, page.cx};
    const POINTL leftBottom = PlotPoint(pdev, POINTL{0, page.cy});
    const POINTL rightTop = PlotPoint(pdev, POINTL{page.cx, 0});
    written = WriteHpgl(pdev, "IW%d,%d,%d,%d", {leftBottom.x, leftBottom.y, rightTop.x, rightTop.y});
  } else {
    const SIZEL& sheet = pdev.geometry.sheet;
    const bool portrait = pdev.devmode.dm.dmOrientation == DMORIENT_PORTRAIT;
    written = WriteHpgl(pdev, "IW0,0,%d,%d", {portrait ? sheet.cx : sheet.cy, portrait ? sheet.cy : sheet.cx});
  }
  if (!written) return FALSE;
  pdev.hpgl.inputWindow = FALSE;
  return TRUE;
}

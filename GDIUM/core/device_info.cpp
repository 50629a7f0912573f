// GDIINFO and DEVINFO of a PDEV.
#include "core/device_info.h"

#include "core/journaling.h"
#include "core/pdev.h"
#include "strsafe.h"
#include "text/device_fonts.h"

namespace {

// The vector pipeline's capabilities: Béziers, wide lines and both fill modes. MakeDevInfo adds
// the PDEV's journaling capabilities to these.
constexpr FLONG kVectorCaps = GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL |
                              GCAPS_HALFTONE | GCAPS_OPAQUERECT | GCAPS_SCREENPRECISION;
// The raster pipeline uses this set on its own: halftoning and dithering, with none of the vector
// capabilities.
constexpr FLONG kRasterCaps = GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER | GCAPS_DITHERONREALIZE;
static_assert(kVectorCaps == 0x2000011F && kRasterCaps == 0x200430);

// The device's colours in CIE coordinates, its gamma and its dyes.
constexpr COLORINFO kDeviceColours = {
    {6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0},  {2000, 2450, 0}, {5210, 2100, 0},
    {4750, 5100, 0}, {3127, 3290, 0}, 12500,           12500,           12500,
    585,             120,             0,               0,               0,
    10000};

struct PATTERNSIZE {
  LONG cell;
  ULONG size;
};
// Maps a halftone cell size in dots to the engine's pattern size. Cells of 24 and 32 both map to
// HT_PATSIZE_USER, and HalftonePatternSize returns HT_PATSIZE_SUPERCELL_M for any cell not listed
// here.
constexpr PATTERNSIZE kPatternSizes[] = {
    {8, HT_PATSIZE_8x8_M}, {12, HT_PATSIZE_12x12_M}, {16, HT_PATSIZE_16x16_M}, {24, HT_PATSIZE_USER}, {32, HT_PATSIZE_USER},
};

constexpr LONG kFullScale = 100;  // dmScale at 100 %

// The character set of an ANSI code page.
struct CODEPAGECHARSET {
  UINT codePage;
  BYTE charSet;
};
constexpr CODEPAGECHARSET kCharSets[] = {
    {932, SHIFTJIS_CHARSET}, {936, GB2312_CHARSET},      {949, HANGUL_CHARSET},    {950, CHINESEBIG5_CHARSET},
    {1250, EASTEUROPE_CHARSET}, {1251, RUSSIAN_CHARSET}, {1253, GREEK_CHARSET},   {1254, TURKISH_CHARSET},
    {1255, HEBREW_CHARSET},  {1256, ARABIC_CHARSET},     {1257, BALTIC_CHARSET},   {1258, VIETNAMESE_CHARSET},
    {874, THAI_CHARSET},
};

// Searches kCharSets for the system ANSI code page: 1251 gives RUSSIAN_CHARSET, while an unlisted
// code page such as 1252 falls through to ANSI_CHARSET.
BYTE AnsiCharSet() {
  const UINT codePage = GetACP();
  for (const CODEPAGECHARSET& row : kCharSets)
    if (row.codePage == codePage) return row.charSet;
  return ANSI_CHARSET;
}

// The page's orientation block of its paper record.
const PAPERORIENT& PageBlock(const PDEV& pdev) {
  return pdev.geometry.landscape ? pdev.paper.landscape : pdev.paper.portrait;
}

// The paper's size in the page's orientation, 1/300 inch.
SIZEL PaperSize(const PDEV& pdev) {
  const SIZEL portrait{pdev.paper.width, pdev.paper.length};
  // Landscape swaps width and length, so a portrait paper of 2550 x 3300 is reported as 3300 x
  // 2550.
  return pdev.geometry.landscape ? SIZEL{portrait.cy, portrait.cx} : portrait;
}

// The product is formed in 64 bits so that value * times cannot overflow before the division; a
// zero or negative divisor gives 0 instead of dividing.
LONG Scaled(LONG value, LONG times, LONG by) { return by > 0 ? static_cast<LONG>(static_cast<LONGLONG>(value) * times / by) : 0; }

// The paper's size in millimetres as the engine sees it: divided by the scale, and for a
// booklet whose pages are reduced, reduced with them.
SIZEL PhysicalMillimetres(const PDEV& pdev) {
  const SIZEL paper = PaperSize(pdev);
  const LONG scale = pdev.devmode.dm.dmScale > 0 ? pdev.devmode.dm.dmScale : kFullScale;
  // Converting 1/300 inch to millimetres multiplies by 254/3000, then divides by scale/100. For
  // example, 2550 at scale 100 gives 2550 * 25400 / 300000 = 215 mm, and at scale 50 it gives 431
  // mm.
  SIZEL mm{Scaled(paper.cx, 254 * kFullScale, 3000 * scale), Scaled(paper.cy, 254 * kFullScale, 3000 * scale)};
  const PAPERORIENT& block = PageBlock(pdev);
  const LONG res = pdev.resolution;
  if (pdev.devmode.dwFinishingMode == 1 && (pdev.devmode.BookletFlags & 0x1)) {
    const SIZEL cell = pdev.geometry.logicalPage;
    const LONG pw = block.printableWidth, pl = block.printableLength;
    // Chooses the tighter fit by comparing the cell with the printable area as percentages, and
    // scales by length when the length ratio is the smaller one.
    const bool byLength = pl > 0 && pw > 0 && cell.cy * 100 / pl < cell.cx * 100 / pw;
    // times / by equals the cell size divided by the printable size converted to dots (printable *
    // res / 300), which is the share of the printable area the cell fills.
    const LONG times = byLength ? cell.cy * 300 : cell.cx * 300;
    const LONG by = res * (byLength ? pl : pw);
    mm = {Scaled(mm.cx, times, by), Scaled(mm.cy, times, by)};
  }
  return mm;
}

LOGFONTW DeviceFont(const PDEV& pdev, LPCWSTR face, BYTE pitchAndFamily) {
  LOGFONTW font{};
  // Ten points at the device resolution, rounded: (res * 10 + 36) / 72, so 600 dpi gives 83. The
  // value is negative so that GDI treats it as a character height.
  font.lfHeight = -((pdev.resolution * 10 + 36) / 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = AnsiCharSet();
  font.lfPitchAndFamily = pitchAndFamily;
  // With no face given, lfFaceName stays zeroed; StringCchCopyW truncates a longer name to fit
  // LF_FACESIZE.
  if (face) StringCchCopyW(font.lfFaceName, LF_FACESIZE, face);
  return font;
}

}  // namespace

ULONG HalftonePatternSize(LONG cell) {
  for (const PATTERNSIZE& row : kPatternSizes)
    if (row.cell == cell) return row.size;
  return HT_PATSIZE_SUPERCELL_M;
}

GDIINFO MakeGdiInfo(const PDEV& pdev) {
  GDIINFO info{};
  const SIZEL logical = pdev.geometry.logicalPage;
  const SIZEL paper = PaperSize(pdev);
  const PAPERORIENT& block = PageBlock(pdev);
  const SIZEL mm = PhysicalMillimetres(pdev);
  const LONG scale = pdev.devmode.dm.dmScale > 0 ? pdev.devmode.dm.dmScale : kFullScale;
  // Converts the printable width from 1/300 inch to hundredths of a millimetre (x 254 / 30): 2400
  // becomes 20320.
  const LONG printableHundredths = block.printableWidth * 254 / 30;
  // The logical width spread over the printable width, adjusted by the scale: 4800 px at scale 100
  // over 20320 gives 480000 * 254 / 20320 = 6000, then / 10 = 600 per inch.
  const LONG pixelsPerInch = Scaled(logical.cx * scale, 254, printableHundredths) / 10;
  info.ulVersion = 0x500;
  info.ulTechnology = DT_RASPRINTER;
  info.ulHorzSize = static_cast<ULONG>(mm.cx);
  info.ulVertSize = static_cast<ULONG>(mm.cy);
  info.ulHorzRes = static_cast<ULONG>(logical.cx);
  info.ulVertRes = static_cast<ULONG>(logical.cy);
  info.cBitsPixel = 24;
  info.cPlanes = 1;
  info.ulNumColors = 8;
  info.ulLogPixelsX = info.ulLogPixelsY = static_cast<ULONG>(pixelsPerInch);
  info.ulAspectX = info.ulAspectY = 500;
  info.ulAspectXY = 707;
  info.xStyleStep = info.yStyleStep = 1;
  info.denStyleStep = pdev.resolution / 25;
  // Margins and paper size are converted to device pixels by the ratio of the logical page length
  // to the printable length, for both coordinates.
  info.ptlPhysOffset = {Scaled(block.leftMargin, logical.cy, block.printableLength),
                        Scaled(block.topMargin, logical.cy, block.printableLength)};
  info.szlPhysSize = {Scaled(paper.cx, logical.cy, block.printableLength), Scaled(paper.cy, logical.cy, block.printableLength)};
  info.ciDevice = kDeviceColours;
  // Only the raster pipeline fills the halftone fields: a 24-bit bitmap with CBA primary order. In
  // the vector pipeline these fields stay zero from the value-initialised GDIINFO.
  if (IsRasterPipeline(pdev)) {
    info.ulPrimaryOrder = PRIMARY_ORDER_CBA;
    info.ulHTOutputFormat = HT_FORMAT_24BPP;
    info.ulHTPatternSize = HalftonePatternSize(pdev.halftoneCell);
  }
  return info;
}

DEVINFO MakeDevInfo(const PDEV& pdev, HPALETTE palette) {
  DEVINFO info{};
  info.iDitherFormat = BMF_24BPP;
  info.hpalDefault = palette;
  if (IsRasterPipeline(pdev)) {
    info.flGraphicsCaps = kRasterCaps;
    info.cxDither = info.cyDither = static_cast<USHORT>(pdev.halftoneCell);
  } else {
    info.flGraphicsCaps = kVectorCaps | JournalingCaps(pdev);
    info.cFonts = EngineFontCount(pdev);
    // The default, variable-pitch and fixed-pitch fonts are set only when the device-font
    // directory has entries; otherwise they stay zeroed.
    if (pdev.fonts.lists.directory.Count() > 0) {
      info.lfDefaultFont = DeviceFont(pdev, nullptr, 0);
      info.lfAnsiVarFont = DeviceFont(pdev, TEXT("Helvetica"), VARIABLE_PITCH | FF_SWISS);
      info.lfAnsiFixFont = DeviceFont(pdev, TEXT("Courier"), FIXED_PITCH | FF_MODERN);
    }
  }
  // This runs after the device-font defaults, so a default font stored in the printer data
  // replaces lfDefaultFont in either pipeline.
  if (pdev.printerData.hasDefaultFont) info.lfDefaultFont = pdev.printerData.defaultFont;
  return info;
}

/*
 * Turns a blit with a source bitmap into PCL. ColourBlit sets the merge control from the ROP4's
 * low byte, selects the image palette and writes the source's translated colours into it, and sets
 * the pattern from the brush. It then records the processing rectangle and sends each clip
 * rectangle's share of the source through SendImage. A 1-bit source whose two colours translate to
 * the same colour is drawn as HP-GL/2 filled rectangles instead. SourceOfPart maps each clip
 * rectangle back onto the source, one to one for unscaled copies and proportionally for scaled
 * ones. pdev.blit.transparentPattern is set only while one ColourBlit runs.
 */
#include "raster/source_blit.h"

#include <algorithm>

#include "core/pdev.h"
#include "raster/brushes.h"
#include "raster/clip_rectangles.h"
#include "raster/colour_substitution.h"
#include "raster/palettes.h"
#include "raster/patterns.h"
#include "raster/raster_image.h"
#include "raster/send_image.h"
#include "raster/source_image.h"
#include "vector/hpgl_output.h"
#include "vector/plot_coordinates.h"

namespace {

constexpr LONG kPaletteDirect = 1;    // 16- to 32-bit images in colour
constexpr LONG kPaletteOneBit = 2;    // 1-bit images
constexpr LONG kPaletteIndexed = 4;   // 4- and 8-bit images; the grey ramp in grey jobs
constexpr LONG kPaletteFills = 5;     // fills without a source
constexpr LONG kPatternSolid = 0;     // ESC*v0T
constexpr LONG kPatternUser = 4;      // ESC*v4T
// PATCOPY: the fill draws the pattern alone.
constexpr LONG kMergePatCopy = 0xF0;
constexpr LONG kFillSolid = 1;
// An iSolidColor of 0xFFFFFFFF marks a brush without a solid colour, which has to be realised.
constexpr ULONG kNoSolidColour = 0xFFFFFFFF;
constexpr COLORREF kWhiteColour = 0xFFFFFF;

// These ROP4s make the brush pattern transparent: DownloadBrushPattern gets the flag, and
// pdev.blit.transparentPattern is set for the blit.
bool IsMaskedPatternRop(ROP4 rop4) { return rop4 == 0xAAA0 || rop4 == 0xAAF0 || rop4 == 0xAAFA; }

// A scaled copy's source part for the destination part `part`.
RECTL SourceOfPart(const RECTL& part, const RECTL& destination, const RECTL& source, LONG startMode) {
  const LONGLONG dw = destination.right - destination.left, dh = destination.bottom - destination.top;
  const LONGLONG sw = source.right - source.left, sh = source.bottom - source.top;
  // If the copy is unscaled, or the destination is empty or inverted, the part maps one to one by
  // its offset from the destination corner.
  if (startMode != kStartScaled || dw <= 0 || dh <= 0)
    return RECTL{source.left + (part.left - destination.left), source.top + (part.top - destination.top),
                 source.left + (part.right - destination.left), source.top + (part.bottom - destination.top)};
  // Low edges round down and high edges round up, so the source part covers every source pixel
  // reaching the part. With a destination 200 wide, a source 100 wide and part offsets 0..101,
  // this gives 0..51 (50.5 rounded up).
  const auto low = [](LONGLONG offset, LONGLONG s, LONGLONG d) { return static_cast<LONG>(offset * s / d); };
  const auto high = [](LONGLONG offset, LONGLONG s, LONGLONG d) { return static_cast<LONG>((offset * s + d - 1) / d); };
  return RECTL{source.left + low(part.left - destination.left, sw, dw),
               source.top + low(part.top - destination.top, sh, dh),
               source.left + high(part.right - destination.left, sw, dw),
               source.top + high(part.bottom - destination.top, sh, dh)};
}

// The colours of an indexed source, translated to the device.
LONG SourcePaletteSize(XLATEOBJ* translation, LONG bitsPerPixel) {
  const LONG full = 1L << bitsPerPixel;
  // With no buffer, XLATEOBJ_cGetPalette returns the entry count. A shorter list caps the size,
  // while none or zero gives 1 << bits, for example 16 for 4 bits.
  const ULONG listed = translation ? XLATEOBJ_cGetPalette(translation, XO_SRCPALETTE, 0, nullptr) : 0;
  return listed == 0 ? full : std::min<LONG>(static_cast<LONG>(listed), full);
}
COLORREF SourceColour(XLATEOBJ* translation, ULONG index) {
  return ColourOfDevice(XLATEOBJ_iXlate(translation, index));
}

BOOL SelectImagePalette(PDEV& pdev, LONG bitsPerPixel) {
  const bool colour = IsColourMode(pdev.devmode);
  if (bitsPerPixel >= 16) {
    pdev.palettes.indexedImagePalette = FALSE;
    if (colour) return SelectPalette(pdev, kPaletteDirect);
    // Grey bytes index a ramp of greys.
    BOOL ok = SelectPalette(pdev, kPaletteIndexed);
    // Putting ok after the call writes every entry even after a failure, while any failure still
    // makes the result FALSE.
    for (LONG level = 0; level < kPaletteEntries; ++level)
      ok = SetPaletteEntry(pdev, RGB(level, level, level), level, TRUE) && ok;
    return ok;
  }
  BOOL ok = SelectPalette(pdev, bitsPerPixel == 1 ? kPaletteOneBit : kPaletteIndexed);
  // Only 8-bit sources set the indexed flag; 4-bit sources use the same palette but leave it
  // FALSE.
  pdev.palettes.indexedImagePalette = bitsPerPixel == 8 ? TRUE : FALSE;
  return ok;
}

BOOL WriteSourcePalette(PDEV& pdev, LONG bitsPerPixel, XLATEOBJ* translation) {
  // Direct colour needs no entries; indexed sources get one entry per index, translated to the
  // device and back to RGB.
  if (bitsPerPixel > 8) return TRUE;
  BOOL ok = TRUE;
  const LONG count = SourcePaletteSize(translation, bitsPerPixel);
  for (LONG index = 0; index < count; ++index)
    ok = SetPaletteEntry(pdev, SourceColour(translation, static_cast<ULONG>(index)), index, TRUE) && ok;
  return ok;
}

// The pattern the merge combines the image with: the brush's pattern, its colour as a
// grey pattern or the foreground; deep colour images without a brush get white.
BOOL SetImagePattern(PDEV& pdev, BRUSHOBJ* brush, LONG bitsPerPixel, bool transparent) {
  if (brush == nullptr) {
    // Without a brush, grey jobs and indexed sources keep whatever pattern is already set; colour
    // sources of 16 bits or more get a white solid pattern.
    if (!IsColourMode(pdev.devmode) || bitsPerPixel < 16) return TRUE;
    return SetSolidColour(pdev, kWhiteColour, TRUE) && SetPatternType(pdev, kPatternSolid);
  }
  if (brush->iSolidColor == kNoSolidColour) {
    const RBRUSH* realised = RealizedBrush(brush);
    // A brush that cannot be realised leaves the pattern unchanged and does not fail the blit.
    if (realised == nullptr) return TRUE;
    return DownloadBrushPattern(pdev, *realised, transparent ? TRUE : FALSE, FALSE) &&
           SetPatternType(pdev, kPatternUser);
  }
  const COLORREF colour = ColourOfDevice(brush->iSolidColor);
  // Colours that IsColourRoute rejects go out as a downloaded grey pattern instead of a solid
  // colour.
  if (!IsColourRoute(pdev, colour)) return DownloadGreyPattern(pdev, colour) && SetPatternType(pdev, kPatternUser);
  return SetSolidColour(pdev, colour, TRUE) && SetPatternType(pdev, kPatternSolid);
}

// An extent of the page transform that must not vanish.
LONG KeptExtent(LONG mapped, LONG original) {
  // A side that maps to 0 plot units is kept at one unit in the original's direction, so a part 1
  // pixel wide that maps to 0 still fills 1.
  if (mapped != 0 || original == 0) return mapped;
  return original > 0 ? 1 : -1;
}

// A 1-bit source whose two colours are the same: the rectangles filled with that colour.
BOOL FillWithColour(PDEV& pdev, CLIPOBJ* clip, const RECTL& destination, COLORREF colour) {
  // Both pens 0 and 1 take the colour, and the fill palette is selected only when the page uses
  // palettes. A failed setup step stops before anything is drawn.
  BOOL ok = SetMergeControl(pdev, kMergePatCopy) &&
            (!pdev.palettes.pagePalettes || SelectPalette(pdev, kPaletteFills)) && SetPenColour(pdev, colour, 0) &&
            SetPenColour(pdev, colour, 1) && SetFillType(pdev, kFillSolid, 0, 0);
  if (!ok) return FALSE;
  return ForEachClipRectangle(clip, destination, [&](const RECTL& part) -> BOOL {
    const POINTL corner = PlotPoint(pdev, POINTL{part.left, part.top});
    const POINTL opposite = PlotPoint(pdev, POINTL{part.right, part.bottom});
    const LONG dx = KeptExtent(opposite.x - corner.x, part.right - part.left);
    // The height's sign comes from top − bottom, which is negative for a non-empty part, so a
    // collapsed height falls back to −1.
    const LONG dy = KeptExtent(opposite.y - corner.y, part.top - part.bottom);
    // RR fills a rectangle relative to the pen position that MoveTo sets at the part's top-left
    // corner.
    return MoveTo(pdev, POINTL{part.left, part.top}) && WriteHpgl(pdev, "RR%d,%d;", {dx, dy});
  });
}

bool OneColour(XLATEOBJ* translation, COLORREF& colour) {
  // With fewer than two listed colours there is nothing to compare, so the source is sent as an
  // image.
  if (SourcePaletteSize(translation, 1) < 2) return false;
  colour = SourceColour(translation, 0);
  return SourceColour(translation, 1) == colour;
}

// The union of the source parts the clip lets through, for the image-processing library.
void RecordProcessingRectangle(PDEV& pdev, CLIPOBJ* clip, const RECTL& destination, const RECTL& sourceRect,
                               LONG startMode) {
  // Outside colour mode, or with SuperColor 0, the stored rectangle is left as it was.
  if (!IsColourMode(pdev.devmode) || pdev.devmode.SuperColor == 0) return;
  RECTL all{};
  bool any = false;
  ForEachClipRectangle(clip, destination, [&](const RECTL& part) -> BOOL {
    const RECTL source = SourceOfPart(part, destination, sourceRect, startMode);
    // The first part starts the union, and each later part widens it. With no parts at all, an
    // all-zero rectangle is stored.
    all = any ? RECTL{std::min(all.left, source.left), std::min(all.top, source.top), std::max(all.right, source.right),
                      std::max(all.bottom, source.bottom)}
              : source;
    any = true;
    return TRUE;
  });
  pdev.blit.processingRectangle = all;
}

BOOL ColourBlit(PDEV& pdev, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translation, const RECTL& destination,
                const RECTL& sourceRect, BRUSHOBJ* brush, ROP4 rop4, LONG startMode) {
  if (source == nullptr) return FALSE;
  const LONG bits = BitsOfFormat(source->iBitmapFormat);
  if (bits == 0) return FALSE;
  COLORREF single = 0;
  // This is checked before any state changes, because the fill path sets its own merge control and
  // palette.
  if (bits == 1 && OneColour(translation, single)) return FillWithColour(pdev, clip, destination, single);

  const bool transparent = IsMaskedPatternRop(rop4);
  // Set before any SendImage call and reset at the end, whether the blit succeeds or fails.
  pdev.blit.transparentPattern = transparent ? TRUE : FALSE;
  // A page without palettes (grey) takes its images halftoned into the printer's
  // black-and-white palette.
  const bool palettes = pdev.palettes.pagePalettes != FALSE;
  // The palette is selected before its entries are written, and the first failing step stops the
  // chain, so no image is sent.
  BOOL ok = SetMergeControl(pdev, rop4 & 0xFF) && ClearInputWindow(pdev) &&
            (!palettes || SelectImagePalette(pdev, bits)) && SetImagePattern(pdev, brush, bits, transparent) &&
            (!palettes || WriteSourcePalette(pdev, bits, translation));
  if (ok) {
    // Recorded before any image goes out, using the same clip and SourceOfPart mapping as the
    // images.
    RecordProcessingRectangle(pdev, clip, destination, sourceRect, startMode);
    ok = ForEachClipRectangle(clip, destination, [&](const RECTL& part) -> BOOL {
      return SendImage(pdev, *source, translation, part, SourceOfPart(part, destination, sourceRect, startMode),
                       startMode);
    });
  }
  pdev.blit.transparentPattern = FALSE;
  return ok;
}

}  // namespace

BOOL BlitSource(PDEV& pdev, SURFOBJ* source, SURFOBJ*, CLIPOBJ* clip, XLATEOBJ* translation, const RECTL& destination,
                POINTL sourcePoint, POINTL, BRUSHOBJ* brush, ROP4 rop4, LONG startMode) {
  // Unscaled: the source rectangle has the destination's size, placed at sourcePoint.
  const RECTL sourceRect{sourcePoint.x, sourcePoint.y, sourcePoint.x + (destination.right - destination.left),
                         sourcePoint.y + (destination.bottom - destination.top)};
  return ColourBlit(pdev, source, clip, translation, destination, sourceRect, brush, rop4,
                    startMode == kStartScaled ? kStartScaled : kStartAtCursor);
}

BOOL BlitScaledSource(PDEV& pdev, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translation, const RECTL& destination,
                      const RECTL& sourceRect, BRUSHOBJ* brush, ROP4 rop4) {
  return ColourBlit(pdev, source, clip, translation, destination, sourceRect, brush, rop4, kStartScaled);
}

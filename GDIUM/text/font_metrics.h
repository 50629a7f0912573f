// Widths and metrics of the device fonts, in the units the engine asks for.
#pragma once

#include "text/device_fonts.h"
#include "text/device_metrics.h"
#include "text/realized_font.h"

// Style-word bits that ask for another em size (none in the shipped data), and the low
// bits that give widths in 6000ths of the resolution instead of thousandths of the em.
constexpr DWORD kStyleWidthsPerResolution = 0x000F;

// Rescales metrics to the em size an entry's style word asks for; unchanged when it asks
// for none.
void ScaleEmSize(IFIMETRICS& ifi, DWORD style, WORD resolution);

// The PDEV's own IFIMETRICS of directory entry `index` (0-based): a copy of the entry's
// metrics, rescaled as its style word asks and, on a monochrome model, without the
// colour bit; made on first use and kept for the life of the PDEV. nullptr when the
// entry has no metrics.
const IFIMETRICS* QueriedMetrics(PDEV& pdev, DWORD index);

// Where the width of a double-byte code (from 256) lies in a metrics block's widths: after
// the 256 single-byte widths, 189 per lead byte of the Shift-JIS layout; a code outside
// that layout takes the first (index 256).
ULONG DoubleByteWidthIndex(ULONG code);

// The width of character `code` of entry `entry` of `list`, in thousandths of the em
// (codes from 256 are double-byte codes); 0 for an entry without metrics.
LONG CharWidth(const PDEV& pdev, const FontList& list, DWORD entry, ULONG code);

// The length of the font transform applied to the vector (x, y): in 28.4 dots with
// XF_LTOFX, in whole dots with XF_LTOL; 0 when the transform cannot be applied.
LONG TransformedLength(XFORMOBJ* xform, LONG x, LONG y, ULONG mode);

// QFD_GLYPHANDBITMAP for glyph `glyph` of directory entry `entry`: the advance and the
// ink height from the font box, no bits. FALSE without a transform or metrics.
BOOL QueryGlyphMetrics(const PDEV& pdev, const REALIZEDFONT& font, DWORD entry, HGLYPH glyph, GLYPHDATA& out);

// QFD_MAXEXTENTS of a device font. FALSE without a transform or metrics.
BOOL QueryMaxExtents(const PDEV& pdev, const REALIZEDFONT& font, FD_DEVICEMETRICS& out);

// The advances of `count` glyphs of directory entry `entry` in 28.4 dots, each rounded to
// a whole dot. FALSE without a transform.
BOOL QueryAdvanceWidths(const PDEV& pdev, const REALIZEDFONT& font, DWORD entry, const HGLYPH* glyphs,
                        USHORT* widths, ULONG count);

// The font hooks: the engine's questions about device fonts, answered from the PDEV's
// lists. No exception leaves a hook: a fault answers the hook's failure value.
#include "core/hooks.h"
#include "core/pdev.h"
#include "text/font_metrics.h"
#include "text/font_substitution.h"
#include "text/glyph_sets.h"

namespace {

constexpr SHORT kPrintQualityHigh = -4;  // DMRES_HIGH
constexpr SHORT kOverPrintGlyphHandles = 0x1;
constexpr LONG kQueryFailed = -1;

// Runs the body and returns its value; an exception of any type becomes `failure`, so each hook
// hands the engine its usual failure answer instead of unwinding into the caller.
template <typename T, typename Body>
T AnswerOnFault(T failure, Body&& body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// The 0-based directory entry of an engine face index, or -1.
LONG EngineFace(const PDEV& pdev, ULONG iFace) {
  // Engine face indices are 1-based and cover only the first EngineFontCount entries, so the
  // entries withheld as substitutes are never offered: with 10 entries and 2 withheld, iFace 1..8
  // gives entries 0..7, and iFace 0 or 9 gives -1.
  return iFace >= 1 && iFace <= EngineFontCount(pdev) ? static_cast<LONG>(iFace - 1) : -1;
}

}  // namespace

PIFIMETRICS APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  return AnswerOnFault(PIFIMETRICS{}, [&]() -> PIFIMETRICS {
    PDEV* pdev = CheckedPdev(dhpdev);
    const LONG entry = pdev ? EngineFace(*pdev, iFace) : -1;
    if (entry < 0) return nullptr;
    if (pid) *pid = 0;
    // The engine only reads the metrics; the PDEV's copy stays its own.
    return const_cast<PIFIMETRICS>(QueriedMetrics(*pdev, static_cast<DWORD>(entry)));
  });
}

PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  return AnswerOnFault(PVOID{}, [&]() -> PVOID {
    PDEV* pdev = CheckedPdev(dhpdev);
    const LONG entry = pdev ? EngineFace(*pdev, iFace) : -1;
    if (entry < 0) return nullptr;
    if (pid) *pid = 0;
    const FontList& directory = pdev->fonts.lists.directory;
    const FontMetricsBlock* metrics = directory.Metrics(static_cast<DWORD>(entry));
    switch (iMode) {
      case QFT_GLYPHSET: {
        const FONTLISTENTRY& e = directory.Entry(static_cast<DWORD>(entry));
        // The slot comes from the entry's glyph-set codes and the face's charset, or ANSI_CHARSET
        // when the entry has no metrics block. The single-byte slot uses the one device set; any
        // other slot uses a double-byte set looked up through the PDEV's self-reference.
        const GlyphSetSlot slot =
            GlyphSetSlotOf(e.glyphSetCode, e.glyphSetSubCode, metrics ? metrics->Ifi().jWinCharSet : ANSI_CHARSET);
        const FD_GLYPHSET* set =
            slot == kSingleByteGlyphSet ? DeviceGlyphSet() : DoubleByteGlyphSet(slot, pdev->selfReference);
        return const_cast<FD_GLYPHSET*>(set);
      }
      case QFT_KERNPAIRS:
        // The pairs are returned from inside the metrics block itself; an entry without a block
        // has no pairs.
        return metrics ? const_cast<BYTE*>(metrics->KerningPairs()) : nullptr;
      default:
        return nullptr;
    }
  });
}

LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                               ULONG cjSize) {
  return AnswerOnFault(kQueryFailed, [&]() -> LONG {
    PDEV* pdev = CheckedPdev(dhpdev);
    const LONG entry = pdev ? DeviceFontEntry(*pdev, pfo) : -1;
    if (entry < 0) return kQueryFailed;
    const REALIZEDFONT font = RealizeFontObject(*pdev, pfo);
    switch (iMode) {
      case QFD_GLYPHANDBITMAP:
        // A null GLYPHDATA asks for nothing to be filled and still answers 0.
        if (pgd && !QueryGlyphMetrics(*pdev, font, static_cast<DWORD>(entry), hg, *pgd)) return kQueryFailed;
        return 0;
      case QFD_MAXEXTENTS: {
        constexpr LONG kSize = sizeof(FD_DEVICEMETRICS);
        // With no buffer the answer is the size the extents need; a buffer shorter than that is
        // refused before anything is written.
        if (!pv) return kSize;
        if (cjSize < sizeof(FD_DEVICEMETRICS)) return kQueryFailed;
        return QueryMaxExtents(*pdev, font, *static_cast<FD_DEVICEMETRICS*>(pv)) ? kSize : kQueryFailed;
      }
      default:
        return kQueryFailed;
    }
  });
}

BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                    ULONG cGlyphs) {
  return AnswerOnFault(BOOL{FALSE}, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(dhpdev);
    if (!pdev || !pfo || (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS)) return FALSE;
    const REALIZEDFONT font = RealizeFontObject(*pdev, pfo);
    LONG entry = DeviceFontEntry(*pdev, pfo);
    // A TrueType font that is not a device font can still get widths from the device font that
    // would stand in for it, unless the document turns device text off or no device fonts are
    // offered. The substitute index is 1-based, like the engine's face indices, so it is shifted
    // to a directory entry.
    if (entry < 0 && (pfo->flFontType & FO_TYPE_TRUETYPE) && EngineFontCount(*pdev) > 0 &&
        !(pdev->flags & kDocDeviceTextOff)) {
      LONG index = -1;
      if (FindSubstituteFont(*pdev, font, 0, index) != kNoSubstitute) entry = index - 1;
    }
    if (entry < 0) return FALSE;
    return QueryAdvanceWidths(*pdev, font, static_cast<DWORD>(entry), phg, static_cast<USHORT*>(pvWidths), cGlyphs);
  });
}

ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo) {
  return AnswerOnFault(ULONG{FO_GLYPHBITS}, [&]() -> ULONG {
    const PDEV* pdev = CheckedPdev(dhpdev);
    if (!pdev || !pfo) return FO_GLYPHBITS;
    // Glyph handles are asked for when bit 0 of the record's overprint field is set or the print
    // quality is high; otherwise, and for any font type outside kHandleTypes, the engine supplies
    // glyph bitmaps.
    const bool ownText = (pdev->devmode.fOverPrint & kOverPrintGlyphHandles) ||
                         pdev->devmode.dm.dmPrintQuality == kPrintQualityHigh;
    constexpr FLONG kHandleTypes = FO_TYPE_RASTER | FO_TYPE_DEVICE | FO_TYPE_TRUETYPE | FO_TYPE_OPENTYPE;
    return ownText && (pfo->flFontType & kHandleTypes) ? FO_HGLYPHS : FO_GLYPHBITS;
  });
}

// Substitution of TrueType fonts by device fonts.
#include "text/font_substitution.h"

#include <string_view>

#include "core/pdev.h"

namespace {

using WideView = std::basic_string_view<WCHAR>;

constexpr WCHAR kVerticalMark = TEXT('@');
constexpr DWORD kVerticalIndexMask = 0x7FFFFFFF;  // a vertical face's record uses its number without bit 31
constexpr DWORD kNoDeviceFont = 0xFFFFFFFF;       // an empty record
constexpr SHORT kTrueTypeOptionSecondList = 4;

constexpr DWORD kWeightBold = 0x1420;  // demi-bold, bold or extra bold
constexpr DWORD kStyleItalic = 0x0200;

// Faces whose whole name is compared and whose entry is used as it is.
bool IsDoubleByteFont(const IFIMETRICS& ifi) {
  // The four East Asian character sets always count as double-byte; any other counts only when the
  // face declares fixed-pitch double-byte glyphs.
  switch (ifi.jWinCharSet) {
    case SHIFTJIS_CHARSET:
    case HANGUL_CHARSET:
    case GB2312_CHARSET:
    case CHINESEBIG5_CHARSET:
      return true;
    default:
      return (ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
  }
}

WideView IfiName(const IFIMETRICS& ifi, PTRDIFF offset) {
  // Offsets count from the start of the IFIMETRICS; an offset of 0 gives an empty view.
  return offset ? WideView(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(&ifi) + offset)) : WideView();
}

bool Withheld(const FONTLISTENTRY& entry) { return (entry.weightPitch & kWeightNoSubstitute) != 0; }

}  // namespace

LONG FindStyledVariant(const PDEV& pdev, LONG index, const REALIZEDFONT& font) {
  const FontList& directory = pdev.fonts.lists.directory;
  if (index < 0 || static_cast<DWORD>(index) >= directory.Count()) return -1;
  const USHORT selection = font.ifi ? font.ifi->fsSelection : 0;
  const bool bold = (selection & FM_SEL_BOLD) != 0;
  const bool italic = (selection & FM_SEL_ITALIC) != 0;
  if (bold || italic) {
    // Only the same typeface: the next family's faces are no companions (a bold Coronet
    // is not Clarendon Condensed).
    const DWORD typeface = directory.Entry(static_cast<DWORD>(index)).typeface;
    // The search starts at `index` itself and skips other typefaces without stopping at them. The
    // first entry with every requested style wins, so a bold request may take a bold italic entry.
    for (DWORD i = static_cast<DWORD>(index); i < directory.Count(); ++i) {
      const FONTLISTENTRY& entry = directory.Entry(i);
      if (entry.typeface != typeface) continue;
      const bool isBold = (entry.weightPitch & kWeightBold) != 0;
      const bool isItalic = (entry.style & kStyleItalic) != 0;
      if ((!bold || isBold) && (!italic || isItalic)) return static_cast<LONG>(i);
    }
  }
  // Reached when no styled entry exists or none was asked for.
  if (font.object && (font.object->flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC))) return -1;
  return index;
}

SubstitutionResult FindSubstituteFont(const PDEV& pdev, const REALIZEDFONT& font, FLONG stringFlags, LONG& index) {
  index = -1;
  const JOBINFO& job = pdev.job;
  // Strings of glyph indices are never substituted.
  if (!font.ifi || job.fontSubstitutionCount == 0 || (stringFlags & SO_GLYPHINDEX_TEXTOUT)) return kNoSubstitute;
  const IFIMETRICS& ifi = *font.ifi;
  const bool doubleByte = IsDoubleByteFont(ifi);
  // Double-byte faces match on the face name, others on the family name.
  WideView name = IfiName(ifi, doubleByte ? ifi.dpwszFaceName : ifi.dpwszFamilyName);
  const bool vertical = !name.empty() && name.front() == kVerticalMark;
  if (vertical) name.remove_prefix(1);

  const FontList& directory = pdev.fonts.lists.directory;
  // Records are tried in order. The first one whose face matches and whose number is in range
  // decides the result, even when that result is no substitute.
  for (DWORD record = 0; record < job.fontSubstitutionCount; ++record) {
    WCHAR face[33];
    DWORD deviceFont = kNoDeviceFont;
    if (!GetFontSubstitution(job, record, face, deviceFont) || deviceFont == kNoDeviceFont || name != WideView(face))
      continue;
    // Bit 31 is cleared before the range check, so a vertical record's number is compared without
    // it.
    if (vertical) deviceFont &= kVerticalIndexMask;
    // Any application can send the table: a number outside the directory names nothing.
    if (deviceFont >= directory.Count()) continue;
    LONG entry = static_cast<LONG>(deviceFont);
    if (vertical) {
      // The companion index is checked against the list (the placeholder's is 0xFFFFFFFF).
      entry = directory.Companion(deviceFont);
      if (entry < 0 || Withheld(directory.Entry(static_cast<DWORD>(entry)))) return kNoSubstitute;
    }
    if (doubleByte) {
      const FONTLISTENTRY& chosen = directory.Entry(static_cast<DWORD>(entry));
      if (Withheld(chosen)) return kNoSubstitute;
      // Double-byte faces use the chosen entry directly, with no search for a styled variant.
      index = entry + 1;
      return chosen.weightPitch & kWeightSingleByteAsGraphics ? kSubstituteForGraphics : kSubstituteDeviceFont;
    }
    const LONG variant = FindStyledVariant(pdev, entry, font);
    if (variant < 0) return kNoSubstitute;
    index = variant + 1;
    return kSubstituteDeviceFont;
  }
  return kNoSubstitute;
}

LONG FindSecondListFont(PDEV& pdev, const REALIZEDFONT& font) {
  DEVICEFONTS& fonts = pdev.fonts;
  // Cleared first, so every return that finds no face leaves the directory current.
  fonts.secondListCurrent = FALSE;
  if (pdev.devmode.dm.dmTTOption != kTrueTypeOptionSecondList || !font.ifi) return -1;
  const WideView face = IfiName(*font.ifi, font.ifi->dpwszFaceName);
  const FontList& second = fonts.lists.secondList;
  for (DWORD i = 0; i < second.Count(); ++i) {
    if (face == WideView(second.FaceName(i))) {
      fonts.secondListCurrent = TRUE;
      return static_cast<LONG>(i) + 1;
    }
  }
  return -1;
}

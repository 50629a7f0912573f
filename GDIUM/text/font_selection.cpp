// Device-font selection on the printer.
#include "text/font_selection.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/pdev.h"
#include "text/font_metrics.h"
#include "text/glyph_sets.h"

namespace {

struct CodePageCharSet {
  UINT codePage;
  BYTE charSet;
};
// Unknown code pages fall back to row 0, so the default code page must stay first; the
// static_assert below enforces it.
constexpr CodePageCharSet kCodePageCharSets[] = {
    {1252, ANSI_CHARSET},     {932, SHIFTJIS_CHARSET},  {949, HANGUL_CHARSET},   {1361, JOHAB_CHARSET},
    {936, GB2312_CHARSET},    {950, CHINESEBIG5_CHARSET}, {1255, HEBREW_CHARSET}, {1256, ARABIC_CHARSET},
    {1253, GREEK_CHARSET},    {1254, TURKISH_CHARSET},  {1257, BALTIC_CHARSET},  {1250, EASTEUROPE_CHARSET},
    {1251, RUSSIAN_CHARSET},  {874, THAI_CHARSET},
};
constexpr UINT kDefaultCodePage = 1252;

// What "19U" (Windows Latin 1) becomes for the text's character set.
struct CharSetSymbolSet {
  BYTE charSet;
  const char* symbolSet;
};
// Rows whose value is "19U" keep Latin 1 for their character set. A character set with no row
// makes MapSymbolSet fail.
constexpr CharSetSymbolSet kCharSetSymbolSets[] = {
    {EASTEUROPE_CHARSET, "9E"}, {RUSSIAN_CHARSET, "9R"}, {ANSI_CHARSET, "19U"},   {TURKISH_CHARSET, "5T"},
    {BALTIC_CHARSET, "19L"},    {SHIFTJIS_CHARSET, "19K"}, {GB2312_CHARSET, "18C"}, {HANGUL_CHARSET, "19U"},
    {ARABIC_CHARSET, "19U"},    {CHINESEBIG5_CHARSET, "19U"},
};
constexpr char kLatinSymbolSet[] = "19U";

// Cyrillic ("9R") is in the printer's Courier and CG Times only.
constexpr LONG kCyrillicSymbolSet = 306;
// Checked when the symbol-set value is 306, which is "9R": 9 × 32 + ('R' − 64) = 288 + 18.
constexpr DWORD kCyrillicTypefaces[] = {4099, 4101};

constexpr DWORD kWeightProportional = 0x0080;
constexpr DWORD kWeightFixedSize = 0x0200;
constexpr DWORD kStyleTenPitch = 0x0020;     // fixed-size OCR faces: 10 pitch, 12 points
constexpr DWORD kStyleLinePrinter = 0x0040;  // fixed-size Line Printer: 16.67 pitch, 8.5 points
constexpr DWORD kStylePosterSize = 0x0010;   // a face printed at 64.8 points
constexpr DWORD kStyleDoubleByteBold = 0x80000;
constexpr DWORD kStyleDoubleByteItalic = 0x40000;
// 24.8 fixed point: 10 is 2560, 12 is 3072 and 8.5 is 2176.
constexpr LONG FixedPoint(double value) { return static_cast<LONG>(value * 256); }
constexpr LONG kPosterHeight = 16588;
constexpr LONG kLinePrinterPitch = 4267;

struct BitValue {
  DWORD bit;
  LONG value;
};
// Posture from the style word and stroke weight from the weight word: the first bit wins.
constexpr BitValue kPostures[] = {{0x0200, 1}, {0x4000, 4}, {0x8000, 5}};
// Row order settles words with several bits: a weight word with both 0x0400 and 0x1000 gets 3. A
// word with no listed bit gets 0 from FirstBitValue.
constexpr BitValue kStrokeWeights[] = {{0x0400, 3}, {0x1000, 4}, {0x0040, 5}, {0x0020, 2}, {0x2000, 1}, {0x0010, -3}};

template <size_t N>
LONG FirstBitValue(const BitValue (&table)[N], DWORD word) {
  const auto* hit = std::find_if(std::begin(table), std::end(table), [&](const BitValue& row) { return (word & row.bit) != 0; });
  return hit == std::end(table) ? 0 : hit->value;
}

enum class FaceKind { FixedSize, Proportional, FixedPitch };

FaceKind KindOf(const FONTLISTENTRY& entry) {
  // The fixed-size bit is tested first, so it wins over the proportional bit.
  if (entry.weightPitch & kWeightFixedSize) return FaceKind::FixedSize;
  return entry.weightPitch & kWeightProportional ? FaceKind::Proportional : FaceKind::FixedPitch;
}

// A notional width as whole device dots, scaled as the output is.
LONG DeviceWidth(const PDEV& pdev, XFORMOBJ* xform, LONG width) {
  LONGLONG dots = TransformedLength(xform, 0, width, XF_LTOL);
  // Scaling is in thousandths, and zero or below means no scaling.
  if (pdev.geometry.scaling > 0) dots = dots * pdev.geometry.scaling / 1000;
  // Clamped to at least one dot, which also keeps the pitch division in ComputeFontSelection from
  // dividing by zero.
  return static_cast<LONG>(std::max<LONGLONG>(dots, 1));
}

// The advance a fixed-pitch face's pitch is taken from: a device font's space from its
// adjustment table, else its font box; a substituted TrueType font's average width.
LONG PitchWidth(const PDEV& pdev, const REALIZEDFONT& font, const FontList& list, DWORD entry) {
  // Fonts without FO_TYPE_DEVICE take the average width. font.ifi must be non-null here, which
  // ComputeFontSelection checks.
  if (!(font.object && (font.object->flFontType & FO_TYPE_DEVICE)))
    return DeviceWidth(pdev, font.xform, font.ifi->fwdAveCharWidth);
  const FONTADJUSTMENT* adjustments = list.Adjustments(entry);
  const FONTADJUSTMENT* end = adjustments ? adjustments + list.AdjustmentCount(entry) : nullptr;
  // lower_bound needs the adjustment records sorted by code. Without a table both ends are null,
  // so the search returns end and the font box width is used.
  const auto* space = std::lower_bound(adjustments, end, WORD{' '},
                                       [](const FONTADJUSTMENT& record, WORD code) { return record.code < code; });
  if (space != end && space->code == ' ') return DeviceWidth(pdev, font.xform, space->advance);
  return DeviceWidth(pdev, font.xform, font.ifi->rclFontBox.right - font.ifi->rclFontBox.left);
}

bool SameSelection(const FONTSELECTION& a, const FONTSELECTION& b) {
  // A selection that is not known never matches, so it is always sent again.
  return a.known && b.known && a.symbolSet == b.symbolSet && a.spacing == b.spacing && a.pitch == b.pitch &&
         a.height == b.height && a.posture == b.posture && a.weight == b.weight && a.typeface == b.typeface;
}

// Pitch (field 3) is written for all but proportional faces and height (field 4) for all but
// fixed-pitch ones, so a fixed-size face gets both, as in "SD1,629,2,0,3,10,4,12,5,0,6,0,7,4101;".
void WriteHpglSelection(PDEV& pdev, const FONTSELECTION& s, FaceKind kind) {
  CHAR pitch[16], height[16], text[128];
  FixedPointText(s.pitch, pitch);
  FixedPointText(s.height, height);
  std::string command;
  wsprintfA(text, "SD1,%ld,2,%ld,", s.symbolSet, s.spacing);
  command += text;
  if (kind != FaceKind::Proportional) (command += "3,") += std::string(pitch) + ",";
  if (kind != FaceKind::FixedPitch) (command += "4,") += std::string(height) + ",";
  wsprintfA(text, "5,%ld,6,%ld,7,%ld;", s.posture, s.weight, s.typeface);
  command += text;
  WriteOutput(pdev, command);
}

void WritePclSelection(PDEV& pdev, const FONTSELECTION& s, FaceKind kind, LPCSTR symbolSet) {
  // ESC(<number><letter> names the symbol set; ESC(s...T the font, combined into one escape.
  std::string number(symbolSet);
  // OR with 0x20 lowers the letter, so "19U" is sent as number 19 with 'u'. An empty symbol set
  // gives no letter and nothing to pop.
  const CHAR letter = number.empty() ? 0 : static_cast<CHAR>(number.back() | 0x20);
  if (letter) number.pop_back();
  WritePclCommand(pdev, "\x1B(", letter, number.c_str(), TRUE);
  CHAR pitch[16], height[16];
  FixedPointText(s.pitch, pitch);
  FixedPointText(s.height, height);
  // The font's characteristics continue the ESC(s escape with FALSE; only the typeface, written
  // last, passes TRUE.
  WritePclCommand(pdev, "\x1B(s", 'p', s.spacing, FALSE);
  if (kind != FaceKind::Proportional) WritePclCommand(pdev, "\x1B(s", 'h', pitch, FALSE);
  if (kind != FaceKind::FixedPitch) WritePclCommand(pdev, "\x1B(s", 'v', height, FALSE);
  WritePclCommand(pdev, "\x1B(s", 's', s.posture, FALSE);
  WritePclCommand(pdev, "\x1B(s", 'b', s.weight, FALSE);
  WritePclCommand(pdev, "\x1B(s", 't', s.typeface, TRUE);
}

}  // namespace

BOOL MapSymbolSet(LPCSTR entrySymbolSet, UINT codePage, CHAR out[8], UINT& conversionCodePage) {
  const auto* page = std::find_if(std::begin(kCodePageCharSets), std::end(kCodePageCharSets),
                                  [&](const CodePageCharSet& row) { return row.codePage == codePage; });
  if (page == std::end(kCodePageCharSets)) page = kCodePageCharSets;  // the default, 1252
  static_assert(kCodePageCharSets[0].codePage == kDefaultCodePage);
  conversionCodePage = page->codePage;
  size_t length = 0;
  while (length < 8 && entrySymbolSet[length]) ++length;
  // Eight characters with no terminator would not fit `out` with its null, so the mapping fails,
  // though conversionCodePage is already set.
  if (length == 8) return FALSE;
  std::memcpy(out, entrySymbolSet, length + 1);
  // Only "19U" depends on the code page; any other symbol set is used as the entry gives it.
  if (std::strcmp(entrySymbolSet, kLatinSymbolSet) != 0) return TRUE;
  const auto* mapped = std::find_if(std::begin(kCharSetSymbolSets), std::end(kCharSetSymbolSets),
                                    [&](const CharSetSymbolSet& row) { return row.charSet == page->charSet; });
  // A character set no resident symbol set covers (Greek, Hebrew, Thai, Johab) would print
  // as Latin 1: refuse, so that the text takes another route.
  if (mapped == std::end(kCharSetSymbolSets)) return FALSE;
  std::strcpy(out, mapped->symbolSet);
  return TRUE;
}

LONG SymbolSetValue(LPCSTR symbolSet) {
  LONG number = 0;
  while (*symbolSet >= '0' && *symbolSet <= '9') number = number * 10 + (*symbolSet++ - '0');
  // Digits build the number and the next character is the letter: "9R" gives 9 × 32 + 18 = 306.
  // Digits alone give the number × 32.
  return number * 32 + (*symbolSet ? *symbolSet - 64 : 0);
}

void FixedPointText(LONG value, CHAR out[16]) {
  const LONGLONG magnitude = value < 0 ? -LONGLONG{value} : LONGLONG{value};
  const LONGLONG fraction = magnitude & 0xFF;
  // The sign comes from `value` and the integer digits from the magnitude shifted down 8 bits.
  const int length = wsprintfA(out, "%s%lld", value < 0 ? "-" : "", magnitude >> 8);
  if (fraction == 0) return;
  // Three decimals, rounded from the truncated fifth, without trailing zeros.
  const LONGLONG decimals = (fraction * 100000 / 256 + 50) / 100;
  const int written = wsprintfA(out + length, ".%03lld", decimals);
  int end = length + written;
  while (out[end - 1] == '0') --end;
  out[end] = 0;
}

BOOL ComputeFontSelection(const PDEV& pdev, const REALIZEDFONT& font, DWORD entry, UINT codePage,
                          FONTSELECTION& out, CHAR symbolSet[8], UINT& conversionCodePage) {
  const FontList& list = CurrentFontList(pdev);
  // `entry` is 0-based here, unlike the index SelectDeviceFont takes.
  if (entry >= list.Count() || !font.ifi) return FALSE;
  const FONTLISTENTRY& e = list.Entry(entry);
  if (!MapSymbolSet(e.symbolSet, codePage, symbolSet, conversionCodePage)) return FALSE;

  out = FONTSELECTION{};
  out.known = TRUE;
  out.symbolSet = SymbolSetValue(symbolSet);
  out.typeface = static_cast<LONG>(e.typeface);
  // Cyrillic with a typeface outside the list is refused in the same way as an unmapped character
  // set.
  if (out.symbolSet == kCyrillicSymbolSet &&
      std::find(std::begin(kCyrillicTypefaces), std::end(kCyrillicTypefaces), e.typeface) == std::end(kCyrillicTypefaces))
    return FALSE;
  out.spacing = (e.weightPitch & kWeightProportional) ? 1 : 0;

  const FaceKind kind = KindOf(e);
  // Fixed-size faces with neither the ten-pitch bit nor the Line Printer bit keep pitch and height
  // at zero.
  if (kind == FaceKind::FixedSize) {
    if (e.style & kStyleTenPitch) {
      out.pitch = FixedPoint(10);
      out.height = FixedPoint(12);
    } else if (e.style & kStyleLinePrinter) {
      out.pitch = kLinePrinterPitch;
      out.height = FixedPoint(8.5);
    }
  } else {
    if (e.style & kStylePosterSize) {
      out.height = kPosterHeight;
    } else if (pdev.resolution > 0) {
      // A 28.4 length times 16 is dots × 256, and times 72 / resolution it becomes 24.8 points. An
      // em of 100 dots at 600 dpi gives 1600 × 16 × 72 / 600 = 3072, which is 12 points.
      LONGLONG height = LONGLONG{TransformedLength(font.xform, 0, font.ifi->fwdUnitsPerEm, XF_LTOFX)} * 16 * 72 /
                        pdev.resolution;
      if (pdev.geometry.scaling > 0) height = height * pdev.geometry.scaling / 1000;
      out.height = static_cast<LONG>(height);
    }
    // Characters per inch in 24.8: at 600 dpi, a pitch width of 60 dots gives 600 × 256 / 60 =
    // 2560, which is 10 pitch.
    if (kind == FaceKind::FixedPitch) out.pitch = LONG{pdev.resolution} * 256 / PitchWidth(pdev, font, list, entry);
  }

  const bool doubleByte = GlyphSetSlotOf(e.glyphSetCode, e.glyphSetSubCode, font.ifi->jWinCharSet) != kSingleByteGlyphSet;
  // Double-byte faces get bold or italic only when the font object simulates it and the entry's
  // style word permits it.
  if (doubleByte) {
    const FLONG simulations = font.object ? font.object->flFontType : 0;
    out.weight = (simulations & FO_SIM_BOLD) && (e.style & kStyleDoubleByteBold) ? 3 : 0;
    out.posture = (simulations & FO_SIM_ITALIC) && (e.style & kStyleDoubleByteItalic) ? 1 : 0;
  } else {
    out.posture = FirstBitValue(kPostures, e.style);
    out.weight = FirstBitValue(kStrokeWeights, e.weightPitch);
  }
  return TRUE;
}

BOOL SelectDeviceFont(PDEV& pdev, const REALIZEDFONT& font, DWORD index, UINT codePage) {
  FONTSELECTION selection;
  CHAR symbolSet[8];
  UINT conversionCodePage = kDefaultCodePage;
  // `index` is 1-based; 0 selects nothing.
  if (index == 0 ||
      !ComputeFontSelection(pdev, font, index - 1, codePage, selection, symbolSet, conversionCodePage))
    return FALSE;
  // A failed write stops all output of the device context (the output stream keeps the
  // failure), so the writes below need no result of their own.
  DEVICEFONTS& fonts = pdev.fonts;
  // Stored before the comparison, so text converts with this call's code page even when no command
  // is sent.
  fonts.conversionCodePage = conversionCodePage;
  const bool changed = !SameSelection(selection, fonts.selection);
  // Nothing is sent when this selection matches the last one and symbol mode is already on.
  if (!changed && fonts.symbolModeSent) return TRUE;
  // HP-GL/2 mode must be on before "SB1;" and the SD command are written.
  SetHpglMode(pdev, TRUE);
  if (!fonts.symbolModeSent) {
    WriteOutput(pdev, std::string_view("SB1;"));
    fonts.symbolModeSent = TRUE;
  }
  // A call with an unchanged selection can still send "SB1;", but not the SD command.
  if (!changed) return TRUE;
  const FaceKind kind = KindOf(CurrentFontList(pdev).Entry(index - 1));
  WriteHpglSelection(pdev, selection, kind);
  // Controllers with EFI-style PJL (capability bit 26) take the HP-GL/2 selection only.
  if (!(pdev.model.info && (pdev.model.info->capFlags & CAP_SHORTMENU))) {
    // PCL mode is entered only for the PCL escapes, which follow the HP-GL/2 selection.
    SetHpglMode(pdev, FALSE);
    WritePclSelection(pdev, selection, kind, symbolSet);
  }
  // Saved only after the commands are written, so the next call compares against what was last
  // sent.
  fonts.selection = selection;
  return TRUE;
}

// The palettes of a page and what was written into them. Every write updates the cache of
// the current palette; a command that would only repeat the cache is not sent.
#include "raster/palettes.h"

#include <algorithm>
#include <iterator>

#include "core/output_stream.h"
#include "core/pdev.h"
#include "raster/colour_substitution.h"
#include "raster/threshold_matrix.h"
#include "vector/hpgl_output.h"

namespace {

constexpr COLORREF kWhiteColour = 0xFFFFFF;
constexpr COLORREF kBlackColour = 0x000000;
constexpr COLORREF kColourMask = 0xFFFFFF;
// While the HP-GL merge is SRCAND and this palette is current, entries are written without colour
// substitution.
constexpr LONG kPaletteOfOneBitImages = 2;
constexpr LONG kMergeSrcAnd = 0x88;     // the ROP3 index of SRCAND (MC1,136)
constexpr LONG kCopyActivePalette = 6;  // ESC&p6C
constexpr BYTE kNoTreatment = 255;
constexpr BYTE kDeviceRgb = 0;
constexpr BYTE kColourSpace = 2;
constexpr BYTE kDriverConfigDevice = 6;  // ESC*o3W: device id of every driver setting
constexpr BYTE kFunctionLightness = 0;
constexpr BYTE kFunctionSaturation = 1;
constexpr BYTE kFunctionTreatment = 4;
constexpr BYTE kLightnessWithoutDensity = 20;
constexpr DWORD kCapColourTreatment = CAP_SHORTMENU;  // capability bit 26
constexpr SHORT kColourModeDefault = 0;               // ColorMode, the colour selection
constexpr SHORT kColourModeAdjusted = 1;
constexpr BYTE kDefaultTreatment = 6;
constexpr SHORT kAdjustNone = 2;  // coloradjust

// The configuration of one palette. Colour space and treatment are the defaults that the
// colour settings may change.
struct PaletteLayout {
  BYTE encoding;
  BYTE bitsPerIndex;
  BYTE bitsPerPrimary;
  BYTE treatment;
  SHORT UDSETTINGS::*render;  // the model's render algorithm; 0 there means the default
  LONG defaultRender;
};
// Indexed by palette id 0 to 6. Only palette 0 has no treatment, so it always uses device RGB.
constexpr PaletteLayout kPaletteLayouts[kPaletteCount] = {
    {1, 1, 1, kNoTreatment, &UDSETTINGS::MonoRender, 5},
    {3, 8, 8, 6, &UDSETTINGS::BitmapDRTRender, 3},
    {1, 1, 8, 6, &UDSETTINGS::BitmapIDX1Render, 3},
    {1, 4, 8, 6, &UDSETTINGS::BitmapIDX4Render, 3},
    {1, 8, 8, 6, &UDSETTINGS::BitmapIDX8Render, 3},
    {1, 1, 8, 5, &UDSETTINGS::GraphicsRender, 3},
    {1, 1, 8, 5, &UDSETTINGS::TextRender, 3},
};
constexpr LONG kPaletteWithPenWidth = 5;

// Colour treatment by coloradjustOpt while smoothing adjusted colour images.
BYTE SmoothedTreatment(SHORT option) {
  // Options 1 to 3 map to their own treatments; any other value gives 8.
  switch (option) {
    case 1: return 6;
    case 2: return 2;
    case 3: return 7;
    default: return 8;
  }
}

struct Treatment {
  BYTE colourSpace;
  BYTE value;  // kNoTreatment: none sent
};

Treatment TreatmentOf(const PDEV& pdev, LONG palette) {
  const PaletteLayout& layout = kPaletteLayouts[palette];
  if (layout.treatment == kNoTreatment) return {kDeviceRgb, kNoTreatment};
  const DRVDEVMODE& dm = pdev.devmode;
  const bool treatmentModel = pdev.model.info && (pdev.model.info->capFlags & kCapColourTreatment);
  // Adjusted colour checks coloradjust first. On a model with the capability, it sends a treatment
  // only while smoothing. On other models it falls through to the layout's own treatment.
  if (dm.ColorMode == kColourModeAdjusted) {
    if (dm.coloradjust == kAdjustNone) return {kDeviceRgb, kNoTreatment};
    if (treatmentModel)
      return dm.ColorImageSmooth ? Treatment{kColourSpace, SmoothedTreatment(dm.coloradjustOpt)}
                                 : Treatment{kDeviceRgb, kNoTreatment};
  } else if (dm.ColorMode == kColourModeDefault && treatmentModel) {
    // Example: palette 5 in default colour mode on a model with the capability gets {2, 6} instead
    // of the layout's 5.
    return {kColourSpace, kDefaultTreatment};
  }
  return {kColourSpace, layout.treatment};
}

LONG RenderAlgorithm(const PDEV& pdev, LONG palette) {
  const PaletteLayout& layout = kPaletteLayouts[palette];
  // The member pointer reads this palette's own field. Without model info, or with a value of 0 or
  // below, the layout's default is used.
  const LONG model = pdev.model.info ? pdev.model.info->ud.*layout.render : 0;
  return model > 0 ? model : layout.defaultRender;
}

// Lightness and saturation: the grey tone in grey mode, the colour settings in colour.
void ToneValues(const PDEV& pdev, BYTE& lightness, BYTE& saturation) {
  const DRVDEVMODE& dm = pdev.devmode;
  if (!IsColourMode(dm)) {
    const GREYTONE tone = GreyToneOf(dm);
    lightness = LOBYTE(tone.darkness);
    saturation = LOBYTE(tone.contrast);
    return;
  }
  // Default colour mode with density 0 uses the fixed lightness 20, whatever the darkness setting
  // is.
  lightness = dm.ColorMode == kColourModeDefault && dm.ColorDensity == 0 ? kLightnessWithoutDensity
                                                                      : LOBYTE(dm.ColorDarkness);
  saturation = LOBYTE(dm.ColorContrast);
}

BOOL WriteDriverSetting(PDEV& pdev, BYTE function, BYTE value) {
  const BYTE setting[] = {kDriverConfigDevice, function, value};
  // Three bytes: device id, function, value.
  return WritePclBlock(pdev, "\x1B*o", 'w', setting, sizeof setting);
}

// ESC*v6W: colour space, encoding, bits per index, bits per primary (red, green, blue).
BOOL WriteImageConfiguration(PDEV& pdev, LONG palette, BYTE colourSpace) {
  const PaletteLayout& layout = kPaletteLayouts[palette];
  // Six bytes, so the command reads ESC*v6W.
  const BYTE configuration[] = {colourSpace,           layout.encoding,       layout.bitsPerIndex,
                                layout.bitsPerPrimary, layout.bitsPerPrimary, layout.bitsPerPrimary};
  return WritePclBlock(pdev, "\x1B*v", 'w', configuration, sizeof configuration);
}

bool IsKnownPalette(LONG id) { return id >= 0 && id < kPaletteCount; }

void ForgetPalette(PALETTESTATE& state, LONG id) {
  std::fill(std::begin(state.entries[id]), std::end(state.entries[id]), kUnknownColour);
  // The foreground record of this palette goes too, so the next SetForeground sends ESC*v1S again.
  if (state.foregroundPalette == id) state.foregroundPalette = kUnknownState;
}

// The cache slot of an entry of the current palette; none when the palette is unknown.
DWORD* CachedEntry(PALETTESTATE& state, LONG index) {
  // With no known current palette, every write goes out and nothing is recorded.
  return IsKnownPalette(state.current) ? &state.entries[state.current][index] : nullptr;
}

bool SubstitutionSuspended(const PDEV& pdev) {
  return pdev.hpgl.merge == kMergeSrcAnd && pdev.palettes.current == kPaletteOfOneBitImages;
}

// One palette of the page set-up, after its control id is set.
BOOL SetUpPalette(PDEV& pdev, LONG palette) {
  PALETTESTATE& state = pdev.palettes;
  // Each step below puts its call before "&& ok", so an earlier failure never skips a later
  // command; ok only collects the result.
  BOOL ok = SelectPalette(pdev, palette);
  const Treatment treatment = TreatmentOf(pdev, palette);
  ok = WriteImageConfiguration(pdev, palette, treatment.colourSpace) && ok;
  // SelectPalette has just written entries 0 and 1, but they are forgotten here. The cached writes
  // below therefore always send them again.
  ForgetPalette(state, palette);  // a new configuration starts from the printer's defaults
  if (treatment.value != kNoTreatment) ok = WriteDriverSetting(pdev, kFunctionTreatment, treatment.value) && ok;
  ok = WritePclEscape(pdev, "\x1B*t", 'j', RenderAlgorithm(pdev, palette), TRUE) && ok;
  BYTE lightness = 0, saturation = 0;
  ToneValues(pdev, lightness, saturation);
  ok = WriteDriverSetting(pdev, kFunctionLightness, lightness) && ok;
  ok = WriteDriverSetting(pdev, kFunctionSaturation, saturation) && ok;
  ok = SetPaletteEntry(pdev, kWhiteColour, 0, TRUE) && ok;
  ok = SetPaletteEntry(pdev, kBlackColour, 1, TRUE) && ok;
  return SetForeground(pdev) && ok;
}

}  // namespace

BOOL WritePclEscape(PDEV& pdev, LPCSTR prefix, CHAR letter, LONG value, BOOL final) {
  // The command is written even when leaving HP-GL failed; only the result reports that failure.
  const BOOL inPcl = SetHpglMode(pdev, FALSE);
  return WritePclCommand(pdev, prefix, letter, value, final) && inPcl;
}

BOOL WritePclBlock(PDEV& pdev, LPCSTR prefix, CHAR letter, const BYTE* bytes, DWORD count) {
  // The byte count goes out as the escape's value, final, so the letter is upper case; the bytes
  // follow at once.
  const BOOL head = WritePclEscape(pdev, prefix, letter, static_cast<LONG>(count), TRUE);
  return WriteOutput(pdev, bytes, count) && head;
}

void ResetPaletteState(PALETTESTATE& state) {
  state.current = kUnknownState;
  for (auto& palette : state.entries) std::fill(std::begin(palette), std::end(palette), kUnknownColour);
  state.foregroundPalette = kUnknownState;
  state.foregroundColour = kUnknownColour;
  state.patternId = kUnknownState;
  state.patternPens[0] = state.patternPens[1] = kUnknownColour;
  state.greyLevel = kUnknownState;
  state.patternType = kUnknownState;
  state.sourceMode = kUnknownState;
  state.patternMode = kUnknownState;
  state.indexedImagePalette = FALSE;
  // Cleared last, so ApplyResend resets the state once per request. pagePalettes,
  // nextBrushPattern, the threshold matrix and solidBrush are left alone.
  state.resend = FALSE;
}

void ApplyResend(PALETTESTATE& state) {
  if (state.resend) ResetPaletteState(state);
}

void InitColourState(PDEV& pdev) {
  ResetPaletteState(pdev.palettes);
  InitThresholdMatrix(pdev);
}

BOOL SetupColourPage(PDEV& pdev) {
  ApplyResend(pdev.palettes);
  pdev.palettes.pagePalettes = TRUE;
  BOOL ok = TRUE;
  for (LONG palette = 0; palette < kPaletteCount; ++palette) {
    // ESC&p<id>i sets the control id and ESC&p6c copies the active palette into it, so the
    // printer's entries of that id are unknown from here on.
    ok = WritePclEscape(pdev, "\x1B&p", 'i', palette, FALSE) && ok;
    ok = WritePclEscape(pdev, "\x1B&p", 'c', kCopyActivePalette, TRUE) && ok;
    ForgetPalette(pdev.palettes, palette);
    ok = SetUpPalette(pdev, palette) && ok;
    // Only palette 5 gets the HP-GL pen width. The stream is then put back into PCL for the next
    // palette's escapes.
    if (palette == kPaletteWithPenWidth) {
      ok = WriteHpgl(pdev, "PW0.05;") && ok;
      // The cache bit is cleared because PW0.05 replaced whatever width was known.
      pdev.hpgl.known &= ~kCachePenWidth;  // whatever pen width was cached is gone
      ok = SetHpglMode(pdev, FALSE) && ok;
    }
  }
  return ok;
}

// Ids outside 0 to 6 send nothing. After the loop of SetupColourPage, palette 6 is current.
BOOL SelectPalette(PDEV& pdev, LONG id) {
  if (!IsKnownPalette(id)) return FALSE;
  PALETTESTATE& state = pdev.palettes;
  ApplyResend(state);
  BOOL ok = TRUE;
  if (state.current != id) {
    ok = WritePclEscape(pdev, "\x1B&p", 's', id, TRUE);
    state.current = id;
  }
  // useCache FALSE: entries 0 and 1 go out on every call, even when the palette did not change.
  ok = SetPaletteEntry(pdev, kWhiteColour, 0, FALSE) && ok;
  return SetPaletteEntry(pdev, kBlackColour, 1, FALSE) && ok;
}

BOOL SetPaletteEntry(PDEV& pdev, COLORREF colour, LONG index, BOOL useCache) {
  if (index < 0 || index >= kPaletteEntries) return FALSE;
  PALETTESTATE& state = pdev.palettes;
  ApplyResend(state);
  // The high byte is dropped, so no colour can equal kUnknownColour in the cache.
  colour &= kColourMask;
  if (!SubstitutionSuspended(pdev)) colour = SubstituteColour(pdev.devmode, colour);
  DWORD* cached = CachedEntry(state, index);
  // The cache holds substituted colours, so the comparison happens after substitution. Without
  // useCache the command is sent, but the cache is still updated.
  if (useCache && cached && *cached == colour) return TRUE;
  // Only the first part leaves HP-GL. The others continue the same escape, and only the index part
  // ends it.
  BOOL ok = WritePclEscape(pdev, "\x1B*v", 'a', GetRValue(colour), FALSE);
  ok = WritePclCommand(pdev, "\x1B*v", 'b', GetGValue(colour), FALSE) && ok;
  ok = WritePclCommand(pdev, "\x1B*v", 'c', GetBValue(colour), FALSE) && ok;
  ok = WritePclCommand(pdev, "\x1B*v", 'i', index, TRUE) && ok;
  if (cached) *cached = colour;
  return ok;
}

BOOL SetForeground(PDEV& pdev) {
  PALETTESTATE& state = pdev.palettes;
  ApplyResend(state);
  const DWORD* entry = CachedEntry(state, 1);
  // Skipped only when entry 1 is known and the recorded foreground is this palette with that
  // colour. With no known palette the record becomes unknown, so the next call sends again.
  if (entry && *entry != kUnknownColour && state.foregroundPalette == state.current &&
      state.foregroundColour == *entry)
    return TRUE;
  const BOOL ok = WritePclEscape(pdev, "\x1B*v", 's', 1, TRUE);
  state.foregroundPalette = entry ? state.current : kUnknownState;
  state.foregroundColour = entry ? *entry : kUnknownColour;
  return ok;
}

BOOL SetPenColour(PDEV& pdev, COLORREF colour, LONG pen, PenSubstitution substitution) {
  if (pen < 0 || pen >= kPaletteEntries) return FALSE;
  PALETTESTATE& state = pdev.palettes;
  ApplyResend(state);
  colour &= kColourMask;
  if (substitution == PenSubstitution::Apply) colour = SubstituteColour(pdev.devmode, colour);
  // Grey mode, an image palette, pen 0 and white: nothing is sent and the cache is not touched.
  if (!IsColourMode(pdev.devmode) && state.indexedImagePalette && pen == 0 && colour == kWhiteColour) return TRUE;
  // Pens share the cache slots of the current palette's entries: pen n is entry n.
  DWORD* cached = CachedEntry(state, pen);
  if (cached && *cached == colour) return TRUE;
  const BOOL ok = WriteHpgl(pdev, "PC%d,%d,%d,%d;", {pen, GetRValue(colour), GetGValue(colour), GetBValue(colour)});
  if (cached) *cached = colour;
  return ok;
}

BOOL SetSolidColour(PDEV& pdev, COLORREF colour, BOOL foreground) {
  // Pen 0 white and pen 1 the colour, both through the pen cache and colour substitution.
  BOOL ok = SetPenColour(pdev, kWhiteColour, 0);
  ok = SetPenColour(pdev, colour, 1) && ok;
  if (foreground) ok = SetForeground(pdev) && ok;
  return ok;
}

// The header's quality lines: resolution, toner saving, and the colour set-up with the
// colour appearance blocks.
#include <iterator>
#include <numeric>
#include <utility>

#include "core/pdev.h"
#include "jobcontrol/header_steps.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/pjl_lines.h"
#include "jobcontrol/pjl_text.h"

namespace {

constexpr WORD kFineGradation = 5;   // dmBitsPerPel
constexpr WORD kDeepGradation = 4;
constexpr SHORT kModeTallDots = 0x1;  // resolution-mode bit 0: 600 x 1200
constexpr SHORT kColourMatchingTab = 2;
constexpr BYTE kProfileRoute = 2;     // GProColorMode: the printer's own quality route
constexpr SHORT kTonerSaveOn = 1;
constexpr SHORT kTonerSaveLight = 2;
constexpr SHORT kDefaultTonerValue = 30;  // the printer's own; never sent
constexpr WORD kHighestOwnTonerSaveType = 8;
constexpr WORD kGraphicsTonerReduction = 0x4;
constexpr WORD kDetailPenWidthAdjust = 0x8;
constexpr BYTE kAppearanceCheckBase = 85;
constexpr SHORT kLongestAppearanceBlock = 254;

// The resolution-mode code's bits; no mode (-1) has none.
SHORT ModeBits(const PDEV& pdev) { return pdev.resolutionMode < 0 ? SHORT{0} : pdev.resolutionMode; }

// Toner-save items 2 to 4: the saving in per cent.
constexpr LONG kTonerSaveValues[] = {15, 35, 50};

// Black generation: image and graphics, then text, by selector 0 to 3.
struct BLACKGENERATION {
  LPCSTR imageGraphics;
  LPCSTR text;
};
constexpr BLACKGENERATION kBlackGeneration[] = {
    {"IMAGE1GRAPHIC1", "AUTO"},
    {"IMAGE1GRAPHIC2", "AUTO"},  // selector 1 without automatic black
    {"IMAGE2GRAPHIC1", "AUTO"},
    {"IMAGE2GRAPHIC2", "AUTO"},
};
constexpr BLACKGENERATION kAutoBlackGeneration = {"IMAGE1GRAPHIC1", "MODE2"};  // selector 1

// Colour matching on the printer's profiles: one line per setting of the job.
struct PROFILELINE {
  // Member pointer to the byte that the line's single %d takes. It is widened to LONGLONG before
  // formatting.
  BYTE DRVDEVMODE::*value;
  LPCSTR format;
};
// These lines are written in this order, after QORCOLORROUTE=CUSTOM.
constexpr PROFILELINE kProfileLines[] = {
    {&DRVDEVMODE::GProInRGBProf, "@PJL SET QORINPUTRGBPROFILE=%d"},
    {&DRVDEVMODE::GProInCMYKProf, "@PJL SET QORINPUTCMYKPROFILE=%d"},
    {&DRVDEVMODE::GProOutProfile, "@PJL SET QOROUTPUTPROFILE=%d"},
    {&DRVDEVMODE::GProRndrIntent, "@PJL SET QORRENDERINGINTENT=%d"},
    {&DRVDEVMODE::GProPrecision, "@PJL SET QORCOLORPRECISION=%d"},
};

// What the EFI-style controller is told: render mode, toner reduction, the job-information
// texts and the user-authentication blocks.
BOOL WriteControllerColourLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  const DRVDEVMODE& dm = pdev.devmode;
  // `ok` gathers failures. Each later write comes before `&& ok`, so a failed earlier line does
  // not stop the next one from being tried.
  BOOL ok = WritePjl(pdev, "@PJL SET RENDERMODE=%s", {context.colour ? "COLOR" : "GRAYSCALE"});
  // The toner-reduction comment goes out only when ColorMode and ColorTab are both 1.
  if (dm.ColorMode == 1 && dm.ColorTab == 1)
    ok = WritePjl(pdev, "@PJL COMMENT EFIPJL SET TONERREDUCTION=%s",
                  {(dm.GraphicsFlags & kGraphicsTonerReduction) ? "GENERICON" : "GENERICOFF"}) && ok;
  // The job-information texts, each bounded by its field.
  const struct {
    LPCWSTR text;
    size_t chars;
    LPCSTR setting;
  } texts[] = {{dm.JobInfoText1, std::size(dm.JobInfoText1), "CUSTOM1"},
               {dm.JobInfoText2, std::size(dm.JobInfoText2), "CUSTOM2"},
               {dm.JobInfoText3, std::size(dm.JobInfoText3), "DEPTPASSWORD"},
               {dm.JobInfoText4, std::size(dm.JobInfoText4), "CUSTOM3"}};
  for (const auto& row : texts) {
    // The field's length in characters is passed as the bound. An empty result writes nothing for
    // that setting.
    const std::string text = PjlText(row.text, row.chars);
    if (!text.empty()) ok = WritePjl(pdev, "@PJL COMMENT EFIPJL SET %s=\"%s\"", {row.setting, text.c_str()}) && ok;
  }
  // The authentication blocks are raw bytes from the job information. Each is written in pieces
  // rather than through WritePjl's format.
  for (auto [field, setting] : {std::pair{kJobAuthTag, "EFIUATAG"}, std::pair{kJobAuthUser, "EFFOR"}}) {
    const auto block = JobBytes(pdev.job, field);
    if (block.empty()) continue;
    const std::string text = PjlText(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()),
                                     block.size());
    // Within one line the pieces chain with &&, so a failed piece skips the rest of that line. The
    // other block is still tried.
    ok = WriteOutput(pdev, "@PJL COMMENT EFIPJL SET ") && WriteOutput(pdev, setting) && WriteOutput(pdev, "=\"") &&
         WriteOutput(pdev, text) && WriteOutput(pdev, "\"\n") && ok;
  }
  return ok;
}

BOOL WriteBlackGenerationLines(PDEV& pdev) {
  // This is not const because selector 3 below clears BlackFinishOn. WritePrinterColourLines reads
  // that field afterwards for QORTRUEBLACK.
  DRVDEVMODE& dm = pdev.devmode;
  // The own black-finish selector applies only when ColorMode and ColorTab are both non-zero.
  // Otherwise the automatic selector is used.
  const bool ownSelector = dm.ColorMode != 0 && dm.ColorTab != 0;
  const SHORT selector = ownSelector ? dm.BlackFinishMode : dm.AutoColorBkMode;
  if (selector < 0 || selector >= static_cast<SHORT>(std::size(kBlackGeneration))) return TRUE;
  // Selector 1 with AutoBlack set gives IMAGE1GRAPHIC1 and MODE2. Selector 1 without AutoBlack
  // gives IMAGE1GRAPHIC2 and AUTO.
  const BLACKGENERATION& row = selector == 1 && dm.AutoBlack != 0 ? kAutoBlackGeneration : kBlackGeneration[selector];
  // Unlike the accumulating writers, this chain skips the text line when the image line fails.
  const BOOL ok = WritePjl(pdev, "@PJL SET QORBKGENERATEMODE=%s", {row.imageGraphics}) &&
                  WritePjl(pdev, "@PJL SET QORTEXTBKGENERATEMODE=%s", {row.text});
  // The automatic selector's black generation replaces true black for the rest of the job.
  if (!ownSelector && selector == 3) dm.BlackFinishOn = 0;
  return ok;
}

BOOL WriteColourRouteLines(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  // There are three routes. ColorTab 2 with GProColorMode 0 or 1 sends the custom profile lines.
  // Tab 2 with mode 2 sends a fixed quality set. Any other combination takes the ASIC route with
  // black generation.
  if (dm.ColorTab == kColourMatchingTab && dm.GProColorMode < kProfileRoute) {
    BOOL ok = WritePjl(pdev, "@PJL SET QORCOLORROUTE=CUSTOM");
    for (const PROFILELINE& row : kProfileLines) ok = WritePjl(pdev, row.format, {LONGLONG{dm.*row.value}}) && ok;
    // Only bit 0 of GProBlackMode decides black preservation.
    ok = WritePjlSwitch(pdev, "@PJL SET QORBLACKPRESERVATION=", (dm.GProBlackMode & 0x1) != 0) && ok;
    return WritePjlSwitch(pdev, "@PJL SET QORTEXTGRAPHICSTRUEBLACK=", dm.GProTxeGraBlack != 0) && ok;
  }
  if (dm.ColorTab == kColourMatchingTab && dm.GProColorMode == kProfileRoute) {
    return WritePjl(pdev, "@PJL SET QORBKGENERATEMODE=IMAGE1GRAPHIC1") &&
           WritePjl(pdev, "@PJL SET QORTEXTBKGENERATEMODE=AUTO") &&
           WritePjl(pdev, "@PJL SET QORCOLOROPERATIONTYPE=QUALITY") &&
           WritePjl(pdev, "@PJL SET QORBKPRESERVATIONMODE=DISABLE");
  }
  // The black-generation lines are skipped when the route line fails.
  return WritePjl(pdev, "@PJL SET QORCOLORROUTE=ASIC") && WriteBlackGenerationLines(pdev);
}

BOOL WritePrinterColourLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  const DRVDEVMODE& dm = pdev.devmode;
  BOOL ok = TRUE;
  // A grey job gets only its render mode here. The screen line, the route lines and both
  // colour-only true-black lines are left out.
  if (!context.colour) {
    ok = WritePjl(pdev, "@PJL SET RENDERMODE=GRAYSCALE");
  } else {
    // The fine screen is chosen when ScreenFlag is set or when dmBitsPerPel is 5; either one is
    // enough.
    const bool fine = dm.ScreenFlag != 0 || dm.dm.dmBitsPerPel == kFineGradation;
    ok = WritePjl(pdev, "@PJL SET RENDERMODE=COLOR") &&
         WritePjl(pdev, "@PJL SET LPARM:PCL QORCOLORSCREEN=%s", {fine ? "FINESCREEN" : "NORMAL"}) &&
         WriteColourRouteLines(pdev);
  }
  // This runs after WriteColourRouteLines, so a BlackFinishOn cleared by automatic selector 3 goes
  // out as off.
  ok = WritePjlSwitch(pdev, "@PJL SET LPARM:PCL QORTRUEBLACK=", dm.BlackFinishOn == 1) && ok;
  if (context.colour) {
    // Graphic true black is on exactly when AutoBlack is zero. Text true black is always ON for a
    // colour job.
    ok = WritePjlSwitch(pdev, "@PJL SET LPARM:PCL QORGRAPHICTRUEBLACK=", dm.AutoBlack == 0) &&
         WritePjl(pdev, "@PJL SET LPARM:PCL QORTEXTTRUEBLACK=ON") && ok;
  }
  return WritePjlSwitch(pdev, "@PJL SET LPARM:PCL QORPENWIDTHADJUST=", (dm.DetailFlags & kDetailPenWidthAdjust) != 0) &&
         ok;
}

// A block goes out only when its check byte holds: 85 less the sum of its bytes.
bool AppearanceBlockValid(const BYTE* data, SHORT length) {
  // The length must be 1 to 254. data[length] holds the check byte, so a block spans length plus
  // one bytes.
  if (length < 1 || length > kLongestAppearanceBlock) return false;
  // Worked example: bytes 10 and 20 sum to 30, so the check byte must be 55. Larger sums wrap when
  // cut to a byte, so a sum of 100 needs 241.
  const unsigned sum = std::accumulate(data, data + length, 0u);
  return static_cast<BYTE>(kAppearanceCheckBase - sum) == data[length];
}

BOOL WriteAppearanceBlocks(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  // Blocks are sent only on non-short-menu models with ColorMode and ColorTab both 1.
  if (HasCapability(pdev, CAP_SHORTMENU) || dm.ColorMode != 1 || dm.ColorTab != 1) return TRUE;
  struct BLOCK {
    const BYTE* data;
    SHORT length;
    LPCSTR target;
  };
  const BLOCK blocks[] = {{dm.ColorBlock1, dm.ColorBlock1Length, "COLORAPPEARANCENT"},
                          {dm.ColorBlock2, dm.ColorBlock2Length, "COLORAPPEARANCENV"}};
  BOOL ok = TRUE;
  for (const BLOCK& block : blocks) {
    // An invalid block is skipped and does not make the result FALSE.
    if (!AppearanceBlockValid(block.data, block.length)) continue;
    // Only `length` bytes follow the locate line, so the check byte itself is not sent. WriteUel
    // follows.
    ok = WritePjl(pdev, "@PJL QORWRITE LOCATE:%s DATA=H000000E4", {block.target}) &&
         WriteOutput(pdev, block.data, static_cast<size_t>(block.length)) && WriteUel(pdev) && ok;
  }
  return ok;
}

}  // namespace

BOOL WriteResolutionLine(PDEV& pdev) {
  const DEVMODEW& dm = pdev.devmode.dm;
  // No mode (-1) yields no bits, so the tall-dot value is never chosen then.
  const bool tall = (ModeBits(pdev) & kModeTallDots) != 0;
  LPCSTR value = "X600Y600LEVEL2";
  // Short-menu models test Y resolution 1200 first, then bits per pel, then the tall-dot bit. For
  // example, Y 600 with dmBitsPerPel 4 gives X1200Y600LEVEL16.
  if (HasCapability(pdev, CAP_SHORTMENU)) {
    if (dm.dmYResolution == 1200) value = "X1200Y1200LEVEL2";
    else if (dm.dmBitsPerPel == kDeepGradation) value = "X1200Y600LEVEL16";
    else if (dm.dmBitsPerPel == kFineGradation) value = "X600Y600LEVEL32";
    else if (tall) value = "X600Y1200LEVEL2";
  } else if (dm.dmYResolution == 600) {
    // On other models, any Y resolution other than 600 keeps X600Y600LEVEL2.
    if (dm.dmBitsPerPel == kFineGradation) value = "X600Y600LEVEL4";
    else if (tall) value = "X600Y1200LEVEL2";
  }
  return WritePjl(pdev, "@PJL SET QORRESOLUTION=%s", {value});
}

BOOL WriteTonerSaveLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  const DRVDEVMODE& dm = pdev.devmode;
  // Items work as follows. Item 1 sends off with value 0. Items 2 to 4 send on with 15, 35 or 50
  // per cent. Other non-negative items send only the black-preservation switch. Item -1 uses the
  // TonerSave settings. Items below -1 send nothing.
  const SHORT item = dm.sTonerSaveItem;
  constexpr LPCSTR kMode = "@PJL SET QORTONERSAVEMODE=%s";
  constexpr LPCSTR kValue = "@PJL SET QORTONERSAVEVALUE=%d";
  constexpr LPCSTR kBlack = "@PJL SET QORTONERSAVEBLACKPRESERVATION=";
  if (item == 1)
    return WritePjl(pdev, kMode, {"OFF"}) && WritePjl(pdev, kValue, {0}) && WritePjlSwitch(pdev, kBlack, false);
  if (item >= 2 && item <= 4)
    return WritePjl(pdev, kMode, {"ON"}) && WritePjl(pdev, kValue, {kTonerSaveValues[item - 2]}) &&
           WritePjlSwitch(pdev, kBlack, dm.bTonerSave_100 != 0);
  if (item >= 0) return WritePjlSwitch(pdev, kBlack, dm.bTonerSave_100 != 0);
  if (item != -1) return TRUE;
  // Toner-save types above 8 send ECONOMODE instead. A TonerSave other than 1 or 2 gives OFF.
  if (TonerSaveType(pdev.model) > kHighestOwnTonerSaveType) {
    const LPCSTR economy = dm.TonerSave == kTonerSaveOn ? "ON" : dm.TonerSave == kTonerSaveLight ? "LIGHT" : "OFF";
    return WritePjl(pdev, "@PJL SET ECONOMODE=%s", {economy});
  }
  // A grey job sends OFF unless bMonoTonerSave is set, even when TonerSave is on.
  const bool greyWithoutSaving = !context.colour && dm.bMonoTonerSave == 0;
  if (greyWithoutSaving || dm.TonerSave != kTonerSaveOn) return WritePjl(pdev, kMode, {"OFF"});
  const SHORT value = context.colour ? dm.TonerSaveValueColor : dm.TonerSaveValueMono;
  // The value comes from the colour or the mono field, depending on the job. A value of 30 writes
  // only the mode line.
  return WritePjl(pdev, kMode, {"ON"}) && (value == kDefaultTonerValue || WritePjl(pdev, kValue, {value}));
}

BOOL WriteColourLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  // Short-menu models take the controller lines and others take the printer lines.
  // WriteAppearanceBlocks runs first in the return expression, so the blocks go out even when the
  // colour lines failed.
  const BOOL ok = HasCapability(pdev, CAP_SHORTMENU) ? WriteControllerColourLines(pdev, context)
                                                : WritePrinterColourLines(pdev, context);
  return WriteAppearanceBlocks(pdev) && ok;
}

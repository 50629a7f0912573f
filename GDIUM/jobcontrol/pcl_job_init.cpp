// The PCL set-up of the job: written behind the header, and again, with the resolution
// line before it, when a PDEV continues the document at another resolution.
#include "core/graphics_state.h"
#include "core/pdev.h"
#include "jobcontrol/header_steps.h"
#include "jobcontrol/job_header.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/pjl_lines.h"

namespace {

constexpr DWORD kPosterLayout = 2;

// The duplex binding of ESC&l<d>S: long edge 1, short edge 2, simplex 0.
LONG DuplexBinding(const PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  if (dm.dwFinishingMode == kPosterLayout || dm.DuplexFromApp != 0) return 0;
  LONG binding = 0;
  if (dm.dm.dmDuplex == DMDUP_VERTICAL) binding = 1;
  else if (dm.dm.dmDuplex == DMDUP_HORIZONTAL) binding = 2;
  else return 0;
  // A custom size turned across the page binds on the other edge.
  const bool landscape = pdev.geometry.landscape != FALSE;
  const bool turned = landscape ? dm.dm.dmPaperLength > dm.dm.dmPaperWidth : dm.dm.dmPaperLength < dm.dm.dmPaperWidth;
  if (IsCustomPaperCode(dm.dm.dmPaperSize) && turned) binding = 3 - binding;
  return binding;
}

BOOL WriteGreyOrColour(PDEV& pdev) {
  return WritePclCommand(pdev, "\x1B&b", 'm', LONG{IsColourJob(pdev) ? 0 : 1}, TRUE);
}

BOOL WriteResolutionEscapes(PDEV& pdev) {
  const LONG resolution = pdev.devmode.dm.dmYResolution;
  return WritePclCommand(pdev, "\x1B&u", 'd', resolution, TRUE) &&
         WritePclCommand(pdev, "\x1B*t", 'r', resolution, TRUE);
}

// The resolution of a continued document: mode bits tested in the order the printer
// prefers them; nullptr for a resolution that has no line.
LPCSTR ChangedResolution(WORD resolution, SHORT mode) {
  const SHORT bits = mode < 0 ? SHORT{0} : mode;
  struct MODENAME {
    SHORT bit;
    LPCSTR name;
  };
  constexpr MODENAME k300[] = {{0x10, "600"}};
  constexpr MODENAME k600[] = {{0x20, "FAST1200"}, {0x40, "FAST1200X2400"}, {0x2, "X600Y2400"}, {0x1, "X600Y1200"}};
  constexpr MODENAME k1200[] = {{0x2, "X1200Y2400"}, {0x1, "X600Y1200"}};
  const auto pick = [bits](const auto& names, LPCSTR otherwise) {
    for (const MODENAME& each : names)
      if (bits & each.bit) return each.name;
    return otherwise;
  };
  switch (resolution) {
    case 300: return pick(k300, "300");
    case 600: return pick(k600, "600");
    case 1200: return pick(k1200, "1200");
    default: return nullptr;
  }
}

// The copies escape (normal uncollated jobs) and the duplex escape of the job's PCL set-up.
BOOL WriteCopiesAndDuplex(PDEV& pdev) {
  BOOL ok = TRUE;
  // Uncollated copies are the printer's; the escape stays open to combine with the duplex.
  if (pdev.devmode.wJobType == 0 && !JobCollated(pdev))
    ok = WritePclCommand(pdev, "\x1B&l", 'x', JobCopyCount(pdev), FALSE);
  return WritePclCommand(pdev, "\x1B&l", 's', DuplexBinding(pdev), TRUE) && ok;
}

}  // namespace

BOOL WritePclJobInit(PDEV& pdev) {
  BOOL ok = WritePclReset(pdev);
  ok = WriteGreyOrColour(pdev) && ok;
  ok = WritePclCommand(pdev, "\x1B*r", 'f', LONG{0}, TRUE) && ok;
  ok = WriteGraphicsSetup(pdev) && ok;
  if (HasCapability(pdev, CAP_SHORTMENU) && pdev.devmode.ColorMode != 0)
    ok = WritePclCommand(pdev, "\x1B*t", 'i', "1.000", TRUE) && ok;
  ok = WriteResolutionEscapes(pdev) && ok;
  return WriteCopiesAndDuplex(pdev) && ok;
}

BOOL WriteResolutionChange(PDEV& pdev) {
  const LPCSTR resolution = ChangedResolution(pdev.devmode.dm.dmYResolution, pdev.resolutionMode);
  const SOURCEMEDIA page = EffectiveSourceAndMedia(pdev, pdev.document.pagesStarted);
  BOOL ok = WriteUel(pdev);
  if (resolution != nullptr) ok = WritePjl(pdev, "@PJL SET QORRESOLUTION=%s", {resolution}) && ok;
  ok = WritePjl(pdev, "@PJL ENTER LANGUAGE=PCL") && ok;
  ok = WriteGreyOrColour(pdev) && ok;
  ok = WritePclReset(pdev) && ok;
  ok = WritePclCommand(pdev, "\x1B*r", 'f', LONG{0}, TRUE) && ok;
  ok = WriteGraphicsSetup(pdev) && ok;
  const LONG source = PclPaperSource(page.source, pdev.devmode.MPFisManual != 0);
  ok = WritePclCommand(pdev, "\x1B&l", 'h', source, TRUE) && ok;
  ok = WriteResolutionEscapes(pdev) && ok;
  return WriteCopiesAndDuplex(pdev) && ok;
}

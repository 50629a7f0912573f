// Overlays: printer macros the job information names, called at the start of each
// physical page they select. A called macro leaves the printer's graphics state unknown.
#include "core/graphics_state.h"
#include "core/pdev.h"
#include "core/sheets.h"

namespace {

// Models without capability bit 26 also need the text and label state reset.
constexpr CAPFLAGS kCapKeepsLabelState = CAP_SHORTMENU;
static_assert(kCapKeepsLabelState == 1u << 26);

constexpr LONG kCallMacro = 3;

// After the macros: the pattern and graphics caches start again from a reset printer.
BOOL ResetStateAfterOverlays(PDEV& pdev) {
  ResetGraphicsState(pdev);
  if (!WritePclCommand(pdev, "\x1B*c", 'f', LONG{0}, TRUE)) return FALSE;
  if (pdev.model.info != nullptr && (pdev.model.info->capFlags & kCapKeepsLabelState)) return TRUE;
  return WritePclCommand(pdev, "\x1B&c", 't', LONG{0}, TRUE) && WritePclCommand(pdev, "\x1B&t", 'p', LONG{0}, TRUE) &&
         SetHpglMode(pdev, TRUE) && WriteOutput(pdev, "DI;") && SetHpglMode(pdev, FALSE);
}

}  // namespace

BOOL WriteOverlays(PDEV& pdev) {
  const DWORD page = pdev.document.pagesSent + 1;
  bool called = false;
  for (const OVERLAYRECORD& record : Overlays(pdev.job)) {
    if (!OverlayOnPage(record, page)) continue;
    for (SHORT macro : OverlayMacros(record)) {
      // ESC&f<n>y3X: select the macro and call it, one combined escape.
      if (!SetHpglMode(pdev, FALSE) || !WritePclCommand(pdev, "\x1B&f", 'y', LONG{macro}, FALSE) ||
          !WritePclCommand(pdev, "\x1B&f", 'x', kCallMacro, TRUE))
        return FALSE;
      called = true;
    }
  }
  return !called || ResetStateAfterOverlays(pdev);
}

// DrvDisablePDEV: the end of a PDEV and of everything it owns.
#include "core/document_buffers.h"
#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "jobcontrol/job_secrets.h"
#include "raster/brushes.h"
#include "raster/image_processing.h"
#include "raster/raster_colour.h"

void DestroyPdev(PDEV* pdev) {
  if (!pdev) return;
  WipeHoldJobPin(*pdev);  // a PDEV left behind by a reset still holds the job's PIN
  FreeDocumentBuffers(*pdev);
  FreeJobInfo(pdev->job);
  ReleaseRasterColour(*pdev);
  ReleaseImageProcessing(*pdev);
  FreeSolidBrush(*pdev);
  if (pdev->document.documentName) GlobalFree(pdev->document.documentName);
  pdev->document.documentName = nullptr;
  if (pdev->document.bands.pixels) GlobalFree(pdev->document.bands.pixels);
  pdev->document.bands.pixels = nullptr;
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = nullptr;
  if (pdev->selfReference) FreeLibrary(pdev->selfReference);
  pdev->selfReference = nullptr;
  FreePdev(pdev);  // its destructor frees the device-font lists
}

// DrvDisablePDEV
VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
  Guarded(kFaultDisablePDEV, HookAddress(&DrvDisablePDEV), [&] { DestroyPdev(CheckedPdev(dhpdev)); });
}

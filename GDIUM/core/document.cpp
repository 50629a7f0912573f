// Documents: what DrvStartDoc prepares and DrvEndDoc sends and releases. A document
// without pages writes nothing; a PDEV that continues the document of a reset keeps its
// counters, its name and the buffers it inherited.
#include <cstring>
#include <string>

#include "core/document_buffers.h"
#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "core/sheets.h"
#include "jobcontrol/job_header.h"
#include "jobcontrol/job_settings.h"
#include "jobcontrol/job_secrets.h"
#include "jobcontrol/raster_job.h"
#include "raster/image_processing.h"

namespace {

constexpr DWORD kPosterLayout = 2;

void FreeDocumentName(DOCSTATE& document) {
  if (document.documentName != nullptr) GlobalFree(document.documentName);
  document.documentName = nullptr;
}

// A new document: its counters from zero and its own copy of the name.
BOOL StartNewDocument(PDEV& pdev, LPCWSTR name) {
  DOCSTATE& document = pdev.document;
  document.pagesStarted = 0;
  document.pagesSent = 0;
  document.nupCollected = 0;
  document.longCollected = 0;
  document.logicalPages = 0;
  document.oddPage = FALSE;
  document.cancelled = FALSE;
  document.cellOrigin = pdev.geometry.sheetOrigin;
  FreeDocumentName(document);
  if (name == nullptr) return TRUE;
  const size_t bytes = (std::char_traits<WCHAR>::length(name) + 1) * sizeof(WCHAR);
  document.documentName = static_cast<LPWSTR>(GlobalAlloc(GMEM_FIXED, bytes));
  if (document.documentName == nullptr) return FALSE;
  std::memcpy(document.documentName, name, bytes);
  return TRUE;
}

// The position offsets of the settings (0.1 mm) in dots; the poster layout has none.
void ComputePositionOffsets(PDEV& pdev) {
  if (pdev.devmode.dwFinishingMode == kPosterLayout) {
    pdev.geometry.offset = POINTL{0, 0};
    return;
  }
  pdev.geometry.offset = POINTL{static_cast<LONG>(pdev.devmode.OffsetX) * pdev.resolution / 254,
                                static_cast<LONG>(pdev.devmode.OffsetY) * pdev.resolution / 254};
}

BOOL StartDocument(PDEV& pdev, LPCWSTR name, DWORD jobId) {
  const bool continued = (pdev.flags & kDocContinued) != 0;
  LoadImageProcessing(pdev);
  if (!continued) {
    // Every new document answers its own job id.
    pdev.job.jobId = jobId;
    if (!StartNewDocument(pdev, name)) return FALSE;
    if (!IsRasterPipeline(pdev)) ComputePositionOffsets(pdev);
  }
  if (!AllocateDocumentBuffers(pdev)) return FALSE;
  // A vector job continued at another resolution tells the printer before its next page.
  const DWORD resolutionChange = kDocContinued | kDocHeaderWritten | kDocResolutionChanged;
  if (!IsRasterPipeline(pdev) && (pdev.flags & resolutionChange) == resolutionChange) {
    pdev.flags &= ~kDocResolutionChanged;
    if (!WriteResolutionChange(pdev)) {
      FreeDocumentBuffers(pdev);
      return FALSE;
    }
  }
  if (IsRasterPipeline(pdev)) {
    if (IsColourJob(pdev) && !InitRasterColour(pdev)) {
      FreeDocumentBuffers(pdev);
      return FALSE;
    }
    // A document continued after a reset has its header already.
    if (!(pdev.flags & kDocHeaderWritten)) pdev.flags |= kDocHeaderWithFirstBand;
  }
  pdev.flags |= kDocOpen;
  return TRUE;
}

// The end of a document that was not cancelled: the sheet still collecting pages, then
// the trailer when the job began.
BOOL SendDocumentEnd(PDEV& pdev) {
  BOOL sent = EjectPendingSheet(pdev);
  if (pdev.flags & kDocHeaderWritten) {
    const BOOL trailer = IsRasterPipeline(pdev) ? WriteRasterJobTrailer(pdev) : WriteJobTrailer(pdev);
    sent = trailer && FlushOutput(pdev) && sent;
  }
  return sent;
}

}  // namespace

// DrvStartDoc
BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  return Guarded(kFaultStartDoc, HookAddress(&DrvStartDoc), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (pdev == nullptr) return FALSE;
    return StartDocument(*pdev, pwszDocName, dwJobId);
  });
}

// DrvEndDoc
BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  return Guarded(kFaultEndDoc, HookAddress(&DrvEndDoc), FALSE, [&]() -> BOOL {
    PDEV* pdev = CheckedPdev(pso);
    if (pdev == nullptr) return FALSE;
    // The PIN went out with the header (or never will): no copy outlives the document.
    WipeHoldJobPin(*pdev);
    if (!DocumentOpen(*pdev)) return TRUE;
    BOOL ended = TRUE;
    if (OutputHasFailed(*pdev)) {
      ended = FALSE;
    } else if ((fl & ED_ABORTDOC) && !pdev->document.cancelled && (pdev->flags & kDocHeaderWritten)) {
      // An abandoned job stops where it is: the printer is reset, nothing else follows.
      ended = WritePclReset(*pdev) && FlushOutput(*pdev);
    } else if (!pdev->document.cancelled && !(fl & ED_ABORTDOC)) {
      ended = SendDocumentEnd(*pdev);
    }
    if (IsRasterPipeline(*pdev)) ReleaseRasterColour(*pdev);
    FreeDocumentName(pdev->document);
    FreeDocumentBuffers(*pdev);
    pdev->flags &= ~(kDocOpen | kDocHeaderWritten | kDocContinued | kDocHeaderWithFirstBand);
    return ended;
  });
}

#include "jobcontrol/raster_job.h"

#include "core/pdev.h"
#include "jobcontrol/job_header.h"
#include "jobcontrol/page_setup.h"

namespace {

// Configure Image Data for the raster pipeline's colour pages: three one-bit planes that
// the printer reads as cyan, magenta and yellow, in the order the planes are sent.
constexpr BYTE kThreePlaneCmy[] = {
    1,  // colour space: CMY
    0,  // pixel encoding: indexed by plane
    3,  // bits per index: three planes, the first the least significant (cyan)
    1,  // bits for cyan
    1,  // bits for magenta
    1,  // bits for yellow
};

constexpr SHORT kColourPrint = 1;

}  // namespace

BOOL WriteRasterJobHeader(PDEV& pdev) { return WriteJobHeader(pdev); }

BOOL WriteRasterJobTrailer(PDEV& pdev) { return WriteJobTrailer(pdev); }

BOOL WriteRasterPageSetup(PDEV& pdev) {
  if (!WritePageSetup(pdev) || !WritePclCommand(pdev, "\x1B*t", 'r', static_cast<LONG>(pdev.resolution), TRUE))
    return FALSE;
  if (pdev.devmode.ColorPrint != kColourPrint) return TRUE;
  return WritePclCommand(pdev, "\x1B*v", 'w', static_cast<LONG>(sizeof(kThreePlaneCmy)), TRUE) &&
         WriteOutput(pdev, kThreePlaneCmy, sizeof(kThreePlaneCmy));
}

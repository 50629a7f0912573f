// A PDEV for the tests of the colour path and the escapes, freed with everything these
// parts let it own.
#pragma once

#include <memory>

#include "core/job_info.h"
#include "core/pdev.h"
#include "raster/raster_colour.h"

namespace zktest {

struct PdevRelease {
  void operator()(PDEV* pdev) const {
    FreeJobInfo(pdev->job);
    ReleaseRasterColour(*pdev);
    FreePdev(pdev);
  }
};
using TestPdev = std::unique_ptr<PDEV, PdevRelease>;

inline TestPdev MakeTestPdev() { return TestPdev(AllocatePdev()); }

}  // namespace zktest

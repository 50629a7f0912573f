// Whether the engine may play the job back from its journal: GCAPS_DONTJOURNAL.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// GCAPS_DONTJOURNAL or 0 for a PDEV of the vector pipeline: set for plain jobs (no
// booklet, poster, long paper, watermark, application duplex, spooled metafiles or
// preview), cleared again for the 64-bit spooler's proxy of 32-bit applications when
// the job-information watermark component is installed; a booklet sets it when the
// field at offset 264 is set.
FLONG JournalingCaps(const PDEV& pdev);

// The PCL set-up of each physical page. For now the few commands every page needs: paper
// size, orientation and copies; the raster pipeline adds its resolution and, in colour,
// the three-plane palette. The complete blocks come with the job-control work.
#pragma once

#include "windows.h"

struct PDEV;

// The PCL page size code of a paper code; 0 when the paper has none of its own.
WORD PclPageSizeCode(SHORT paperCode);
// The PCL paper source number of a source code (7, the printer's choice, for the media-
// named sources and any code it does not know).
WORD PclSourceCode(SHORT sourceCode);

// Orientation ESC&l<0|1>O, the page size ESC&l<code>A where the paper has a code, and the
// copies ESC&l<n>X, combined into one escape.
BOOL WritePageSetup(PDEV& pdev);

// The buffers a document writes through: the output buffer, the command buffer, the line
// buffers of the encoders and, in the raster pipeline, the rows of the colour planes.
#pragma once

#include "windows.h"

struct PDEV;

// The raster pipeline's command buffer when rows are short; wider sheets get more.
constexpr DWORD kRasterCommandBufferSize = 16384;

// The area the raster pipeline's bitmap covers: the whole sheet for N-up and poster
// layouts, else the logical page.
SIZEL RasterSheetSize(const PDEV& pdev);

// Allocates what the document needs and is still absent (a PDEV that continues a document
// keeps what it inherited). FALSE when an allocation fails; everything is freed then.
BOOL AllocateDocumentBuffers(PDEV& pdev);
// Frees every buffer of the document; absent ones are skipped.
void FreeDocumentBuffers(PDEV& pdev);

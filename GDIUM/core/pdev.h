// The PDEV: one per printer device context, everything the rendering library knows about
// a job in progress. It is one GlobalAlloc block, zeroed, then constructed in place; the
// engine hands it back to every hook as the DHPDEV or as a surface's device handle.
#pragma once

#include "windows.h"
#include "winddi.h"

#include "core/document_state.h"
#include "core/graphics_state.h"
#include "core/job_info.h"
#include "core/output_stream.h"
#include "core/page_geometry.h"
#include "core/printer_data.h"
#include "devmode_layout.h"
#include "jobcontrol/page_state.h"
#include "model_view.h"
#include "paper_record.h"
#include "raster/blit_state.h"
#include "raster/palette_state.h"
#include "raster/raster_colour.h"
#include "text/device_fonts.h"
#include "vector/hpgl_state.h"

// "ZVDD", first character in the most significant byte.
constexpr DWORD kPdevSignature = 0x5A564444;

// The document flag word.
enum DocumentFlag : DWORD {
  kDocOpen = 0x1,
  kDocOutputFailed = 0x2,
  kDocHeaderWritten = 0x4,
  kDocContinued = 0x8,              // continues the document of a previous PDEV
  kDocBandingMarked = 0x10,
  kDocHeaderWithFirstBand = 0x20,   // raster pipeline
  kDocDeviceTextOff = 0x80,         // between escapes 10000 and 10001
  kDocBitmapReused = 0x100,
  kDocTextSuppressed = 0x200,
  kDocNupOrientationChanged = 0x400,
  kDocPaperChanged = 0x800,
  kDocResolutionChanged = 0x1000,
  kDocDecorationMerge = 0x2000,     // between escapes 11046 and 11047
  kDocTextAsGraphics = 0x100000,    // text drawn as graphics in HP-GL/2
};

struct PDEV {
  // head
  HDEV engine;
  HSURF surface;            // the device surface, or the banding bitmap
  HSURF secondarySurface;   // raster pipeline
  DWORD signature;
  HANDLE printer;
  HMODULE selfReference;    // this library loaded once more (vector pipeline)

  DRVDEVMODE devmode;       // the working settings record

  // model
  MODELVIEW model;
  WORD resolution;          // effective dots per inch
  SHORT resolutionMode;     // mode code of the quality table's row; -1 for none
  SHORT halftoneCell;       // the threshold matrix's width in dots; 0 before there is one
  PAPERDEF paper;
  PAPERPRINTABLE printable;

  DWORD signatureCheck;     // second copy of the signature
  SURFOBJ* bandSurface;     // locked while the PDEV has its bitmap

  DOCSTATE document;
  OUTPUTSTATE output;
  PAGEGEOMETRY geometry;
  DWORD flags;              // DocumentFlag
  DWORD flags2;
  GRAPHICSSTATE graphics;
  HPGLSTATE hpgl;
  PALETTESTATE palettes;
  BLITSTATE blit;
  PAGESETUPSTATE pageSetup;
  DEVICEFONTS fonts;
  JOBINFO job;
  PRINTERDATA printerData;
  HPALETTE palette;         // the default palette the engine was given
  RASTERCOLOUR rasterColour;
};

// Whether the PDEV prints through the raster pipeline (the engine renders into the
// driver's bitmap) rather than the vector pipeline.
inline bool IsRasterPipeline(const PDEV& pdev) { return pdev.devmode.RasterOutput != 0; }

// Allocates a zeroed PDEV, constructed, with both signatures; nullptr when out of memory.
PDEV* AllocatePdev();
// Destroys and frees a PDEV from AllocatePdev (nullptr is ignored).
void FreePdev(PDEV* pdev);
// Frees everything a PDEV owns (buffers, job information, the colour library, its
// palette and its reference on this library), then the PDEV itself (nullptr is ignored).
void DestroyPdev(PDEV* pdev);

// The PDEV behind an engine handle, or nullptr when the handle is not a live PDEV of this
// library or either signature is wrong. Only live PDEVs are ever read.
PDEV* CheckedPdev(DHPDEV handle);
// The PDEV of a surface whose device handle is one.
PDEV* CheckedPdev(SURFOBJ* surface);

// The image-processing library of colour vector jobs: loaded at the start of the
// document when the settings ask for it, it turns a 24- or 32-bit image into the one
// the printer receives. Absent, images go out as they are.
#pragma once

#include "windows.h"

struct PDEV;

// The library's file name; it is loaded from the rendering library's own directory only.
#define IMAGE_PROCESSING_LIBRARY_NAME TEXT("WAMDERIX.DLL")

// The processing entry point: (input header, input bits, rectangle, output header,
// output bits); non-zero on success.
typedef int (*PFN_ODC_img_proc_ex_2)(BYTE* inputHeader, BYTE* inputBits, RECTL* rectangle, BYTE* outputHeader,
                                     BYTE* outputBits);

struct IMAGEPROCESSING {
  HMODULE library;
  PFN_ODC_img_proc_ex_2 process;
  ULONG cachedUniqueness;  // the source the cached copy was made from
  HGLOBAL cachedBits;      // the processed copy, or nullptr
};

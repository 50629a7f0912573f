// The image-processing library of colour vector jobs: loaded at the start of the
// document when the settings ask for it, it turns a 24- or 32-bit image into the one
// the printer receives. Absent, images go out as they are.
//
// The call: (input header, input bits, rectangle, output header, output bits), non-zero
// on success. Both headers are 52 bytes: a 40-byte bitmap information header (size 40,
// width, height — negative for top-down rows —, planes 1, bit count 24 or 32, compression
// 0, 0x10000 for 24-bit pixels in red-green-blue byte order, or 3 for 32-bit with the
// three colour masks in the 12 bytes after it; the image size in bytes) and room for the
// masks. Rows are 4-byte aligned. The rectangle (left, top, right, bottom) is the part of
// the source that is printed, in source pixels; the output buffer holds its rows. What the
// library reports in the output header is checked against that buffer before it is used.
#pragma once

#include <cstddef>

#include "raster/source_image.h"
#include "windows.h"
#include "winddi.h"

struct PDEV;

// The library's file name; it is loaded from the rendering library's own directory only.
#define IMAGE_PROCESSING_LIBRARY_NAME TEXT("WAMDERIX.DLL")
#define IMAGE_PROCESSING_EXPORT "ODC_img_proc_ex_2"

inline constexpr size_t kImageHeaderBytes = 52;
inline constexpr DWORD kImageRgbOrder = 0x10000;  // compression: 24-bit red, green, blue bytes
inline constexpr DWORD kImageBitFields = 3;       // compression: 32-bit with colour masks

// The processing entry point: (input header, input bits, rectangle, output header,
// output bits); non-zero on success.
typedef int (*PFN_ODC_img_proc_ex_2)(BYTE* inputHeader, BYTE* inputBits, RECTL* rectangle, BYTE* outputHeader,
                                     BYTE* outputBits);

// What a processed copy was made from: the same surface with the same bits, rectangle and
// byte order give the same result.
struct PROCESSEDKEY {
  HSURF surface;
  ULONG uniqueness;
  RECTL rectangle;
  DWORD compression;
};

struct IMAGEPROCESSING {
  HMODULE library;
  PFN_ODC_img_proc_ex_2 process;
  PROCESSEDKEY cachedKey;
  HGLOBAL cachedBits;        // the processed copy, or nullptr
  SOURCEIMAGE cachedImage;   // its rows, inside cachedBits
};

// Loads the library once per PDEV in a colour job with SuperColor on. Its absence (or a
// library without the entry point) is no error: images are then sent unprocessed.
void LoadImageProcessing(PDEV& pdev);
// Frees the cached copy and unloads the library.
void ReleaseImageProcessing(PDEV& pdev);

// The processed image of `source` over the PDEV's image-processing rectangle, when the
// library applies (colour, SuperColor on, a 24- or 32-bit engine bitmap with bits): `image`
// becomes the processed copy and `origin` the source point it starts at (the rectangle's
// top-left corner), which the caller subtracts from its source points. False leaves both
// as they are: the image goes out unprocessed.
bool ProcessImage(PDEV& pdev, const SURFOBJ& source, XLATEOBJ* translation, SOURCEIMAGE& image, POINTL& origin);

// Whether the translation of 24-bit pixels only swaps their first and third bytes.
bool ReversesByteOrder(XLATEOBJ* translation);

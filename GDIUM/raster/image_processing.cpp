// The image-processing library is loaded by its full path in the directory of this
// rendering library, never by plain name: a search would reach folders outside the
// driver's files.
#include "raster/image_processing.h"

#include <algorithm>
#include <cstring>

#include "core/pdev.h"
#include "data_files.h"
#include "raster/colour_substitution.h"
#include "strsafe.h"

namespace {

// The value written into the header's own size field. The buffer is kImageHeaderBytes (52) long,
// so the three 4-byte colour masks fit after these 40 bytes.
constexpr DWORD kHeaderSize = 40;
constexpr DWORD kCompressionNone = 0;

// Offsets of the bitmap information header.
enum HeaderField : size_t {
  kFieldSize = 0,
  kFieldWidth = 4,
  kFieldHeight = 8,
  kFieldPlanes = 12,
  kFieldBitCount = 14,
  kFieldCompression = 16,
  kFieldImageSize = 20,
  // The masks start right after the 40-byte header and end at byte 52, which is kImageHeaderBytes.
  kFieldMasks = 40,
};

// Put and Get copy bytes instead of casting the pointer. Reads and writes at offsets such as 14 or
// 20 of a BYTE array then stay defined, whatever the alignment.
template <typename T>
void Put(BYTE* header, size_t offset, T value) {
  std::memcpy(header + offset, &value, sizeof value);
}
template <typename T>
T Get(const BYTE* header, size_t offset) {
  T value;
  std::memcpy(&value, header + offset, sizeof value);
  return value;
}

// Bits per row are rounded up to a whole 32-bit unit and then turned into bytes. Example: width 3
// at 24 bpp is 72 bits, (72 + 31) / 32 = 3 units, so 12 bytes: 9 hold pixels and 3 are padding.
size_t AlignedStride(LONG width, LONG bitsPerPixel) {
  return ((static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32) * 4;
}

bool SameRectangle(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// A cached copy is reused only when all four match. A changed uniqueness value, rectangle or byte
// order needs a new result from the library.
bool SameKey(const PROCESSEDKEY& a, const PROCESSEDKEY& b) {
  return a.surface == b.surface && a.uniqueness == b.uniqueness && SameRectangle(a.rectangle, b.rectangle) &&
         a.compression == b.compression;
}

// The key and image are cleared together with the memory, so cachedImage never keeps pointing into
// a freed block.
void FreeCachedCopy(IMAGEPROCESSING& processing) {
  if (processing.cachedBits) GlobalFree(processing.cachedBits);
  processing.cachedBits = nullptr;
  processing.cachedKey = PROCESSEDKEY{};
  processing.cachedImage = SOURCEIMAGE{};
}

// process is null unless LoadImageProcessing found the export, so this also covers a missing
// library.
bool Applies(const PDEV& pdev, const SURFOBJ& source, const SOURCEIMAGE& image) {
  return pdev.blit.processing.process != nullptr && IsColourMode(pdev.devmode) && pdev.devmode.SuperColor != 0 &&
         (image.bitsPerPixel == 24 || image.bitsPerPixel == 32) && source.pvBits != nullptr &&
         source.iType == STYPE_BITMAP;
}

// The rectangle the library works on, inside the bitmap; empty when nothing of it is.
RECTL ProcessingRectangle(const PDEV& pdev, const SOURCEIMAGE& image) {
  const RECTL& asked = pdev.blit.processingRectangle;
  // Clamped to the bitmap. Example: asked {-10, 5, 500, 300} on a 400x200 image gives {0, 5, 400,
  // 200}.
  RECTL inside{std::max(asked.left, LONG{0}), std::max(asked.top, LONG{0}), std::min(asked.right, image.size.cx),
               std::min(asked.bottom, image.size.cy)};
  // Asked {450, 0, 600, 100} on that image gives left 450 and right 400, so the result becomes all
  // zeros, which ProcessImage turns away by its right <= left test.
  if (inside.right <= inside.left || inside.bottom <= inside.top) inside = RECTL{};
  return inside;
}

DWORD CompressionOf(const SOURCEIMAGE& image, XLATEOBJ* translation) {
  // 32-bit pixels always carry masks. 24-bit pixels are flagged as red-green-blue only when the
  // translation swaps their outer bytes.
  if (image.bitsPerPixel == 32) return kImageBitFields;
  return ReversesByteOrder(translation) ? kImageRgbOrder : kCompressionNone;
}

// The input rows in memory order with 4-byte aligned strides: the surface's own rows when
// they are aligned, else a copy in `copy`.
BYTE* InputBits(const SOURCEIMAGE& image, HGLOBAL& copy) {
  const size_t stride = AlignedStride(image.size.cx, image.bitsPerPixel);
  const size_t rows = static_cast<size_t>(image.size.cy);
  // With a negative delta (bottom-up rows) the last row is the lowest in memory, so the block
  // starts there.
  const BYTE* lowest = image.delta >= 0 ? image.scan0 : image.scan0 + (image.size.cy - 1) * static_cast<LONG_PTR>(image.delta);
  const size_t step = static_cast<size_t>(image.delta >= 0 ? image.delta : -image.delta);
  // When the distance between rows already equals the aligned stride, the rows form one contiguous
  // block, and the surface's own memory is passed without copying.
  if (step == stride) return const_cast<BYTE*>(lowest);
  copy = GlobalAlloc(GPTR, stride * rows);
  if (!copy) return nullptr;
  BYTE* bits = static_cast<BYTE*>(copy);
  // Bytes per row that hold pixels, rounded up to a whole byte. GPTR zero-fills the block, so the
  // padding after them stays zero.
  const size_t used = (static_cast<size_t>(image.size.cx) * static_cast<size_t>(image.bitsPerPixel) + 7) / 8;
  for (size_t row = 0; row < rows; ++row) std::memcpy(bits + row * stride, lowest + row * step, std::min(used, step));
  return bits;
}

void BuildInputHeader(BYTE* header, const SOURCEIMAGE& image, DWORD compression, XLATEOBJ* translation) {
  std::memset(header, 0, kImageHeaderBytes);
  const size_t stride = AlignedStride(image.size.cx, image.bitsPerPixel);
  Put<DWORD>(header, kFieldSize, kHeaderSize);
  Put<LONG>(header, kFieldWidth, image.size.cx);
  // Positive delta means the first row is lowest in memory, which the header marks as top-down
  // with a negative height. Negative delta gives a positive (bottom-up) height, matching the
  // memory order InputBits chose.
  Put<LONG>(header, kFieldHeight, image.delta >= 0 ? -image.size.cy : image.size.cy);
  Put<WORD>(header, kFieldPlanes, 1);
  Put<WORD>(header, kFieldBitCount, static_cast<WORD>(image.bitsPerPixel));
  Put<DWORD>(header, kFieldCompression, compression);
  Put<DWORD>(header, kFieldImageSize, static_cast<DWORD>(stride * static_cast<size_t>(image.size.cy)));
  if (compression == kImageBitFields) {
    // Eight bits each for red, green and blue. A translation replaces them with the source's own
    // masks.
    ULONG masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (translation) XLATEOBJ_cGetPalette(translation, XO_SRCBITFIELDS, 3, masks);
    std::memcpy(header + kFieldMasks, masks, sizeof masks);
  }
}

// The processed rows the output header describes, when they lie inside the output buffer
// and keep the source's pixel depth; false for anything else.
bool ReadOutput(const BYTE* header, const BYTE* bits, size_t capacity, const RECTL& rectangle, LONG bitsPerPixel,
                SOURCEIMAGE& out) {
  const LONG width = Get<LONG>(header, kFieldWidth);
  const LONG height = Get<LONG>(header, kFieldHeight);
  const WORD bitCount = Get<WORD>(header, kFieldBitCount);
  const DWORD imageSize = Get<DWORD>(header, kFieldImageSize);
  // The most negative LONG has no positive counterpart, so negating it would overflow.
  if (height == LONG{-2147483647 - 1}) return false;
  const LONG rows = height < 0 ? -height : height;
  // The library may not report more columns or rows than the rectangle that sized the buffer, nor
  // a pixel depth other than the source's.
  if (bitCount != bitsPerPixel || width <= 0 || width > rectangle.right - rectangle.left || rows <= 0 ||
      rows > rectangle.bottom - rectangle.top || imageSize > capacity)
    return false;
  const size_t stride = AlignedStride(width, bitsPerPixel);
  // Checked apart from the reported image size, since that field can understate the rows. Example:
  // a 100x50 rectangle at 24 bpp gives a capacity of 300 * 50 = 15000, and a report of 100x50
  // needs exactly 15000.
  if (stride * static_cast<size_t>(rows) > capacity) return false;
  // A bottom-up result starts from its last row.
  out.scan0 = height < 0 ? bits : bits + (static_cast<size_t>(rows) - 1) * stride;
  // A negative delta walks upward from the last row, as a bottom-up SOURCEIMAGE does.
  out.delta = height < 0 ? static_cast<LONG>(stride) : -static_cast<LONG>(stride);
  out.size = SIZEL{width, rows};
  out.bitsPerPixel = bitsPerPixel;
  return true;
}

}  // namespace

bool ReversesByteOrder(XLATEOBJ* translation) {
  // A probe with three distinct bytes shows where each one goes: 0x563412 means the outer bytes
  // traded places and the middle one stayed.
  return translation != nullptr && !(translation->flXlate & XO_TRIVIAL) &&
         XLATEOBJ_iXlate(translation, 0x123456) == 0x563412;
}

void LoadImageProcessing(PDEV& pdev) {
  IMAGEPROCESSING& processing = pdev.blit.processing;
  // Returns early when the library is already loaded (once per PDEV) or when the settings do not
  // ask for processing.
  if (processing.library || !IsColourMode(pdev.devmode) || pdev.devmode.SuperColor == 0) return;
  WCHAR path[MAX_PATH];
  // A failure to get the directory, or a name that would overflow MAX_PATH, leaves processing off
  // with no error.
  if (GetOwnModuleDirectory(path, MAX_PATH) == 0 ||
      FAILED(StringCchCatW(path, MAX_PATH, IMAGE_PROCESSING_LIBRARY_NAME)))
    return;
  const HMODULE library = LoadLibraryW(path);
  if (!library) return;
  // Through the generic function type, which any function pointer converts to and from.
  const auto process = reinterpret_cast<PFN_ODC_img_proc_ex_2>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, IMAGE_PROCESSING_EXPORT)));
  // A library without the export is unloaded at once, so library and process are either both set
  // or both null.
  if (!process) {
    FreeLibrary(library);
    return;
  }
  processing.library = library;
  processing.process = process;
}

void ReleaseImageProcessing(PDEV& pdev) {
  IMAGEPROCESSING& processing = pdev.blit.processing;
  // The cached copy goes first; with process null afterwards, Applies rejects every later image.
  FreeCachedCopy(processing);
  if (processing.library) FreeLibrary(processing.library);
  processing.library = nullptr;
  processing.process = nullptr;
}

bool ProcessImage(PDEV& pdev, const SURFOBJ& source, XLATEOBJ* translation, SOURCEIMAGE& image, POINTL& origin) {
  if (!Applies(pdev, source, image)) return false;
  IMAGEPROCESSING& processing = pdev.blit.processing;
  const RECTL rectangle = ProcessingRectangle(pdev, image);
  if (rectangle.right <= rectangle.left) return false;
  const PROCESSEDKEY key{source.hsurf, source.iUniq, rectangle, CompressionOf(image, translation)};
  // An iUniq of 0 or BMF_DONTCACHE marks bits that may change without a new uniqueness value, so
  // the key cannot vouch for them.
  const bool cacheable = source.iUniq != 0 && !(source.fjBitmap & BMF_DONTCACHE);
  if (!(cacheable && processing.cachedBits && SameKey(processing.cachedKey, key))) {
    // The old copy is freed before the new one is built, so a failure leaves no cache at all.
    FreeCachedCopy(processing);
    HGLOBAL alignedCopy = nullptr;
    BYTE* input = InputBits(image, alignedCopy);
    // The output is sized for the rectangle only, not the whole input image.
    const size_t capacity = AlignedStride(rectangle.right - rectangle.left, image.bitsPerPixel) *
                            static_cast<size_t>(rectangle.bottom - rectangle.top);
    HGLOBAL output = input ? GlobalAlloc(GPTR, capacity) : nullptr;
    BYTE inputHeader[kImageHeaderBytes];
    // Zeroed, so a library that writes nothing reports width 0, which ReadOutput rejects.
    BYTE outputHeader[kImageHeaderBytes] = {};
    BuildInputHeader(inputHeader, image, key.compression, translation);
    // The library gets its own copy it may write into, so the rectangle used for the checks stays
    // as sent.
    RECTL passed = rectangle;
    SOURCEIMAGE processed{};
    const bool done = output &&
                      processing.process(inputHeader, input, &passed, outputHeader, static_cast<BYTE*>(output)) != 0 &&
                      ReadOutput(outputHeader, static_cast<const BYTE*>(output), capacity, rectangle,
                                 image.bitsPerPixel, processed);
    // The aligned input copy is needed only during the call. The output block stays owned by the
    // cache until the next FreeCachedCopy.
    if (alignedCopy) GlobalFree(alignedCopy);
    if (!done) {
      if (output) GlobalFree(output);
      return false;
    }
    // A result of an uncacheable bitmap is stored as well, but the cacheable test above makes the
    // next call build it again.
    processing.cachedBits = output;
    processing.cachedKey = key;
    processing.cachedImage = processed;
  }
  image = processing.cachedImage;
  // The rectangle's top-left corner, which the caller subtracts from its source points.
  origin = POINTL{rectangle.left, rectangle.top};
  return true;
}

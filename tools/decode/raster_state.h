// The printer's raster state as a job sets it: palettes and the pixel format each one
// gives raster rows, the raster width, the compression method, the open image, and the
// seed row of every colour plane. Transfers are decoded against it.
//
// Seed rows: every plane keeps its own. They start as zeros when an image starts
// (ESC*r…A, or the first transfer outside one), when it ends (ESC*r…C / B), at a raster
// Y offset, and at the start of every adaptive (method 5) transfer: a block never leans on
// the rows of the block before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decode/job_items.h"
#include "decode/raster_codec.h"

namespace zkdecode {

// Bounds on the work one stream may cause, whatever it announces.
struct RasterLimits {
  bool keepRows = true;                        // keep each row's bytes in its transfer
  std::size_t maxRows = std::size_t{1} << 24;  // plane rows per stream
  std::size_t maxKeptBytes = std::size_t{1} << 30;
};

// An image already open when the stream starts (a stream of bare transfers): one plane of
// `rowLength` bytes, PackBits in `unit`, the given compression method.
struct OpenImage {
  std::size_t rowLength = 0;
  PackBitsUnit unit = PackBitsUnit::Byte;
  int method = 5;
};

class RasterState {
 public:
  explicit RasterState(const RasterLimits& limits);

  void Reset();  // ESC E
  void Open(const OpenImage& image);

  // The commands that shape raster rows. Each answers an error text, empty when taken.
  std::string SetWidth(double pixels);                                  // ESC*r<n>S
  std::string SetSimplePalette(double code);                            // ESC*r<n>U
  std::string ConfigureImageData(std::span<const std::uint8_t> bytes);  // ESC*v<n>W
  void SetPaletteControlId(int id) { controlId_ = id; }                 // ESC&p<n>I
  void PaletteControl(int operation);                                   // ESC&p<n>C
  void SelectPalette(int id);                                           // ESC&p<n>S
  void SetMethod(int method, bool pixelRuns);                           // ESC*b<m>M, ESC/b<m>M
  void StartImage();                                                    // ESC*r<n>A
  void EndImage();                                                      // ESC*rC, ESC*rB
  void SkipRows() { ClearSeeds(); }                                     // ESC*b<n>Y

  // Decodes one transfer into `out`. `endsRow` is true for W, false for V (a plane of the
  // row). Offsets of errors count from the transfer's first data byte.
  CodecResult Transfer(std::span<const std::uint8_t> data, bool endsRow, RasterTransfer& out);

 private:
  struct PixelFormat {
    std::size_t planes = 1;
    int bitsPerPixel = 1;  // of one plane row
  };
  struct Image {
    std::optional<std::size_t> rowLength;  // unknown without a raster width
    PixelFormat format;
  };

  const PixelFormat& Active() const;
  void ClearSeeds();
  CodecResult Adaptive(std::span<const std::uint8_t> data, RasterTransfer& out);
  CodecResult PlaneRow(std::span<const std::uint8_t> data, bool endsRow, RasterTransfer& out);
  // Decodes one row coded with `method` against the current plane's seed into `row`.
  CodecResult DecodeRow(int method, std::span<const std::uint8_t> data, bool strict, Bytes& row) const;
  // Hands the current plane's seed out as the next row and moves to the next plane.
  CodecResult Emit(std::size_t record, std::uint8_t command, RasterTransfer& out);
  PackBitsUnit Unit() const;

  RasterLimits limits_;
  std::map<int, PixelFormat> palettes_;
  int active_ = 0;
  int controlId_ = 0;
  std::size_t width_ = 0;  // pixels; 0 unknown
  int method_ = 0;
  bool pixelRuns_ = false;
  bool inImage_ = false;
  Image image_;
  std::vector<Bytes> seeds_;
  std::vector<std::uint64_t> seedDigests_;
  std::size_t row_ = 0;
  std::size_t plane_ = 0;
  std::size_t rowsMade_ = 0;
  std::size_t bytesKept_ = 0;
};

}  // namespace zkdecode

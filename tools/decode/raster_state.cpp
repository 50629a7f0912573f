/*
 * Keeps the raster state that PCL commands set and decodes each raster transfer against it.
 * Palette commands store a pixel format per palette ID. StartImage takes the active palette's
 * format and derives the row length from the raster width, either when an image is started
 * explicitly or on the first transfer outside one. Transfer sends methods 0–3 to PlaneRow and
 * method 5 to Adaptive. Both replace the current plane's seed, recompute its digest and call Emit,
 * which counts the row against the limits, folds the seed digest into the transfer's digest,
 * optionally keeps a copy of the bytes, and moves to the next plane and row.
 */
#include "decode/raster_state.h"

#include <algorithm>
#include <cmath>

namespace zkdecode {

namespace {

// Largest raster width SetWidth accepts.
constexpr std::size_t kMaxWidth = 65535;  // pixels
constexpr std::size_t kRecordHeader = 3;  // command, 16-bit big-endian count
// Largest adaptive block, in bytes, that Adaptive accepts.
constexpr std::size_t kMaxAdaptiveBlock = 32767;
constexpr int kMaxComponentBits = 8;

// Configure-image-data pixel encodings.
enum Encoding : std::uint8_t { kIndexedByPlane = 0, kIndexedByPixel = 1, kDirectByPlane = 2, kDirectByPixel = 3 };

// Simple colour palettes of ESC*r<n>U and their planes.
struct SimplePalette {
  int code;
  std::size_t planes;
};
// Each simple palette gives its plane count at one bit per pixel in each plane.
constexpr SimplePalette kSimplePalettes[] = {{1, 1}, {3, 3}, {-3, 3}, {-4, 4}};

std::string Number(std::size_t n) { return std::to_string(n); }

// Rejects NaN, infinities and fractions, so the later cast to an integer is exact.
bool IsWhole(double value) { return std::isfinite(value) && value == std::floor(value); }

}  // namespace

// Calls Reset so a new state matches the state after ESC E.
RasterState::RasterState(const RasterLimits& limits) : limits_(limits) { Reset(); }

void RasterState::Reset() {
  // Only palette 0 is left, with the default format of one plane at one bit.
  palettes_ = {{0, PixelFormat{}}};
  active_ = 0;
  controlId_ = 0;
  width_ = 0;
  method_ = 0;
  pixelRuns_ = false;
  // EndImage also resets the seeds, sized from the current image format.
  EndImage();
}

void RasterState::Open(const OpenImage& image) {
  const bool pixels = image.unit == PackBitsUnit::Pixel;
  // A stream opened in pixel units gets 24 bits per pixel, which lets Unit() choose 3-byte
  // PackBits. A stream in byte units gets 8 bits per pixel.
  image_ = Image{image.rowLength, PixelFormat{1, pixels ? 24 : 8}};
  method_ = image.method;
  pixelRuns_ = pixels;
  inImage_ = true;
  ClearSeeds();
}

std::string RasterState::SetWidth(double pixels) {
  // The range check is done on the double before the cast, so a value such as 70000 or -1 never
  // reaches size_t.
  if (!IsWhole(pixels) || pixels < 0 || pixels > kMaxWidth) return "raster width outside 0.." + Number(kMaxWidth);
  width_ = static_cast<std::size_t>(pixels);
  return {};
}

std::string RasterState::SetSimplePalette(double code) {
  for (const SimplePalette& palette : kSimplePalettes) {
    // Compares the int code with the double, so -3.0 matches and 3.5 matches none.
    if (palette.code == code) {
      // Only the active palette ID's format changes.
      palettes_[active_] = PixelFormat{palette.planes, 1};
      return {};
    }
  }
  return "no simple colour palette of this kind";
}

std::string RasterState::ConfigureImageData(std::span<const std::uint8_t> bytes) {
  // Colour space, encoding, bits per index, bits of each of the three primaries.
  if (bytes.size() < 6) return "configure image data needs 6 bytes";
  // Byte 2 gives the bits per index and bytes 3–5 give the bits of each primary. Byte 0, the
  // colour space, is not checked.
  const int bitsPerIndex = bytes[2];
  const int primaries = bytes[3] + bytes[4] + bytes[5];
  // Every one of bytes 2–5 must lie in 1..8, which also keeps the plane count at 1 or more.
  for (int i = 2; i < 6; ++i) {
    if (bytes[i] == 0 || bytes[i] > kMaxComponentBits)
      return "bits per component outside 1.." + std::to_string(kMaxComponentBits);
  }
  PixelFormat format;
  // The "by plane" encodings make one plane per bit, while the "by pixel" encodings pack all bits
  // into one plane. For example, direct by plane with 1,1,1 gives 3 planes of 1 bit, and direct by
  // pixel with 8,8,8 gives 1 plane of 24 bits.
  switch (bytes[1]) {
    case kIndexedByPlane:
      format = {static_cast<std::size_t>(bitsPerIndex), 1};
      break;
    case kIndexedByPixel:
      format = {1, bitsPerIndex};
      break;
    case kDirectByPlane:
      format = {static_cast<std::size_t>(primaries), 1};
      break;
    case kDirectByPixel:
      format = {1, primaries};
      break;
    default:
      return "unknown pixel encoding " + std::to_string(bytes[1]);
  }
  palettes_[active_] = format;
  return {};
}

void RasterState::PaletteControl(int operation) {
  switch (operation) {
    case 0:  // delete every palette but the active one
      // Keeps the active palette under its own ID.
      palettes_ = {{active_, Active()}};
      break;
    case 2:  // delete the palette of the control ID; the active one falls back to the default
      // The active ID never leaves the map, so the lookup in Active() keeps finding it.
      if (controlId_ == active_) {
        palettes_[active_] = PixelFormat{};
      } else {
        palettes_.erase(controlId_);
      }
      break;
    case 6:  // copy the active palette to the control ID
      // Overwrites any palette already stored under the control ID.
      palettes_[controlId_] = Active();
      break;
    default:
      break;
  }
}

void RasterState::SelectPalette(int id) {
  // An ID with no palette is ignored, and the active palette stays.
  if (palettes_.count(id) != 0) active_ = id;
}

// Takes effect from the next transfer. The open image's format and seeds are not touched.
void RasterState::SetMethod(int method, bool pixelRuns) {
  method_ = method;
  pixelRuns_ = pixelRuns;
}

void RasterState::StartImage() {
  const PixelFormat& format = Active();
  image_.format = format;
  image_.rowLength.reset();
  // Row bytes are the width times the bits per pixel, rounded up to whole bytes. For example, 100
  // pixels at 24 bits give 300 bytes, and 10 pixels at 1 bit give 2. A width of 0 leaves the
  // length unknown.
  if (width_ != 0) image_.rowLength = (width_ * static_cast<std::size_t>(format.bitsPerPixel) + 7) / 8;
  inImage_ = true;
  row_ = 0;
  plane_ = 0;
  ClearSeeds();
}

void RasterState::EndImage() {
  inImage_ = false;
  row_ = 0;
  plane_ = 0;
  ClearSeeds();
}

// Uses at(), which throws if the active ID were missing from the map.
const RasterState::PixelFormat& RasterState::Active() const { return palettes_.at(active_); }

void RasterState::ClearSeeds() {
  const std::size_t planes = image_.format.planes;
  // Every plane gets a zero seed of row length, or an empty seed when the length is unknown. All
  // planes start equal, so the digest is computed once from the first plane.
  seeds_.assign(planes, Bytes(image_.rowLength.value_or(0), 0));
  seedDigests_.assign(planes, Digest(seeds_.front()));
}

PackBitsUnit RasterState::Unit() const {
  const int bits = image_.format.bitsPerPixel;
  // 3-byte PackBits is used only when pixel runs were asked for and one plane holds 16..32 bits
  // per pixel. Otherwise runs are counted in bytes.
  return pixelRuns_ && bits >= 16 && bits <= 32 ? PackBitsUnit::Pixel : PackBitsUnit::Byte;
}

CodecResult RasterState::Transfer(std::span<const std::uint8_t> data, bool endsRow, RasterTransfer& out) {
  if (!inImage_) StartImage();
  out.method = method_;
  out.planes = image_.format.planes;
  out.rowLength = image_.rowLength.value_or(0);
  // The transfer digest starts from the digest of no bytes, and each emitted row is combined into
  // it in order.
  out.digest = Digest({});
  if (method_ == 5) return Adaptive(data, out);
  // Methods 4 and anything above 5 fall through to the error.
  if (method_ >= 0 && method_ <= 3) return PlaneRow(data, endsRow, out);
  return CodecError{0, "compression method " + std::to_string(method_) + " is not supported"};
}

CodecResult RasterState::DecodeRow(int method, std::span<const std::uint8_t> data, bool strict, Bytes& row) const {
  // Only Adaptive asks for strict decoding. PlaneRow leaves the length to its own check, which
  // pads short rows.
  const std::optional<std::size_t> length = strict ? image_.rowLength : std::nullopt;
  switch (method) {
    case 0:
      if (length && data.size() != *length) {
        return CodecError{0, "unencoded row of " + Number(data.size()) + " bytes, expected " + Number(*length)};
      }
      row.assign(data.begin(), data.end());
      return {};
    case 1:
      return DecodeRunLength(data, length, row);
    case 2:
      return DecodePackBits(data, length, Unit(), row);
    default:
      // Delta rows start from a copy of the current plane's seed and may grow only while the row
      // length is unknown.
      row = seeds_[plane_];
      return ApplyDeltaRow(data, row, !image_.rowLength);
  }
}

CodecResult RasterState::Emit(std::size_t record, std::uint8_t command, RasterTransfer& out) {
  // rowsMade_ is never cleared, not even by Reset, so the limit covers the whole stream.
  if (rowsMade_ >= limits_.maxRows) return CodecError{0, "more than " + Number(limits_.maxRows) + " raster rows"};
  ++rowsMade_;
  const Bytes& seed = seeds_[plane_];
  ++out.rowCount;
  out.digest = Combine(out.digest, seedDigests_[plane_]);
  if (limits_.keepRows) {
    // Written as a subtraction so the sum cannot overflow, because bytesKept_ never exceeds
    // maxKeptBytes.
    if (limits_.maxKeptBytes - bytesKept_ < seed.size()) {
      return CodecError{0, "decoded rows exceed " + Number(limits_.maxKeptBytes) + " bytes"};
    }
    bytesKept_ += seed.size();
    out.rows.push_back(RasterRow{row_, plane_, 0, record, command, seed});
  }
  // After the last plane of a row, the next row starts again at plane 0.
  if (++plane_ == image_.format.planes) {
    plane_ = 0;
    ++row_;
  }
  return {};
}

CodecResult RasterState::Adaptive(std::span<const std::uint8_t> data, RasterTransfer& out) {
  // Every adaptive block starts from zero seeds, whatever rows came before it.
  ClearSeeds();
  std::size_t at = 0;
  for (std::size_t record = 0; at < data.size(); ++record) {
    const std::size_t start = at;
    const std::string name = "record " + Number(record) + ": ";
    if (data.size() - at < kRecordHeader) return CodecError{start, name + "header cut short"};
    const std::uint8_t command = data[at];
    // Big-endian count. For example, 01 2C gives 300.
    const std::size_t count = std::size_t{data[at + 1]} << 8 | data[at + 2];
    at += kRecordHeader;
    out.records.push_back(RasterRecord{command, count});
    // Commands 4 and 5 carry no data, and their count is a repeat count. Command 4 emits blank
    // rows, clearing the seed each time, and command 5 repeats the current seed. A count of 0
    // emits nothing, and `at` does not move past any data.
    if (command == 4 || command == 5) {
      for (std::size_t k = 0; k < count; ++k) {
        if (command == 4) {
          std::fill(seeds_[plane_].begin(), seeds_[plane_].end(), 0);
          seedDigests_[plane_] = Digest(seeds_[plane_]);
        }
        if (CodecResult error = Emit(record, command, out)) return CodecError{start, name + error->what};
      }
      continue;
    }
    // Commands 0–3 are the row codings that DecodeRow handles.
    if (command > 3) return CodecError{start, name + "unknown command " + std::to_string(command)};
    if (data.size() - at < count)
      return CodecError{start, name + "data of " + Number(count) + " bytes runs past the block"};
    Bytes row;
    if (CodecResult error = DecodeRow(command, data.subspan(at, count), true, row)) {
      // The decoder's offset counts from the record's data, so adding `at` makes it count from the
      // transfer's start.
      return CodecError{at + error->at, name + error->what};
    }
    seeds_[plane_] = std::move(row);
    seedDigests_[plane_] = Digest(seeds_[plane_]);
    if (CodecResult error = Emit(record, command, out)) return CodecError{start, name + error->what};
    at += count;
  }
  // The block length is checked only after all records have decoded, so an error inside a record
  // is reported first.
  if (data.size() > kMaxAdaptiveBlock) {
    return CodecError{0,
                      "adaptive block of " + Number(data.size()) + " bytes, longer than " + Number(kMaxAdaptiveBlock)};
  }
  return {};
}

CodecResult RasterState::PlaneRow(std::span<const std::uint8_t> data, bool endsRow, RasterTransfer& out) {
  // A V transfer after the last plane has no seed to decode against.
  if (plane_ >= image_.format.planes) {
    return CodecError{0, "a plane beyond the " + Number(image_.format.planes) + " of the palette"};
  }
  Bytes row;
  if (CodecResult error = DecodeRow(method_, data, false, row)) return error;
  if (image_.rowLength) {
    // The printer fills a short row with zeros; a long one means a fault in the job.
    if (row.size() > *image_.rowLength) {
      return CodecError{0, "row of " + Number(row.size()) + " bytes, longer than " + Number(*image_.rowLength)};
    }
    // Pads short rows with zeros to the row length.
    row.resize(*image_.rowLength, 0);
  }
  seeds_[plane_] = std::move(row);
  seedDigests_[plane_] = Digest(seeds_[plane_]);
  // Emit moves plane_ and row_ by itself, so the indices are saved first and then set by V or W.
  // For example, with 3 planes, W after plane 0 goes to the next row at plane 0.
  const std::size_t rowIndex = row_;
  const std::size_t planeIndex = plane_;
  if (CodecResult error = Emit(0, static_cast<std::uint8_t>(method_), out)) return error;
  // V moves on to the next plane; W ends the row, also before its last plane.
  row_ = endsRow ? rowIndex + 1 : rowIndex;
  plane_ = endsRow ? 0 : planeIndex + 1;
  return {};
}

}  // namespace zkdecode

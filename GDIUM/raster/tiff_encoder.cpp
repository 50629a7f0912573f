#include "raster/tiff_encoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMaxUnitsPerControl = 128;

// Output with a hard limit: every append is checked, and the first one that would pass
// the limit makes the whole encoding fail.
template <std::size_t Unit>
class PackBitsOutput {
 public:
  explicit PackBitsOutput(std::span<std::uint8_t> out) : out_(out) {}

  // Claims the byte at the current end for the control byte of the next literal or run.
  bool ReserveControl() {
    if (length_ >= out_.size()) return false;
    control_ = length_++;
    return true;
  }
  void SetControl(std::uint8_t value) { out_[control_] = value; }
  bool Put(const std::uint8_t* unit) {
    if (out_.size() - length_ < Unit) return false;
    std::memcpy(out_.data() + length_, unit, Unit);
    length_ += Unit;
    return true;
  }
  bool PutTrailer() {
    if (out_.size() - length_ < 2) return false;
    out_[length_++] = 0xFF;
    out_[length_++] = 0x00;
    return true;
  }
  std::size_t Length() const { return length_; }

 private:
  std::span<std::uint8_t> out_;
  std::size_t length_ = 0;
  std::size_t control_ = 0;
};

template <std::size_t Unit>
bool SameUnit(const std::uint8_t* a, const std::uint8_t* b) {
  if constexpr (Unit == 1) {
    return *a == *b;
  } else {
    return std::memcmp(a, b, Unit) == 0;
  }
}

std::uint8_t RunControl(std::size_t count) { return static_cast<std::uint8_t>(1 - static_cast<int>(count)); }
std::uint8_t LiteralControl(std::size_t count) { return static_cast<std::uint8_t>(count - 1); }

template <std::size_t Unit>
std::optional<std::size_t> PackBits(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
  if (row.size() < Unit || row.size() % Unit != 0) return std::nullopt;
  const std::size_t units = row.size() / Unit;
  // Failing as soon as the output reaches the row length keeps every success shorter.
  PackBitsOutput<Unit> output(out.first(std::min(out.size(), row.size() - 1)));
  if (!output.ReserveControl()) return std::nullopt;

  const std::uint8_t* current = row.data();  // the unit of the pending run
  std::size_t run = 1;                        // its length
  std::size_t literal = 0;                    // units in the open literal
  const auto closeLiteral = [&] {
    output.SetControl(LiteralControl(literal));
    literal = 0;
    return output.ReserveControl();
  };

  for (std::size_t i = 1; i < units; ++i) {
    const std::uint8_t* next = row.data() + i * Unit;
    if (SameUnit<Unit>(next, current)) {
      ++run;
    } else {
      // A single unit, or a pair beside an open literal, is cheaper inside the literal.
      if (run == 1 || (run == 2 && literal > 0)) {
        for (std::size_t k = 0; k < run; ++k) {
          if (!output.Put(current)) return std::nullopt;
        }
        literal += run;
      } else {
        if (literal > 0 && !closeLiteral()) return std::nullopt;
        output.SetControl(RunControl(run));
        if (!output.Put(current) || !output.ReserveControl()) return std::nullopt;
      }
      run = 1;
      current = next;
    }
    if (literal + run > kMaxUnitsPerControl) {
      if (literal > 0) {
        if (!closeLiteral()) return std::nullopt;
      } else {
        output.SetControl(RunControl(kMaxUnitsPerControl));
        if (!output.Put(current) || !output.ReserveControl()) return std::nullopt;
        run = 1;
      }
    }
  }

  if (run > 1) {
    if (literal > 0 && !closeLiteral()) return std::nullopt;
    output.SetControl(RunControl(run));
    if (!output.Put(current)) return std::nullopt;
  } else {
    output.SetControl(LiteralControl(literal + 1));
    if (!output.Put(current) || !output.PutTrailer()) return std::nullopt;
  }
  return output.Length();
}

}  // namespace

std::optional<std::size_t> CompressTiff(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
  return PackBits<1>(row, out);
}

std::optional<std::size_t> CompressTiffPixels(std::span<const std::uint8_t> row, std::span<std::uint8_t> out) {
  return PackBits<3>(row, out);
}

std::optional<std::size_t> CompressTiff(std::span<const std::uint8_t> row, std::span<std::uint8_t> out,
                                        TiffUnit unit) {
  return unit == TiffUnit::Pixel ? CompressTiffPixels(row, out) : CompressTiff(row, out);
}

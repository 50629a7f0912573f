// Little-endian fields appended to a byte vector, and the records made of them. A
// record's size and the offsets inside it are taken from what was written, never counted
// by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zkemf {

// Fields appended to `out`; positions are counted from where the writer started.
class FieldWriter {
 public:
  explicit FieldWriter(std::vector<std::uint8_t>& out) : out_(out), start_(out.size()) {}
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void U64(std::uint64_t value);
  void F32(float value);
  void Raw(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  // Zero bytes up to the next multiple of four from the start.
  void Align();

  // A 32-bit field to fill in later; answers its position.
  std::size_t Reserve();
  // Writes `value` into a reserved field.
  void Set(std::size_t field, std::uint32_t value);
  // Writes into a reserved field how far the end of what was written is from the start.
  void SetOffsetHere(std::size_t field);

  std::size_t Size() const { return out_.size() - start_; }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t start_;
};

// What a record's size field counts.
enum class SizeCounts {
  WholeRecord,  // EMF records: the type and size fields included
  DataOnly,     // spool records: only what follows the type and size fields
};

// One record: its type, its size field, then the fields written to it.
class RecordBuilder : public FieldWriter {
 public:
  RecordBuilder(std::vector<std::uint8_t>& out, std::uint32_t type);
  // Pads the record to four bytes and fills in its size; answers the record's length.
  std::size_t Finish(SizeCounts counts = SizeCounts::WholeRecord);

 private:
  std::size_t sizeField_;
};

}  // namespace zkemf

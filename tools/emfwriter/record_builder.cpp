/*
 * Appends fixed-width fields to a shared byte vector, always lowest byte first whatever the host's
 * byte order, and builds records from them. A RecordBuilder writes the type, reserves the size
 * field right behind it, takes the fields, and on Finish pads the record and fills that size in,
 * so Finish must come after the last field.
 */
#include "emfwriter/record_builder.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace zkemf {

namespace {

constexpr std::size_t kTypeAndSize = 8;

std::uint32_t Narrow(std::size_t value) {
  // Sizes and offsets are 32-bit fields; anything larger throws instead of wrapping.
  if (value > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("record larger than 4 GiB");
  return static_cast<std::uint32_t>(value);
}

}  // namespace

void FieldWriter::U16(std::uint16_t value) {
  out_.push_back(static_cast<std::uint8_t>(value));
  out_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void FieldWriter::U32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(value >> shift));
}

void FieldWriter::U64(std::uint64_t value) {
  U32(static_cast<std::uint32_t>(value));
  U32(static_cast<std::uint32_t>(value >> 32));
}

void FieldWriter::F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }

void FieldWriter::Align() {
  while (Size() % 4 != 0) out_.push_back(0);
}

std::size_t FieldWriter::Reserve() {
  const std::size_t field = out_.size();
  U32(0);
  return field;
}

void FieldWriter::Set(std::size_t field, std::uint32_t value) {
  // `field` is an index into the whole vector, as Reserve answers it, not a position counted from
  // the writer's start.
  for (int i = 0; i < 4; ++i) out_[field + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void FieldWriter::SetOffsetHere(std::size_t field) { Set(field, Narrow(Size())); }

RecordBuilder::RecordBuilder(std::vector<std::uint8_t>& out, std::uint32_t type) : FieldWriter(out) {
  U32(type);
  sizeField_ = Reserve();
}

std::size_t RecordBuilder::Finish(SizeCounts counts) {
  Align();
  // A record with 12 bytes of fields is 20 bytes long: WholeRecord stores 20, DataOnly stores 12.
  Set(sizeField_, Narrow(counts == SizeCounts::WholeRecord ? Size() : Size() - kTypeAndSize));
  return Size();
}

}  // namespace zkemf

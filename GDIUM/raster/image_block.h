// What the row writer needs from its owner (the PDEV): the transfer block in the command
// buffer, and the output primitives that frame and send a block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "raster/adaptive_record.h"

// A block is sent once it holds more than this many bytes of records.
constexpr std::size_t kBlockFlushThreshold = 15360;
// No transfer block may hold more.
constexpr std::size_t kMaxBlockLength = 32767;

// The command buffer the block needs for rows of up to `longestRow` bytes: the flush
// threshold, one complete row record, and room for the duplicate record that may follow it.
constexpr std::size_t BlockCapacityFor(std::size_t longestRow) {
  return kBlockFlushThreshold + kRecordHeaderSize + longestRow + kRecordHeaderSize;
}

// The records of the current transfer, kept in a buffer the owner allocates (start, write
// position, byte count). The block never grows past its buffer nor past kMaxBlockLength.
class ImageBlock {
 public:
  ImageBlock() = default;
  explicit ImageBlock(std::span<std::uint8_t> buffer) : buffer_(buffer) {}

  std::uint8_t* Start() const { return buffer_.data(); }
  std::uint8_t* WritePosition() const { return buffer_.data() + count_; }
  std::size_t Count() const { return count_; }
  std::size_t Limit() const { return std::min(buffer_.size(), kMaxBlockLength); }
  std::size_t Room() const { return Limit() - count_; }
  // The room behind the write position.
  std::span<std::uint8_t> Free() const { return buffer_.subspan(count_, Room()); }
  std::span<const std::uint8_t> Records() const { return buffer_.first(count_); }

  // Takes `length` bytes written at the write position into the block (at most Room()).
  void Commit(std::size_t length) { count_ += std::min(length, Room()); }
  void Clear() { count_ = 0; }

 private:
  std::span<std::uint8_t> buffer_;
  std::size_t count_ = 0;
};

// The output primitives of the stream a block is sent through. Each answers false once
// the output has failed.
class RasterSink {
 public:
  // Switches the stream to PCL when it is in HP-GL/2.
  virtual bool EnterPclMode() = 0;
  // One parameterised escape: prefix, the value in decimal, the letter (upper case when
  // final), combined with the previous escape where the prefixes allow it.
  virtual bool WritePclCommand(std::string_view prefix, char letter, std::int32_t value, bool final) = 0;
  virtual bool WriteOutput(std::span<const std::uint8_t> bytes) = 0;

 protected:
  ~RasterSink() = default;
};

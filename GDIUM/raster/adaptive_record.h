// Records of adaptive compression (method 5): a command byte, a big-endian 16-bit count,
// then for a row record its data bytes. A transfer block is a sequence of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class RecordCommand : std::uint8_t {
  Unencoded = 0,
  Tiff = 2,           // PackBits
  DeltaRow = 3,
  DuplicateRows = 5,  // the count is a number of rows that repeat the seed row
};

constexpr std::size_t kRecordHeaderSize = 3;
// The widest count the header holds: a data length or a number of duplicate rows.
constexpr std::uint32_t kMaxRecordCount = 0xFFFF;

// Writes command and count at the start of `record` (at least kRecordHeaderSize bytes).
void WriteRecordHeader(std::span<std::uint8_t> record, RecordCommand command, std::uint16_t count);

// The method of one row from its two trial encodings (nullopt: the encoder failed).
// Both encoders only succeed below the row length, so the row goes unencoded exactly
// when both failed; a tie between the two favours TIFF.
RecordCommand ChooseRowMethod(std::size_t rowLength, std::optional<std::size_t> tiffLength,
                              std::optional<std::size_t> deltaLength);

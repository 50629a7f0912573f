/*
 * Writes the command and big-endian count of adaptive-compression records and picks each row's
 * method; a count of 0x1234 goes out as 0x12 then 0x34.
 */
#include "raster/adaptive_record.h"

#include <limits>

void WriteRecordHeader(std::span<std::uint8_t> record, RecordCommand command, std::uint16_t count) {
  record[0] = static_cast<std::uint8_t>(command);
  record[1] = static_cast<std::uint8_t>(count >> 8);
  record[2] = static_cast<std::uint8_t>(count & 0xFF);
}

RecordCommand ChooseRowMethod(std::size_t rowLength, std::optional<std::size_t> tiffLength,
                              std::optional<std::size_t> deltaLength) {
  // A failure counts as larger than any length.
  constexpr std::size_t kFailed = std::numeric_limits<std::size_t>::max();
  const std::size_t tiff = tiffLength.value_or(kFailed);
  const std::size_t delta = deltaLength.value_or(kFailed);
  // A 100-byte row with TIFF at 40 and delta failed gives Tiff; with both failed it gives
  // Unencoded.
  if (rowLength <= tiff && rowLength <= delta) return RecordCommand::Unencoded;
  return tiff <= delta ? RecordCommand::Tiff : RecordCommand::DeltaRow;
}

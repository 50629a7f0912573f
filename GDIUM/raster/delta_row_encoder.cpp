#include "raster/delta_row_encoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMaxGroup = 8;
constexpr std::size_t kShortOffsetLimit = 31;
constexpr std::size_t kOffsetByteMax = 255;

// Appends one group; false when it does not fit in the `limit` bytes of `out`.
bool PutGroup(std::span<std::uint8_t> out, std::size_t& length, std::size_t offset, const std::uint8_t* bytes,
              std::size_t count) {
  const std::size_t extension = offset >= kShortOffsetLimit ? (offset - kShortOffsetLimit) / kOffsetByteMax + 1 : 0;
  if (out.size() - length < 1 + extension + count) return false;
  std::uint8_t* at = out.data() + length;
  *at++ = static_cast<std::uint8_t>((count - 1) << 5 | std::min(offset, kShortOffsetLimit));
  if (extension > 0) {
    std::size_t rest = offset - kShortOffsetLimit;
    for (; rest >= kOffsetByteMax; rest -= kOffsetByteMax) *at++ = kOffsetByteMax;
    *at++ = static_cast<std::uint8_t>(rest);
  }
  std::memcpy(at, bytes, count);
  length += 1 + extension + count;
  return true;
}

// The first position at or after `from` where row and seed differ (row.size() if none);
// equal stretches are skipped a word at a time.
std::size_t NextChange(std::span<const std::uint8_t> row, std::span<const std::uint8_t> seed, std::size_t from) {
  std::size_t j = from;
  for (; j + sizeof(std::uint64_t) <= row.size(); j += sizeof(std::uint64_t)) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, row.data() + j, sizeof a);
    std::memcpy(&b, seed.data() + j, sizeof b);
    if (a != b) break;
  }
  while (j < row.size() && row[j] == seed[j]) ++j;
  return j;
}

}  // namespace

std::optional<std::size_t> CompressDeltaRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> seed,
                                            std::span<std::uint8_t> out) {
  if (row.empty()) return 0;
  if (row.size() < 2 || seed.size() < row.size()) return std::nullopt;
  // Failing as soon as the output reaches the row length - 1.
  const std::span<std::uint8_t> limited = out.first(std::min(out.size(), DeltaRowBound(row.size())));
  std::size_t length = 0;
  std::size_t last = 0;  // end of the previous group
  std::size_t j = NextChange(row, seed, 0);
  while (j < row.size()) {
    // A group: up to 8 consecutive changed bytes.
    const std::size_t start = j;
    while (j < row.size() && j - start < kMaxGroup && row[j] != seed[j]) ++j;
    const std::size_t offset = start - last;
    if (j == row.size() && offset > kMaxFinalDeltaOffset) return std::nullopt;
    if (!PutGroup(limited, length, offset, row.data() + start, j - start)) return std::nullopt;
    last = j;
    j = NextChange(row, seed, j);
  }
  return length;
}

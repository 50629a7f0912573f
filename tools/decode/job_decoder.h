// The job-stream decoder: PJL lines, PCL escapes (combined escapes one item per
// parameter), data-carrying escapes with their payloads, raster transfers decoded through
// compression methods 0 to 3 and 5, HP-GL/2 instructions, text and form feeds. Malformed
// input becomes an error item at its offset and decoding goes on behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "decode/job_items.h"
#include "decode/raster_state.h"

namespace zkdecode {

struct DecodeOptions {
  RasterLimits raster;
  std::optional<OpenImage> openImage;  // for a stream of bare transfers
};

std::vector<Item> Decode(std::span<const std::uint8_t> stream, const DecodeOptions& options = {});

}  // namespace zkdecode

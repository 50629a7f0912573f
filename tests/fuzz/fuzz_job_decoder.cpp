// The job decoder over any bytes: the first byte chooses between a whole job and bare
// transfers of an open image (its row length and PackBits unit), the rest is the stream.
// Every item must lie inside the stream, the text must render, and a second decoding
// must give the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "decode/item_lookup.h"
#include "decode/item_text.h"
#include "decode/job_decoder.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_job_decoder: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  zkdecode::DecodeOptions options;
  options.raster.maxRows = 1 << 12;  // bounded work per input, whatever it announces
  options.raster.maxKeptBytes = 1 << 20;
  if (mode & 1) {
    options.openImage =
        zkdecode::OpenImage{static_cast<std::size_t>(mode >> 2),
                            (mode & 2) ? zkdecode::PackBitsUnit::Pixel : zkdecode::PackBitsUnit::Byte, 5};
  }
  const auto items = zkdecode::Decode(stream, options);
  for (const zkdecode::Item& item : items) {
    Check(item.offset <= stream.size(), "an item starts past the stream");
    Check(item.length <= stream.size() - item.offset, "an item runs past the stream");
  }
  const std::string text = zkdecode::ItemText(items, {.offsets = true, .rows = true});
  Check(zkdecode::ItemText(zkdecode::Decode(stream, options), {.offsets = true, .rows = true}) == text,
        "decoding twice gave different text");
  const auto image = zkdecode::CollectRaster(items);
  Check(image.error.empty() == (zkdecode::FirstError(items) == nullptr), "the raster error disagrees with the items");
  return 0;
}

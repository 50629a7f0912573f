// Looking items up, for tests and tools: escapes by prefix and letter, PJL commands,
// HP-GL/2 instructions, the first error, and the raster rows of a whole stream.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "decode/job_items.h"

namespace zkdecode {

// Escapes (including data-carrying ones and transfers) with this prefix, written with or
// without its ESC ("*r" or "ESC*r"), and parameter letter (either case): ("*r", 'A') finds
// every ESC*r…A.
std::vector<const Item*> FindEscapes(const std::vector<Item>& items, std::string_view prefix, char letter);

// The first PJL line that is "@PJL " followed by `command` ("SET RESOLUTION=600").
const Item* FindPjl(const std::vector<Item>& items, std::string_view command);

std::vector<const Item*> FindHpgl(const std::vector<Item>& items, std::string_view mnemonic);

std::vector<const Item*> FindKind(const std::vector<Item>& items, ItemKind kind);

const Item* FirstError(const std::vector<Item>& items);

// Every decoded raster row of the stream in order, with its transfer's index among the
// transfers; the data length of each transfer; the first error as "offset N: what".
struct RasterImage {
  std::vector<RasterRow> rows;
  std::vector<std::size_t> blockLengths;
  std::string error;
};
RasterImage CollectRaster(const std::vector<Item>& items);

}  // namespace zkdecode

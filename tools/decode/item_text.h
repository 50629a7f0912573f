// The decoded items as text for people: one line per item (and, when asked, one line per
// decoded raster row under its transfer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "decode/job_items.h"

namespace zkdecode {

struct TextOptions {
  bool offsets = false;  // each line starts with the item's byte offset
  bool rows = false;     // raster rows: hex up to kRowHexLimit bytes, else length and digest
};

constexpr std::size_t kRowHexLimit = 32;

// The line of one item, without its offset.
std::string ItemLine(const Item& item);

std::vector<std::string> ItemLines(const std::vector<Item>& items, const TextOptions& options = {});

// The lines joined, each ending in a line feed.
std::string ItemText(const std::vector<Item>& items, const TextOptions& options = {});

// Bytes as printable text: printable ASCII as it is, \\ \r \n \t, others \xNN.
std::string Escaped(std::string_view bytes);

}  // namespace zkdecode

/*
 * Filters a decoded item list for tests and tools. The finders scan in order and return pointers
 * into the list, which stay valid only while that vector is unchanged. Finders with a single
 * result give the first match or nullptr. CollectRaster instead copies every transfer's rows into
 * one image, numbering the transfers as it meets them.
 */
#include "decode/item_lookup.h"

#include <cctype>

namespace zkdecode {

namespace {

constexpr std::string_view kEscName = "ESC";
constexpr std::string_view kPjlCommandPrefix = "@PJL ";

// Data and raster items are escapes that carried a payload, so escape lookups include them.
bool IsEscape(const Item& item) {
  return item.kind == ItemKind::Escape || item.kind == ItemKind::Data || item.kind == ItemKind::Raster;
}

template <typename Match>
std::vector<const Item*> Select(const std::vector<Item>& items, Match match) {
  std::vector<const Item*> found;
  for (const Item& item : items) {
    if (match(item)) found.push_back(&item);
  }
  return found;
}

}  // namespace

std::vector<const Item*> FindEscapes(const std::vector<Item>& items, std::string_view prefix, char letter) {
  // "ESC*r" becomes "*r", and "ESC" alone becomes the empty prefix of two-character escapes.
  if (prefix.substr(0, kEscName.size()) == kEscName) prefix.remove_prefix(kEscName.size());
  // Parameter letters are stored in upper case, so 'a' is looked up as 'A'.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return Select(items,
                [&](const Item& item) { return IsEscape(item) && item.prefix == prefix && item.letter == upper; });
}

const Item* FindPjl(const std::vector<Item>& items, std::string_view command) {
  for (const Item& item : items) {
    if (item.kind != ItemKind::Pjl) continue;
    const std::string_view line = item.text;
    // Matches the whole rest of the line: with command "JOB", the line "@PJL JOB NAME=X" does not
    // match.
    if (line.substr(0, kPjlCommandPrefix.size()) == kPjlCommandPrefix &&
        line.substr(kPjlCommandPrefix.size()) == command) {
      return &item;
    }
  }
  return nullptr;
}

std::vector<const Item*> FindHpgl(const std::vector<Item>& items, std::string_view mnemonic) {
  return Select(items, [&](const Item& item) { return item.kind == ItemKind::Hpgl && item.text == mnemonic; });
}

std::vector<const Item*> FindKind(const std::vector<Item>& items, ItemKind kind) {
  return Select(items, [&](const Item& item) { return item.kind == kind; });
}

const Item* FirstError(const std::vector<Item>& items) {
  const auto errors = FindKind(items, ItemKind::Error);
  return errors.empty() ? nullptr : errors.front();
}

RasterImage CollectRaster(const std::vector<Item>& items) {
  RasterImage image;
  for (const Item& item : items) {
    if (item.kind == ItemKind::Error && image.error.empty()) {
      image.error = "offset " + std::to_string(item.offset) + ": " + item.text;
    }
    if (item.kind != ItemKind::Raster) continue;
    // The first transfer gets block 0 and the next gets 1; blockLengths holds each transfer's
    // payload size, not its decoded size.
    const std::size_t block = image.blockLengths.size();
    image.blockLengths.push_back(item.payload.size());
    for (RasterRow row : item.raster.rows) {
      row.block = block;
      image.rows.push_back(std::move(row));
    }
  }
  return image;
}

}  // namespace zkdecode

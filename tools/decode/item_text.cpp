/*
 * Turns decoded items into readable lines. ItemLine picks a format by item kind and passes raw
 * bytes through Escaped. ItemLines can put a right-aligned offset before each line and, when rows
 * are asked for, adds one indented line per raster row after its transfer's line. ItemText joins
 * the lines.
 */
#include "decode/item_text.h"

#include <cstdio>
#include <map>

namespace zkdecode {

namespace {

std::string N(std::size_t n) { return std::to_string(n); }

std::string DigestText(std::uint64_t digest) {
  char text[17];
  // Gives sixteen lower-case hex digits, zero-padded: 0x1F gives "000000000000001f". The 17th byte
  // holds the terminator.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

std::string Quoted(std::string_view bytes) { return "\"" + Escaped(bytes) + "\""; }

std::string PayloadSize(const Item& item) { return " [" + N(item.payload.size()) + " bytes]"; }

std::string RasterSummary(const RasterTransfer& raster) {
  std::string text = "method " + std::to_string(raster.method);
  if (!raster.records.empty()) {
    std::map<int, std::size_t> counts;
    // std::map orders commands ascending, so records with commands 4,0,0 are shown as "records 0:2
    // 4:1".
    for (const RasterRecord& record : raster.records) ++counts[record.command];
    text += ", records";
    for (const auto& [command, count] : counts) text += " " + std::to_string(command) + ":" + N(count);
  }
  text += " -> " + N(raster.rowCount) + (raster.rowCount == 1 ? " row" : " rows");
  // A row length of 0 stands for an unknown raster width.
  text += raster.rowLength != 0 ? " of " + N(raster.rowLength) + " bytes" : " of unknown width";
  if (raster.planes > 1) text += " in " + N(raster.planes) + " planes";
  return text + ", digest " + DigestText(raster.digest);
}

std::string RowLine(const RasterRow& row) {
  std::string text = "    row " + N(row.row) + " plane " + N(row.plane) + " (" + std::to_string(row.command) + "): ";
  // A row of at most kRowHexLimit bytes is printed in full, and an empty row as "empty"; a longer
  // row is shown as its length and digest.
  if (row.bytes.size() <= kRowHexLimit) return text + (row.bytes.empty() ? "empty" : Hex(row.bytes));
  return text + N(row.bytes.size()) + " bytes, digest " + DigestText(Digest(row.bytes));
}

}  // namespace

std::string Escaped(std::string_view bytes) {
  std::string text;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        text += "\\\\";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          text += ch;
        } else {
          char hex[5];
          // Any other byte takes four characters, so 0x1B becomes \x1B; the buffer leaves room for
          // the terminator.
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          text += hex;
        }
    }
  }
  return text;
}

std::string ItemLine(const Item& item) {
  switch (item.kind) {
    case ItemKind::Pjl:
      return Escaped(item.text);
    case ItemKind::Escape:
      return item.text;
    case ItemKind::Data:
      return item.text + PayloadSize(item) + (item.detail.empty() ? "" : " " + item.detail);
    case ItemKind::Raster:
      return item.text + PayloadSize(item) + " " + RasterSummary(item.raster);
    case ItemKind::Hpgl:
      // Only LB shows its parameter as a quoted string; other instructions show it escaped, and
      // only when it is present.
      if (item.text == "LB") return "HPGL LB " + Quoted(item.detail);
      return "HPGL " + item.text + (item.detail.empty() ? "" : " " + Escaped(item.detail));
    case ItemKind::Text:
      return "TEXT " + Quoted(item.text);
    case ItemKind::FormFeed:
      return "FF";
    case ItemKind::Error:
      return "ERROR at " + N(item.offset) + ": " + item.text;
  }
  return {};
}

std::vector<std::string> ItemLines(const std::vector<Item>& items, const TextOptions& options) {
  std::vector<std::string> lines;
  lines.reserve(items.size());
  for (const Item& item : items) {
    std::string line = ItemLine(item);
    if (options.offsets) {
      char offset[24];
      // The offset is right-aligned in eight columns and followed by two spaces. The buffer fits
      // the 20 digits of any 64-bit size, those two spaces and the terminator.
      std::snprintf(offset, sizeof offset, "%8zu  ", item.offset);
      line = offset + line;
    }
    lines.push_back(std::move(line));
    if (options.rows && item.kind == ItemKind::Raster) {
      // Row lines follow their transfer's line and never get an offset prefix.
      for (const RasterRow& row : item.raster.rows) lines.push_back(RowLine(row));
    }
  }
  return lines;
}

std::string ItemText(const std::vector<Item>& items, const TextOptions& options) {
  std::string text;
  // Every line, the last included, ends in a line feed; an empty item list gives an empty string.
  for (const std::string& line : ItemLines(items, options)) text += line + "\n";
  return text;
}

}  // namespace zkdecode

// What the job decoder makes of a byte stream: a list of items, each with the byte offset
// and length it covers in the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/raster_codec.h"

namespace zkdecode {

enum class ItemKind {
  Pjl,       // one PJL line
  Escape,    // one parameter of a PCL escape, or a two-character escape
  Data,      // an escape that carries data bytes (other than raster transfers)
  Raster,    // a raster transfer ESC*b<n>W / V, decoded
  Hpgl,      // one HP-GL/2 instruction
  Text,      // bytes printed as text (or data in PJL mode)
  FormFeed,  // the byte 0C
  Error,     // malformed input
};

// One decoded row of one colour plane.
struct RasterRow {
  std::size_t row = 0;  // row of the image, counted from its start
  std::size_t plane = 0;
  std::size_t block = 0;     // index of its transfer among the stream's transfers (CollectRaster)
  std::size_t record = 0;    // index of its adaptive record inside the transfer (method 5)
  std::uint8_t command = 0;  // the coding it came in: 0..3, 4 empty or 5 duplicate rows
  Bytes bytes;
};

// One record of an adaptive transfer: for commands 0..3 the number of data bytes, for
// 4 and 5 the number of rows.
struct RasterRecord {
  std::uint8_t command = 0;
  std::size_t count = 0;
};

struct RasterTransfer {
  int method = 0;
  std::size_t planes = 1;
  std::size_t rowLength = 0;  // bytes per plane row; 0 when the raster width is unknown
  std::size_t rowCount = 0;   // plane rows the transfer made
  std::uint64_t digest = 0;   // of the rows it made, in order
  std::vector<RasterRecord> records;
  std::vector<RasterRow> rows;  // kept unless the options said otherwise
};

struct Item {
  ItemKind kind = ItemKind::Error;
  std::size_t offset = 0;
  std::size_t length = 0;
  // Pjl: the line without its line feed. Escape, Data, Raster: the escape in full form,
  // "ESC&l1O" or "ESC E". Hpgl: the two-letter mnemonic. Text: the bytes. Error: the message.
  std::string text;
  // Escapes: the characters between ESC and the value ("&l"; empty for a two-character
  // escape), the value as written and the parameter letter in upper case.
  std::string prefix;
  std::string value;
  char letter = 0;
  Bytes payload;                // Data, Raster: the bytes the escape carries
  std::string detail;           // Data: what the payload holds; Hpgl: the parameters as decoded
  std::vector<double> numbers;  // Hpgl: the numbers of the parameters (PE: the decoded ones)
  RasterTransfer raster;
};

}  // namespace zkdecode

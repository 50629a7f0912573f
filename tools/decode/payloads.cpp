/*
 * Describes the data bytes of data-carrying escapes. ReadPayload looks up the reader for the
 * escape's prefix and letter in kRules. The reader returns a description and an error text, which
 * is empty when the bytes hold together. Escapes without a reader get a hex preview. Readers check
 * the payload length before reading fixed fields, and multi-byte fields are big-endian.
 */
#include "decode/payloads.h"

#include <algorithm>
#include <string>

#include "decode/raster_codec.h"

namespace zkdecode {

namespace {

constexpr std::size_t kHexPreview = 16;  // payload bytes shown as hex

using Payload = std::span<const std::uint8_t>;

// Reads big-endian: bytes 01 02 give 258. Callers must have checked that both bytes exist.
unsigned Word(Payload p, std::size_t at) { return unsigned{p[at]} << 8 | p[at + 1]; }
// Reinterpreted as 16-bit two's complement: FF FE gives -2.
int SignedWord(Payload p, std::size_t at) { return static_cast<std::int16_t>(Word(p, at)); }
std::size_t Long(Payload p, std::size_t at) { return std::size_t{Word(p, at)} << 16 | Word(p, at + 2); }

std::string N(std::size_t n) { return std::to_string(n); }

std::string HexPreview(Payload p) {
  std::string text = Hex(p.first(std::min(p.size(), kHexPreview)));
  // Shows at most 16 bytes in hex, and " ..." marks that more bytes followed.
  if (p.size() > kHexPreview) text += " ...";
  return text;
}

// Printable text of a fixed-width name field, trailing zeros and spaces dropped.
std::string Name(Payload p) {
  std::string name;
  // Unprintable bytes become '?', so zero padding turns into trailing '?' and is trimmed, while
  // interior ones stay.
  for (const std::uint8_t c : p) name += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  while (!name.empty() && (name.back() == '?' || name.back() == ' ')) name.pop_back();
  return name;
}

bool SumsToZero(Payload p) {
  unsigned sum = 0;
  for (const std::uint8_t b : p) sum += b;
  // Only the low byte of the sum matters, and an empty span passes.
  return sum % 256 == 0;
}

// Segments of a format 15 or 16 header, from the end of the descriptor to the null
// segment; the reserved byte and the checksum follow it.
PayloadReading FontSegments(Payload p, std::size_t at, bool wideSizes, PayloadReading reading) {
  constexpr std::size_t kChecksumFrom = 64;
  const std::size_t sizeBytes = wideSizes ? 4 : 2;
  reading.detail += ", segments";
  for (;;) {
    // Each segment is a 2-byte id, its size, then that many bytes. `at` never passes the end, so
    // these subtractions cannot wrap.
    if (p.size() - at < 2 + sizeBytes) {
      reading.error = "font header: segment at " + N(at) + " cut short";
      return reading;
    }
    const unsigned id = Word(p, at);
    const std::size_t size = wideSizes ? Long(p, at + 2) : Word(p, at + 2);
    at += 2 + sizeBytes;
    if (p.size() - at < size) {
      reading.error = "font header: segment at " + N(at - 2 - sizeBytes) + " runs past the data";
      return reading;
    }
    at += size;
    // The null segment's data is skipped before the loop ends, and that segment is not listed.
    if (id == 0xFFFF) break;
    reading.detail += ' ';
    reading.detail += static_cast<char>(id >> 8);
    reading.detail += static_cast<char>(id & 0xFF);
    // An id is shown as its two bytes taken as characters: bytes 'A','B' with 10 data bytes give "
    // AB(10)".
    reading.detail += "(" + N(size) + ")";
  }
  // Exactly two bytes may remain, the reserved byte and the checksum. Bytes from offset 64 to the
  // end must then sum to 0 modulo 256.
  if (p.size() - at != 2) {
    reading.error = "font header: " + N(p.size() - at) + " bytes after the null segment, expected 2";
  } else if (!SumsToZero(p.subspan(kChecksumFrom))) {
    reading.error = "font header: checksum does not make the sum 0";
  }
  return reading;
}

PayloadReading FontHeader(Payload p) {
  constexpr std::size_t kNameAt = 48;
  constexpr std::size_t kNameSize = 16;
  // Fewer than 4 bytes leave no room for the descriptor size, format and type.
  if (p.size() < 4) return {"", "font header of " + N(p.size()) + " bytes"};
  const std::size_t descriptor = Word(p, 0);
  const unsigned format = p[2];
  // The descriptor must cover the 16-byte name at 48 and fit in the payload, which also keeps the
  // later reads inside it.
  if (descriptor > p.size() || descriptor < kNameAt + kNameSize) {
    return {"", "font header: descriptor size " + N(descriptor) + " with " + N(p.size()) + " bytes"};
  }
  PayloadReading reading{
      "font header format " + N(format) + ", type " + N(p[3]) + ", \"" + Name(p.subspan(kNameAt, kNameSize)) + "\"",
      ""};
  if (format == 15 || format == 16) return FontSegments(p, descriptor, format == 16, reading);
  // Format 20 shows the words at 64 and 66 as a resolution when the descriptor reaches 68 bytes.
  if (format == 20 && descriptor >= 68) reading.detail += ", " + N(Word(p, 64)) + "x" + N(Word(p, 66)) + " dpi";
  return reading;
}

PayloadReading Character(Payload p) {
  constexpr std::size_t kOutlineOverhead = 10;  // header, size, glyph ID, reserved, checksum
  if (p.size() < 2) return {"", "character of " + N(p.size()) + " bytes"};
  // A non-zero second byte marks a continuation, whose data follows the 2-byte header.
  if (p[1] != 0) return {"character continuation, " + N(p.size() - 2) + " bytes", ""};
  const unsigned format = p[0];
  if (format == 4) {
    if (p.size() < 16) return {"", "bitmap character shorter than its 16-byte descriptor"};
    return {"character format 4 class " + N(p[3]) + ", " + N(Word(p, 10)) + "x" + N(Word(p, 12)) + " at (" +
                std::to_string(SignedWord(p, 6)) + "," + std::to_string(SignedWord(p, 8)) + "), " + N(p.size() - 16) +
                " data bytes",
            ""};
  }
  if (format == 15) {
    if (p.size() < kOutlineOverhead) return {"", "outline character shorter than its header"};
    PayloadReading reading{"character format 15 class " + N(p[3]) + ", glyph " + N(Word(p, 6)) + ", " +
                               N(p.size() - kOutlineOverhead) + " bytes of outline",
                           ""};
    // The size word counts the bytes after itself, so a 20-byte character must store 14. Bytes
    // from offset 4 to the end must sum to 0 modulo 256.
    if (Word(p, 4) != p.size() - 6) {
      reading.error = "outline character: data size " + N(Word(p, 4)) + ", expected " + N(p.size() - 6);
    } else if (!SumsToZero(p.subspan(4))) {
      reading.error = "outline character: checksum does not make the sum 0";
    }
    return reading;
  }
  return {"character format " + N(format) + ", " + N(p.size()) + " bytes", ""};
}

PayloadReading Pattern(Payload p) {
  if (p.size() < 8) return {"", "pattern of " + N(p.size()) + " bytes, shorter than its header"};
  return {"pattern format " + N(p[0]) + ", " + N(Word(p, 6)) + "x" + N(Word(p, 4)) + ", " + N(p[2]) + " bits per pixel",
          ""};
}

PayloadReading ImageData(Payload p) {
  if (p.size() < 6) return {"", "configure image data of " + N(p.size()) + " bytes"};
  return {"colour space " + N(p[0]) + ", encoding " + N(p[1]) + ", " + N(p[2]) + " bits per index, " + N(p[3]) + "/" +
              N(p[4]) + "/" + N(p[5]) + " bits per primary",
          ""};
}

PayloadReading AlphanumericId(Payload p) {
  if (p.empty()) return {"", "alphanumeric ID without its operation"};
  return {"operation " + N(p[0]) + ", \"" + Name(p.subspan(1)) + "\"", ""};
}

struct PayloadRule {
  std::string_view prefix;
  char letter;
  PayloadReading (*read)(Payload);
};

constexpr PayloadRule kRules[] = {
    {")s", 'W', FontHeader}, {"(s", 'W', Character},      {"*c", 'W', Pattern},
    {"*v", 'W', ImageData},  {"&n", 'W', AlphanumericId},
};

}  // namespace

PayloadReading ReadPayload(std::string_view prefix, char letter, std::span<const std::uint8_t> payload) {
  for (const PayloadRule& rule : kRules) {
    if (rule.prefix == prefix && rule.letter == letter) return rule.read(payload);
  }
  return {HexPreview(payload), ""};
}

}  // namespace zkdecode

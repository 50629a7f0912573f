// Small metafiles written word by word: a header for a reference device of 1000 × 1000
// pixels on 10 × 10 mm (one pixel is 0.01 mm, so the frame is in pixels too), the records
// a test lists, and EMR_EOF. Not a writer: the tests say every field themselves.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "windows.h"

namespace zktest {

using Bytes = std::vector<BYTE>;

// A float's bits, for the records that carry floats.
inline DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
// Two 16-bit coordinates in one word, as the 16-bit point records keep them.
inline DWORD Point16(int x, int y) { return static_cast<WORD>(x) | static_cast<DWORD>(static_cast<WORD>(y)) << 16; }

class EmfBytes {
 public:
  // A picture whose frame is (0, 0)-(width, height) in 0.01 mm and reference pixels.
  explicit EmfBytes(LONG width = 40, LONG height = 30, WORD handles = 4)
      : frame_{0, 0, width, height}, handles_(handles) {}

  // A record of `type` whose fields are `words` (each 32 bits, little-endian).
  EmfBytes& Add(DWORD type, std::initializer_list<LONG> words) {
    std::vector<DWORD> fields;
    for (LONG w : words) fields.push_back(static_cast<DWORD>(w));
    return AddWords(type, fields);
  }
  EmfBytes& AddWords(DWORD type, const std::vector<DWORD>& fields) {
    Put(type);
    Put(static_cast<DWORD>(8 + 4 * fields.size()));
    for (DWORD f : fields) Put(f);
    ++records_;
    return *this;
  }
  // A record whose fields are given as bytes, padded to four.
  EmfBytes& AddBytes(DWORD type, Bytes fields) {
    while (fields.size() % 4 != 0) fields.push_back(0);
    Put(type);
    Put(static_cast<DWORD>(8 + fields.size()));
    body_.insert(body_.end(), fields.begin(), fields.end());
    ++records_;
    return *this;
  }

  // The whole metafile: header, records, EMR_EOF.
  Bytes Build() const {
    constexpr DWORD kHeaderSize = 108;
    constexpr DWORD kEofSize = 20;
    const auto total = static_cast<DWORD>(kHeaderSize + body_.size() + kEofSize);
    std::vector<DWORD> header = {
        EMR_HEADER, kHeaderSize,
        0, 0, static_cast<DWORD>(frame_.right), static_cast<DWORD>(frame_.bottom),  // bounds
        static_cast<DWORD>(frame_.left), static_cast<DWORD>(frame_.top), static_cast<DWORD>(frame_.right),
        static_cast<DWORD>(frame_.bottom),  // frame
        ENHMETA_SIGNATURE, 0x10000, total, records_ + 2,
        handles_,  // nHandles and sReserved
        0, 0, 0,      // no description, no palette
        1000, 1000,   // reference pixels
        10, 10,       // and millimetres
        0, 0, 0,      // no pixel format, not OpenGL
        10000, 10000  // micrometres
    };
    const DWORD eof[] = {EMR_EOF, kEofSize, 0, 0x10, kEofSize};
    Bytes out(total);
    std::memcpy(out.data(), header.data(), kHeaderSize);
    if (!body_.empty()) std::memcpy(out.data() + kHeaderSize, body_.data(), body_.size());
    std::memcpy(out.data() + kHeaderSize + body_.size(), eof, kEofSize);
    return out;
  }

 private:
  static void Append(Bytes& out, DWORD word) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(word >> (8 * i)));
  }
  void Put(DWORD word) { Append(body_, word); }

  RECTL frame_;
  WORD handles_;
  DWORD records_ = 0;
  Bytes body_;
};

// Offsets into the header that tests corrupt.
inline constexpr size_t kHeaderSizeAt = 4;
inline constexpr size_t kSignatureAt = 40;
inline constexpr size_t kBytesAt = 48;
inline constexpr size_t kDescriptionAt = 60;  // nDescription, then offDescription
inline constexpr size_t kFirstRecordAt = 108;

}  // namespace zktest

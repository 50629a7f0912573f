// Raster operations. A ROP3 code is the truth table of its boolean function of pattern P,
// source S and destination D: bit (P << 2 | S << 1 | D) of the code is the result for
// those three input bits. A ROP4 holds the ROP3 for mask bits 1 in its low byte and the
// ROP3 for mask bits 0 in its high byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zk::raster {

using Rop3 = uint8_t;
using Rop4 = uint16_t;

constexpr Rop3 kRopBlackness = 0x00;
constexpr Rop3 kRopSrcAnd = 0x88;
constexpr Rop3 kRopSrcCopy = 0xCC;
constexpr Rop3 kRopSrcInvert = 0x66;
constexpr Rop3 kRopPatCopy = 0xF0;
constexpr Rop3 kRopPatInvert = 0x5A;
constexpr Rop3 kRopDest = 0xAA;
constexpr Rop3 kRopWhiteness = 0xFF;

constexpr Rop3 Foreground(Rop4 rop) { return static_cast<Rop3>(rop & 0xFF); }
constexpr Rop3 Background(Rop4 rop) { return static_cast<Rop3>(rop >> 8); }
constexpr Rop4 MakeRop4(Rop3 foreground, Rop3 background) {
  return static_cast<Rop4>(foreground | (background << 8));
}
constexpr Rop4 Rop4FromRop3(Rop3 rop) { return MakeRop4(rop, rop); }

// Whether a ROP3's result changes with the pattern, the source or the destination.
constexpr bool UsesPattern(Rop3 rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
constexpr bool UsesSource(Rop3 rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
constexpr bool UsesDest(Rop3 rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }
constexpr bool UsesMask(Rop4 rop) { return Foreground(rop) != Background(rop); }

// The ROP3 of a binary mix (R2_BLACK = 1 ... R2_WHITE = 16): a function of pen P and
// destination D only. A MIX holds the foreground mix in its low byte and the background
// mix in the next byte.
constexpr Rop3 Rop3FromMix(uint32_t mix) {
  const uint32_t r2 = (mix - 1) & 0x0F;  // truth table over (P << 1 | D)
  Rop3 rop = 0;
  for (int i = 0; i < 8; ++i) {
    if ((r2 >> (((i >> 2) << 1) | (i & 1))) & 1) rop = static_cast<Rop3>(rop | (1 << i));
  }
  return rop;
}
constexpr Rop4 Rop4FromMix(uint32_t mix) {
  return MakeRop4(Rop3FromMix(mix & 0xFF), Rop3FromMix((mix >> 8) & 0xFF));
}

// A ROP3 ready to run over rows: its algebraic normal form, the XOR of AND-products of
// the operands that the truth table equals (derived by the Möbius transform).
class RopEvaluator {
 public:
  explicit RopEvaluator(Rop3 rop);

  // out[i] = rop(p[i], s[i], d[i]) bit by bit over n bytes; out may be d itself.
  void Apply(const uint8_t* p, const uint8_t* s, const uint8_t* d, uint8_t* out, size_t n) const;

 private:
  uint64_t coefficient_[8];  // all ones where product k (bits P << 2 | S << 1 | D) appears
};

}  // namespace zk::raster

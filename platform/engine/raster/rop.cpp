#include "raster/rop.h"

#include <cstring>

namespace zk::raster {
namespace {

// The truth table turned by the Möbius transform into the coefficients of the algebraic
// normal form. Coefficient k (bits P << 2 | S << 1 | D) says
// whether the product of the operands in k appears; the empty product is all ones.
uint8_t AlgebraicNormalForm(Rop3 rop) {
  uint8_t anf = rop;
  for (int variable = 1; variable < 8; variable <<= 1) {
    for (int k = 0; k < 8; ++k) {
      if (k & variable) anf = static_cast<uint8_t>(anf ^ (((anf >> (k ^ variable)) & 1) << k));
    }
  }
  return anf;
}

inline uint64_t Load(const uint8_t* bytes) {
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

}  // namespace

RopEvaluator::RopEvaluator(Rop3 rop) {
  const uint8_t anf = AlgebraicNormalForm(rop);
  for (int k = 0; k < 8; ++k) coefficient_[k] = ((anf >> k) & 1) ? ~uint64_t{0} : 0;
}

void RopEvaluator::Apply(const uint8_t* p, const uint8_t* s, const uint8_t* d, uint8_t* out, size_t n) const {
  // Copied to locals: stores through out could alias the members and force reloads.
  const uint64_t c0 = coefficient_[0], c1 = coefficient_[1], c2 = coefficient_[2], c3 = coefficient_[3];
  const uint64_t c4 = coefficient_[4], c5 = coefficient_[5], c6 = coefficient_[6], c7 = coefficient_[7];
  // Branch-free, so that the row loop stays a straight run of word operations.
  const auto evaluate = [=](uint64_t pv, uint64_t sv, uint64_t dv) {
    const uint64_t ps = pv & sv;
    return c0 ^ (c1 & dv) ^ (c2 & sv) ^ (c3 & sv & dv) ^ (c4 & pv) ^ (c5 & pv & dv) ^ (c6 & ps) ^ (c7 & ps & dv);
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t r = evaluate(Load(p + i), Load(s + i), Load(d + i));
    std::memcpy(out + i, &r, sizeof r);
  }
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(evaluate(p[i], s[i], d[i]));
}

}  // namespace zk::raster

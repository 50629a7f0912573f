// The security-pattern region reader over any bytes: it must stay inside them, every
// region must hold values a 16-bit field in any unit can give, and counting must agree
// with reading.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "jobcontrol/region_file.h"

namespace {

constexpr LONG kLargestDots = 393210;  // 65535 hundredths of an inch
constexpr size_t kShortestLine = 13;    // "0,0,0,0,0,0,0"

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_region_file: %s\n", what);
  std::abort();
}

bool InRange(LONG dots) { return dots >= 0 && dots <= kLargestDots; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is one the sanitizer sees.
  const auto bytes = std::make_unique<BYTE[]>(size == 0 ? 1 : size);
  if (size != 0) std::memcpy(bytes.get(), data, size);
  const std::span<const BYTE> list(bytes.get(), size);
  RegionReader reader(list);
  VALREGION region;
  size_t count = 0;
  while (reader.Next(region)) {
    ++count;
    Check(InRange(region.x) && InRange(region.y) && InRange(region.width) && InRange(region.height),
          "a region value out of range");
  }
  Check(count * kShortestLine <= size, "more regions than the bytes can hold");
  Check(CountRegions(list) == count, "counting and reading disagree");
  return 0;
}

/*
 * Checks FormatCommand, a printf-like formatter that writes a command into a caller's span and
 * returns the number of characters written, or -1. The table shows %f reading an integer as a
 * fixed-point value with eight fraction bits, rounded to at most three decimals with trailing
 * zeros dropped. %d pads with zeros to its width and counts the sign in it. %x is upper-case hex
 * of at least two digits, and %b spells true or false. A missing or wrong-kind argument, or a
 * trailing lone %, gives -1. Every buffer starts as 0xCC bytes, so bytes the formatter did not
 * write stay visible.
 */
#include "core/format_command.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Only the first length bytes are read, so the 0xCC filler never reaches the result; -1 becomes
// the marker text "<-1>".
std::string Format(std::string_view format, std::initializer_list<FormatArg> args, size_t capacity = 64) {
  std::vector<char> buffer(capacity, '\xCC');
  const int length = FormatCommand(buffer, format, args);
  return length < 0 ? std::string("<-1>") : std::string(buffer.data(), static_cast<size_t>(length));
}

TEST(FormatCommand, ConversionsTable) {
  struct Case {
    std::string_view format;
    std::vector<FormatArg> args;
    std::string expected;
  };
  // %f divides by 256. For example, 320 / 256 is 1.25, and 13 / 256 is 0.0508, which rounds to
  // 0.051.
  const Case cases[] = {
      {"%f", {256}, "1"},
      {"%f", {320}, "1.25"},
      {"%f", {13}, "0.051"},
      {"%f", {1}, "0.004"},
      {"%f", {0x20000}, "512"},
      {"%f", {-384}, "-1.5"},
      {"%f", {0}, "0"},
      {"%f", {255}, "0.996"},
      {"%f", {-1}, "-0.004"},
      {"%4d", {7}, "0007"},
      {"%4d", {-7}, "-007"},
      {"%2d", {12345}, "12345"},
      {"%d", {-2147483647 - 1}, "-2147483648"},
      {"%d,%d", {0, -5}, "0,-5"},
      {"%l", {70000}, "70000"},
      {"%u", {4000000000u}, "4000000000"},
      {"%u", {-1}, "4294967295"},
      {"%x", {0}, "00"},
      {"%X", {0xABC}, "ABC"},
      {"%x", {10}, "0A"},
      {"%c", {'Q'}, "Q"},
      {"%s!", {"text"}, "text!"},
      {"%b %b", {TRUE, 0}, "true false"},
      {"100%%", {}, "100%"},
      {"%q", {}, "q"},
      {"LT%d,%f,%d;", {2, 5 * 256, 1}, "LT2,5,1;"},
      // Errors: a missing argument, the wrong kind, a format that ends inside a conversion.
      {"%d,%d", {1}, "<-1>"},
      {"%s", {5}, "<-1>"},
      {"%d", {"text"}, "<-1>"},
      {"abc%", {}, "<-1>"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::vector<char> buffer(64, '\xCC');
    int length = -1;
    // An initializer_list cannot be built from a vector at run time, so each argument count is
    // spelled out; three is the most any row uses.
    switch (c.args.size()) {
      case 0: length = FormatCommand(buffer, c.format, {}); break;
      case 1: length = FormatCommand(buffer, c.format, {c.args[0]}); break;
      case 2: length = FormatCommand(buffer, c.format, {c.args[0], c.args[1]}); break;
      default: length = FormatCommand(buffer, c.format, {c.args[0], c.args[1], c.args[2]}); break;
    }
    const std::string got = length < 0 ? "<-1>" : std::string(buffer.data(), static_cast<size_t>(length));
    EXPECT_EQ(got, c.expected) << "row " << i << " format " << c.format;
  }
}

// The buffer is never written past its end: too small gives -1, exact and large fit.
TEST(FormatCommand, BufferSizes) {
  struct Case {
    size_t capacity;
    int expected;
  };
  // "PU1234,-56" is ten characters, so a span of exactly ten fits with no spare byte, and nine is
  // one short.
  const Case cases[] = {{0, -1}, {1, -1}, {9, -1}, {10, 10}, {11, 10}, {64, 10}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::array<char, 80> guarded;
    guarded.fill('\xCC');
    const int length = FormatCommand(std::span<char>(guarded.data(), cases[i].capacity), "PU%d,%d", {1234, -56});
    EXPECT_EQ(length, cases[i].expected) << "row " << i;
    // Every byte from the span's end to the end of the 80-byte array must still be filler.
    for (size_t b = cases[i].capacity; b < guarded.size(); ++b) {
      ASSERT_EQ(guarded[b], '\xCC') << "row " << i << " byte " << b;
    }
    if (length > 0) {
      EXPECT_EQ(std::string(guarded.data(), static_cast<size_t>(length)), "PU1234,-56") << "row " << i;
    }
  }
  // Ten characters against a capacity of four must also fail through the helper.
  EXPECT_EQ(Format("%s", {"0123456789"}, 4), "<-1>");
}

}  // namespace

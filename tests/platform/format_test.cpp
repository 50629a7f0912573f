/*
 * Checks zk::fmt::Format together with wsprintfW/A and the StringCch and StringCb wrappers. One
 * table of format strings and captured arguments runs through both the wide and the narrow Format;
 * further tests cover %s and %S width switching, wsprintf return values and length cap, and
 * strsafe truncation and errors. Arguments are captured with their C++ types, so a conversion that
 * does not match its argument's type fails with Status::Invalid. Output buffers are prefilled with
 * poison values so each check can tell which characters a call wrote.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "strsafe.h"
#include "windows.h"
#include "winuser.h"

namespace {

using zk::fmt::Arg;
using zk::fmt::Status;

// Fill values for output buffers; any slot still holding one was not written.
constexpr char16_t kPoison16 = 0xCCCC;
constexpr char kPoison8 = static_cast<char>(0xCC);

template <typename... T>
std::vector<Arg> Args(const T&... values) {
  // Captures each argument with its type into an Arg list, in argument order.
  return {zk::fmt::Capture(values)...};
}

// Code points up to U+00FF, one byte or unit each.
std::u16string Widen(std::string_view s) {
  std::u16string out;
  // Casting through unsigned char maps bytes 0x80–0xFF to U+0080–U+00FF instead of sign-extending
  // them, so narrow output compares as Latin-1.
  for (char c : s) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

// A plain enum and a scoped enum, passed to %d in the table, print their underlying values 2 and
// 7.
enum Color { kRed = 2 };
enum class Tray : unsigned short { kUpper = 7 };

struct Row {
  const char* format;
  std::vector<Arg> args;
  const char* expected;  // null: the call fails
};

// Conversions and arguments that read the same in wide and narrow output.
const std::vector<Row>& Rows() {
  // Built once on first call, and each expected text applies to both widths. Size modifiers cut
  // the value before printing: %hd of 70000 keeps the low 16 bits, 70000 - 65536 = 4464, and %hx
  // of 0x12345 gives 2345. %u of -1 and %d of DWORD 0xFFFFFFFF reinterpret the same 32 bits. In
  // %-05d the minus flag wins and pads with spaces on the right, and %p prints 16 zero-padded hex
  // digits.
  static const std::vector<Row> rows = {
      {"%d", Args(0), "0"},
      {"%d", Args(-42), "-42"},
      {"%i", Args(7), "7"},
      {"%u", Args(4000000000u), "4000000000"},
      {"%u", Args(-1), "4294967295"},
      {"%d", Args(INT_MIN), "-2147483648"},
      {"%u", Args(UINT_MAX), "4294967295"},
      {"%d", Args(DWORD{0xFFFFFFFF}), "-1"},
      {"%x", Args(255), "ff"},
      {"%X", Args(0xABCDEFu), "ABCDEF"},
      {"%02d", Args(5), "05"},
      {"%02d", Args(123), "123"},
      {"%04d", Args(-5), "-005"},
      {"%5d", Args(-42), "  -42"},
      {"%-4d|", Args(7), "7   |"},
      {"%-05d|", Args(3), "3    |"},
      {"%08X", Args(DWORD{0xBEEF}), "0000BEEF"},
      {"%.3d", Args(5), "005"},
      {"%lu", Args(ULONG{4294967295u}), "4294967295"},
      {"%ld", Args(LONG{-7}), "-7"},
      {"%hd", Args(70000), "4464"},
      {"%hu", Args(-1), "65535"},
      {"%hx", Args(0x12345), "2345"},
      {"%016I64X", Args(ULONGLONG{0x0123456789ABCDEF}), "0123456789ABCDEF"},
      {"%016I64X", Args(ULONGLONG{0xBEEF}), "000000000000BEEF"},
      {"%I64d", Args(INT64_MIN), "-9223372036854775808"},
      {"%llu", Args(UINT64_MAX), "18446744073709551615"},
      {"%I64x", Args(size_t{0x1000}), "1000"},
      {"%lld", Args(-1), "-1"},
      {"%d %d %d %d", Args(true, 'A', kRed, Tray::kUpper), "1 65 2 7"},
      {"%c%c", Args('A', u'Z'), "AZ"},
      {"%3c|", Args('x'), "  x|"},
      {"%ls", Args(u"wide"), "wide"},
      {"%hs", Args("narrow"), "narrow"},
      {"%.3ls", Args(u"abcdef"), "abc"},
      {"%8.3hs|", Args("abcdef"), "     abc|"},
      {"%-6hs|", Args("ab"), "ab    |"},
      {"%ls", Args(static_cast<const char16_t*>(nullptr)), "(null)"},
      {"%hs", Args(nullptr), "(null)"},
      {"%p", Args(reinterpret_cast<void*>(0x1234)), "0000000000001234"},
      {"%p", Args(nullptr), "0000000000000000"},
      {"100%% %d%%", Args(5), "100% 5%"},
      {"plain", Args(), "plain"},
      {"", Args(), ""},
      // Type errors: 64-bit values without I64/ll, pointers and strings as numbers.
      {"%d", Args(size_t{1}), nullptr},
      {"%u", Args(LONG_PTR{1}), nullptr},
      {"%x", Args(1LL), nullptr},
      {"%x", Args(reinterpret_cast<void*>(0x10)), nullptr},
      {"%d", Args(u"text"), nullptr},
      {"%ls", Args("narrow"), nullptr},
      {"%hs", Args(u"wide"), nullptr},
      {"%c", Args(ULONGLONG{65}), nullptr},
      {"%c", Args("A"), nullptr},
      {"%p", Args(1), nullptr},
      // Too few or too many arguments.
      {"%d %d", Args(1), nullptr},
      {"%d", Args(1, 2), nullptr},
      {"plain", Args(1), nullptr},
      // Unknown or incomplete conversions.
      {"%q", Args(1), nullptr},
      {"%f", Args(1), nullptr},
      {"%+d", Args(1), nullptr},
      {"%*d", Args(1, 2), nullptr},
      {"%", Args(), nullptr},
      {"%5", Args(1), nullptr},
      {"%I32d", Args(1), nullptr},
      {"%lls", Args(u"x"), nullptr},
      {"%hS", Args(u"x"), nullptr},
  };
  return rows;
}

TEST(Format, TableInWideAndNarrowOutput) {
  const auto& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    char16_t wide[64];
    char narrow[64];
    // Poisoned buffers show that a failed call writes only the terminating NUL at index 0.
    std::fill(std::begin(wide), std::end(wide), kPoison16);
    std::fill(std::begin(narrow), std::end(narrow), kPoison8);
    // The wide call gets the same row by widening the format, which keeps its meaning because the
    // formats are ASCII.
    const std::u16string wideFormat = Widen(row.format);
    const auto w = zk::fmt::Format(wide, std::size(wide), wideFormat.c_str(), row.args);
    const auto n = zk::fmt::Format(narrow, std::size(narrow), row.format, row.args);
    if (row.expected) {
      const std::string expected = row.expected;
      EXPECT_EQ(w.status, Status::Ok) << "row " << i;
      EXPECT_EQ(std::u16string(wide), Widen(expected)) << "row " << i;
      // length counts the characters written, without the NUL.
      EXPECT_EQ(w.length, expected.size()) << "row " << i;
      EXPECT_EQ(n.status, Status::Ok) << "row " << i;
      EXPECT_EQ(std::string(narrow), expected) << "row " << i;
      EXPECT_EQ(n.length, expected.size()) << "row " << i;
    } else {
      EXPECT_EQ(w.status, Status::Invalid) << "row " << i;
      EXPECT_EQ(wide[0], 0) << "row " << i;
      EXPECT_EQ(n.status, Status::Invalid) << "row " << i;
      EXPECT_EQ(narrow[0], 0) << "row " << i;
    }
  }
}

struct WidthRow {
  // Selects the char16_t or the char overload of Format.
  bool wideFunction;
  const char* format;
  std::vector<Arg> args;
  const char16_t* expected;  // null: the call fails; narrow output read as Latin-1
};

// %s takes the function's width and %S the other; text crosses widths by code point.
TEST(Format, StringWidths) {
  // Narrow output turns U+00E9 into byte 0xE9 but U+20AC, beyond U+00FF, into ?; the narrow %c of
  // 0x141 keeps only the low byte 0x41, giving A. Plain %s given the other width's string fails in
  // either function.
  const WidthRow rows[] = {
      {true, "%s|%S", Args(u"wide", "narrow"), u"wide|narrow"},
      {false, "%s|%S", Args("narrow", u"wide"), u"narrow|wide"},
      {true, "%s", Args("narrow"), nullptr},
      {false, "%s", Args(u"wide"), nullptr},
      {true, "%S", Args(u"wide"), nullptr},
      {false, "%S", Args("narrow"), nullptr},
      {true, "%s", Args(static_cast<const char16_t*>(nullptr)), u"(null)"},
      {false, "%ls", Args(u"\u00e9\u20ac"), u"\u00e9?"},
      {true, "%hs", Args("\xe9"), u"\u00e9"},
      {true, "%c", Args(u'\u20ac'), u"\u20ac"},
      {false, "%c", Args(0x141), u"A"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const WidthRow& row = rows[i];
    std::u16string got;
    Status status;
    if (row.wideFunction) {
      char16_t out[32];
      status = zk::fmt::Format(out, std::size(out), Widen(row.format).c_str(), row.args).status;
      got = out;
    } else {
      char out[32];
      status = zk::fmt::Format(out, std::size(out), row.format, row.args).status;
      // Narrow output is widened byte by byte, so one expected UTF-16 string covers both
      // functions.
      got = Widen(out);
    }
    EXPECT_EQ(status, row.expected ? Status::Ok : Status::Invalid) << "row " << i;
    // A failed call leaves an empty string, because the NUL is written at the start.
    EXPECT_EQ(got, row.expected ? row.expected : u"") << "row " << i;
  }
}

TEST(Format, WsprintfReturnsLengthOrMinusOne) {
  char16_t wide[32];
  char narrow[32];
  // The return value counts characters without the NUL: id=0000001F is 11.
  EXPECT_EQ(wsprintfW(wide, TEXT("%s=%08X"), TEXT("id"), DWORD{0x1F}), 11);
  EXPECT_EQ(std::u16string(wide), u"id=0000001F");
  EXPECT_EQ(wsprintfA(narrow, "%s=%lu", "n", ULONG{12}), 4);
  EXPECT_EQ(std::string(narrow), "n=12");

  std::fill(std::begin(wide), std::end(wide), kPoison16);
  // A type mismatch returns -1 and writes only the NUL at index 0, as the poison still at index 1
  // shows.
  EXPECT_EQ(wsprintfW(wide, TEXT("%d"), SIZE_T{1}), -1);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(wide[1], kPoison16);
  EXPECT_EQ(wsprintfA(narrow, "%s", u"wide"), -1);
  EXPECT_EQ(narrow[0], 0);
}

// The platform's wsprintf stops at 1024 characters including the NUL.
TEST(Format, WsprintfWritesAtMost1024Characters) {
  struct Case {
    size_t length;
    int returned;
  };
  // Texts of 1024 characters or more are cut to 1023 plus the NUL, while shorter ones print whole,
  // as the 10-character case shows.
  const Case cases[] = {{1023, 1023}, {1024, 1023}, {2000, 1023}, {10, 10}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::u16string text(cases[i].length, u'w');
    const std::string narrowText(cases[i].length, 'n');
    std::vector<char16_t> wide(1100, kPoison16);
    std::vector<char> narrow(1100, kPoison8);
    EXPECT_EQ(wsprintfW(wide.data(), TEXT("%ls"), text.c_str()), cases[i].returned) << "row " << i;
    EXPECT_EQ(wsprintfA(narrow.data(), "%hs", narrowText.c_str()), cases[i].returned) << "row " << i;
    const auto end = static_cast<size_t>(cases[i].returned);
    // The NUL sits right after the returned count and the slot beyond keeps its poison, so nothing
    // is written past the cap.
    EXPECT_EQ(wide[end], 0) << "row " << i;
    EXPECT_EQ(wide[end + 1], kPoison16) << "row " << i;
    EXPECT_EQ(narrow[end], 0) << "row " << i;
    EXPECT_EQ(narrow[end + 1], kPoison8) << "row " << i;
    EXPECT_EQ(wide[end - 1], u'w') << "row " << i;
  }
}

// StringCchPrintfW cuts to the buffer and always ends it with a NUL.
TEST(Format, StringCchPrintfBufferSizes) {
  struct BufferRow {
    size_t cch;
    HRESULT hr;
    const char16_t* expected;  // null: the buffer is untouched
  };
  // "abcd-42" has 7 characters, so 8 slots hold it with its NUL, and smaller counts get as much as
  // fits before a NUL; 5 slots, for example, keep abcd. A count of 0, or one over STRSAFE_MAX_CCH,
  // is rejected before anything is written.
  const BufferRow rows[] = {
      {0, STRSAFE_E_INVALID_PARAMETER, nullptr},
      {1, STRSAFE_E_INSUFFICIENT_BUFFER, u""},
      {5, STRSAFE_E_INSUFFICIENT_BUFFER, u"abcd"},
      {7, STRSAFE_E_INSUFFICIENT_BUFFER, u"abcd-4"},
      {8, S_OK, u"abcd-42"},
      {32, S_OK, u"abcd-42"},
      {size_t{STRSAFE_MAX_CCH} + 1, STRSAFE_E_INVALID_PARAMETER, nullptr},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    char16_t out[32];
    std::fill(std::begin(out), std::end(out), kPoison16);
    EXPECT_EQ(StringCchPrintfW(out, rows[i].cch, TEXT("%s-%d"), TEXT("abcd"), 42), rows[i].hr) << "row " << i;
    if (!rows[i].expected) {
      EXPECT_EQ(out[0], kPoison16) << "row " << i;
      continue;
    }
    const std::u16string expected = rows[i].expected;
    EXPECT_EQ(std::u16string(out), expected) << "row " << i;
    // The slot after the NUL keeps its poison, so no more than the string and its NUL are written.
    EXPECT_EQ(out[expected.size() + 1], kPoison16) << "row " << i;
  }
}

TEST(Format, StringCchPrintfNarrowBytesAndErrors) {
  char narrow[8];
  std::fill(std::begin(narrow), std::end(narrow), kPoison8);
  // With room for 3 characters, "abc" is cut to "ab" plus the NUL, and index 3 stays poisoned.
  EXPECT_EQ(StringCchPrintfA(narrow, 3, "%s", "abc"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(narrow), "ab");
  EXPECT_EQ(narrow[3], kPoison8);

  // StringCbPrintfW measures in bytes, rounded down to whole characters: below, 12345 is cut to
  // 123 plus the NUL, and a 1-byte buffer, less than one character, is rejected.
  char16_t wide[8];
  std::fill(std::begin(wide), std::end(wide), kPoison16);
  EXPECT_EQ(StringCbPrintfW(wide, 9, TEXT("%d"), 12345), STRSAFE_E_INSUFFICIENT_BUFFER);  // 4 characters
  EXPECT_EQ(std::u16string(wide), u"123");
  EXPECT_EQ(StringCbPrintfW(wide, 1, TEXT("%d"), 1), STRSAFE_E_INVALID_PARAMETER);

  std::fill(std::begin(wide), std::end(wide), kPoison16);
  // Argument errors return STRSAFE_E_INVALID_PARAMETER yet still leave a NUL at index 0; a null
  // destination is rejected as well.
  EXPECT_EQ(StringCchPrintfW(wide, 8, TEXT("%d"), SIZE_T{1}), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(StringCchPrintfW(wide, 8, TEXT("%d %d"), 1), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(StringCchPrintfW(nullptr, 8, TEXT("%d"), 1), STRSAFE_E_INVALID_PARAMETER);
}

}  // namespace

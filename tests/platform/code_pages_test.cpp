/*
 * Checks the platform's code-page functions (MultiByteToWideChar, WideCharToMultiByte, GetCPInfo,
 * IsDBCSLeadByteEx, GetACP and GetOEMCP) against tables of rows, each holding the arguments, the
 * expected return, the expected last error and the expected buffer contents. Before each call the
 * loops fill the output buffer with a poison value and set the last error to a sentinel. A row
 * therefore proves three things: the call wrote exactly the expected units and nothing past them,
 * a successful call left the last error alone, and a refused call wrote nothing at all. One test
 * changes the ANSI and OEM pages through zk::SetMachineSetting and checks that CP_ACP, CP_OEMCP
 * and IsDBCSLeadByte follow the change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

using namespace std::string_view_literals;

// Set as the last error before each call. Reading it back unchanged shows the call set no error,
// which every successful row expects.
constexpr DWORD kSentinel = 0xDEADBEEF;
// Fill for byte buffers. The byte just past the expected output must still hold it, so an overrun
// or a stray terminator is caught.
constexpr char kPoison = static_cast<char>(0xCC);
constexpr char16_t kWidePoison = 0xCCCC;
// No row uses -2 as a real count (-1 means NUL-terminated and -3 is a refused count), so the loops
// can replace it with input.size() without ambiguity.
constexpr int kAsLong = -2;  // stands for the input's own length in a row's count

// Characters every code page converts both ways.
struct RoundTripRow {
  UINT codePage;
  // bytes and text are exact counterparts: converting either one with codePage must give the
  // other, with no default character involved.
  std::string_view bytes;
  std::u16string_view text;
};

// The CP_SYMBOL row shows printable bytes mapping to U+F000 plus the byte, while control byte 0x01
// stays U+0001. The four-byte UTF-8 row decodes to a surrogate pair, so it counts two UTF-16
// units. Byte 0x80 decodes to U+20AC under CP_ACP but to U+00C7 under CP_OEMCP, the same as the
// 1252 and 437 rows.
const RoundTripRow kRoundTripRows[] = {
    {1252, "\x80", u"\u20AC"},
    {1252, "caf\xE9", u"caf\u00E9"},
    {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
    {1250, "\x8A", u"\u0160"},
    {1251, "\xC0\xFF", u"\u0410\u044F"},
    {874, "\xA1\x80", u"\u0E01\u20AC"},
    {437, "\x80\xB0", u"\u00C7\u2591"},
    {850, "\x9B", u"\u00F8"},
    {932, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
    {932, "A\xB1\\", u"A\uFF71\\"},
    {936, "\xD6\xD0\x80", u"\u4E2D\u20AC"},
    {949, "\xB0\xA1", u"\uAC00"},
    {950, "\xA4\xA4", u"\u4E2D"},
    {CP_SYMBOL, "A \x01\xFF", u"\uF041\uF020\u0001\uF0FF"},
    {CP_UTF8, "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
    {CP_UTF8, "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {CP_ACP, "\x80", u"\u20AC"},
    {CP_OEMCP, "\x80", u"\u00C7"},
    {CP_THREAD_ACP, "\xE9", u"\u00E9"},
};

TEST(CodePages, RoundTrips) {
  zktest::ScratchRoot root;
  for (size_t i = 0; i < std::size(kRoundTripRows); ++i) {
    const auto& row = kRoundTripRows[i];
    // One slot larger than the text so the last slot stays poisoned. The call gets exactly
    // text.size() slots, so a successful result proves the count is exact.
    std::vector<char16_t> wide(row.text.size() + 1, kWidePoison);
    SetLastError(kSentinel);
    EXPECT_EQ(MultiByteToWideChar(row.codePage, 0, row.bytes.data(), static_cast<int>(row.bytes.size()), wide.data(),
                                  static_cast<int>(row.text.size())),
              static_cast<int>(row.text.size()))
        << "row " << i;
    EXPECT_EQ(std::u16string_view(wide.data(), row.text.size()), row.text) << "row " << i;
    EXPECT_EQ(wide.back(), kWidePoison) << "row " << i;

    std::vector<char> bytes(row.bytes.size() + 1, kPoison);
    BOOL used = TRUE;
    // The WideCharToMultiByte table shows that CP_UTF8 refuses a non-null used-default flag with
    // ERROR_INVALID_PARAMETER, so only the other pages are asked for it.
    BOOL* usedPointer = row.codePage == CP_UTF8 ? nullptr : &used;
    EXPECT_EQ(WideCharToMultiByte(row.codePage, 0, row.text.data(), static_cast<int>(row.text.size()), bytes.data(),
                                  static_cast<int>(row.bytes.size()), nullptr, usedPointer),
              static_cast<int>(row.bytes.size()))
        << "row " << i;
    EXPECT_EQ(std::string_view(bytes.data(), row.bytes.size()), row.bytes) << "row " << i;
    EXPECT_EQ(bytes.back(), kPoison) << "row " << i;
    // A clean round trip must report that no default character was substituted.
    if (usedPointer) {
      EXPECT_FALSE(used) << "row " << i;
    }
    // Checked once after both conversions, so an error set by either call fails the row.
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
  }
}

// MultiByteToWideChar: counts, buffer sizes, invalid input and bad arguments.
struct ToWideRow {
  UINT codePage;
  DWORD flags;
  std::string_view input;  // the bytes handed over, NUL included where the row counts it
  int count;               // kAsLong: input.size()
  int size;                // output buffer size in characters
  // The expected return: 0 on failure, and for a size query (size 0) the number of characters that
  // would be written.
  int result;
  std::u16string_view output;  // what the buffer holds; the rest stays poisoned
  // The expected last error, or kSentinel where the call must leave it untouched.
  DWORD error;
};

// The "abc" rows trace buffer sizing. Size 0 returns 3 and writes nothing, size 2 fails, and sizes
// 3 and 8 return 3. With count -1 the terminator is converted too and counted, giving 4. An
// embedded NUL under an explicit count is an ordinary character. Without MB_ERR_INVALID_CHARS, bad
// input becomes U+FFFD instead of failing: 932's "\x81\x20" gives U+FFFD and then the space, and
// the cut UTF-8 "a\xE2\x82" gives three units, one U+FFFD per leftover byte. With the flag the
// same input fails. A surrogate pair needs two slots, so size 1 is too small.
const ToWideRow kToWideRows[] = {
    {1252, 0, "abc", kAsLong, 0, 3, u"", kSentinel},  // size query
    {1252, 0, "abc", kAsLong, 2, 0, u"", ERROR_INSUFFICIENT_BUFFER},
    {1252, 0, "abc", kAsLong, 3, 3, u"abc", kSentinel},
    {1252, 0, "abc", kAsLong, 8, 3, u"abc", kSentinel},
    {1252, 0, "abc\0"sv, -1, 8, 4, u"abc\0"sv, kSentinel},
    {1252, 0, "abc\0"sv, -1, 0, 4, u"", kSentinel},
    {1252, 0, "abc\0"sv, -1, 3, 0, u"", ERROR_INSUFFICIENT_BUFFER},
    {1252, 0, "a\0b"sv, kAsLong, 8, 3, u"a\0b"sv, kSentinel},
    {932, 0, "\x93\xFA\x96\x7B\0"sv, -1, 8, 3, u"\u65E5\u672C\0"sv, kSentinel},
    {932, 0, "\x81\x20", kAsLong, 8, 2, u"\uFFFD ", kSentinel},
    {932, 0, "a\x93", kAsLong, 8, 2, u"a\uFFFD", kSentinel},
    {932, MB_ERR_INVALID_CHARS, "a\x93", kAsLong, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
    {932, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, "\x93\xFA", kAsLong, 8, 1, u"\u65E5", kSentinel},
    {1253, 0, "\xAA", kAsLong, 8, 1, u"\uFFFD", kSentinel},
    {1253, MB_ERR_INVALID_CHARS, "\xAA", kAsLong, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
    {CP_UTF8, 0, "a\xFF" "b", kAsLong, 8, 3, u"a\uFFFDb", kSentinel},
    {CP_UTF8, 0, "\xED\xA0\x80", kAsLong, 8, 3, u"\uFFFD\uFFFD\uFFFD", kSentinel},  // encoded surrogate
    {CP_UTF8, 0, "\xC0\x80", kAsLong, 8, 2, u"\uFFFD\uFFFD", kSentinel},            // overlong
    {CP_UTF8, 0, "a\xE2\x82", kAsLong, 8, 3, u"a\uFFFD\uFFFD", kSentinel},          // cut short
    {CP_UTF8, MB_ERR_INVALID_CHARS, "a\xE2\x82", kAsLong, 8, 0, u"", ERROR_NO_UNICODE_TRANSLATION},
    {CP_UTF8, MB_ERR_INVALID_CHARS, "\xF0\x9F\x98\x80", kAsLong, 2, 2, u"\xD83D\xDE00", kSentinel},
    {CP_UTF8, MB_ERR_INVALID_CHARS, "\xF0\x9F\x98\x80", kAsLong, 1, 0, u"", ERROR_INSUFFICIENT_BUFFER},
    {CP_UTF8, MB_PRECOMPOSED, "a", kAsLong, 8, 0, u"", ERROR_INVALID_FLAGS},
    {CP_SYMBOL, MB_ERR_INVALID_CHARS, "a", kAsLong, 8, 0, u"", ERROR_INVALID_FLAGS},
    {1252, 0x100, "a", kAsLong, 8, 0, u"", ERROR_INVALID_FLAGS},
    {12345, 0, "a", kAsLong, 8, 0, u"", ERROR_INVALID_PARAMETER},
    {CP_MACCP, 0, "a", kAsLong, 8, 0, u"", ERROR_INVALID_PARAMETER},
    {CP_UTF7, 0, "a", kAsLong, 8, 0, u"", ERROR_INVALID_PARAMETER},
    {1252, 0, "a", 0, 8, 0, u"", ERROR_INVALID_PARAMETER},
    {1252, 0, "a", -3, 8, 0, u"", ERROR_INVALID_PARAMETER},
    {1252, 0, "a", kAsLong, -1, 0, u"", ERROR_INVALID_PARAMETER},
};

TEST(CodePages, MultiByteToWideChar) {
  zktest::ScratchRoot root;
  for (size_t i = 0; i < std::size(kToWideRows); ++i) {
    const auto& row = kToWideRows[i];
    std::vector<char16_t> buffer(16, kWidePoison);
    SetLastError(kSentinel);
    // Swaps the kAsLong marker for the real length. Other counts, including -1, pass through
    // unchanged.
    const int count = row.count == kAsLong ? static_cast<int>(row.input.size()) : row.count;
    EXPECT_EQ(MultiByteToWideChar(row.codePage, row.flags, row.input.data(), count, buffer.data(), row.size),
              row.result)
        << "row " << i;
    EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    // Failures and size queries expect empty output, so buffer[0] must still hold poison, which
    // proves nothing was written.
    EXPECT_EQ(std::u16string_view(buffer.data(), row.output.size()), row.output) << "row " << i;
    EXPECT_EQ(buffer[row.output.size()], kWidePoison) << "row " << i;
  }
}

// Runs without a ScratchRoot. A null input with a nonzero count, or a null output with a nonzero
// size, is refused. A null output with size 0 is the size query used elsewhere.
TEST(CodePages, MultiByteToWideCharRefusesMissingBuffers) {
  SetLastError(kSentinel);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kSentinel);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, nullptr, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// WideCharToMultiByte: default characters, counts, buffer sizes and bad arguments.
struct ToBytesRow {
  UINT codePage;
  DWORD flags;
  std::u16string_view input;
  int count;  // kAsLong: input.size()
  int size;
  // With nullptr the page's own default is used, which the rows expect to be '?'.
  const char* defaultChar;
  bool askUsed;  // pass a flag for lpUsedDefaultChar
  int result;
  std::string_view output;
  BOOL used;  // expected flag when asked and the call succeeds
  // The expected last error, or kSentinel where the call must leave it untouched.
  DWORD error;
};

const ToBytesRow kToBytesRows[] = {
    {1252, 0, u"a\u0100b", kAsLong, 8, nullptr, true, 3, "a?b", TRUE, kSentinel},
    {1252, 0, u"a\u0100b", kAsLong, 8, "*", true, 3, "a*b", TRUE, kSentinel},
    {1252, WC_NO_BEST_FIT_CHARS, u"a\u0100", kAsLong, 8, "", true, 2, "a\0"sv, TRUE, kSentinel},
    {1252, 0, u"\xD83D\xDE00", kAsLong, 8, nullptr, true, 2, "??", TRUE, kSentinel},
    {1252, 0, u"abc", kAsLong, 8, nullptr, true, 3, "abc", FALSE, kSentinel},
    {932, 0, u"\u00A5", kAsLong, 8, nullptr, true, 1, "?", TRUE, kSentinel},  // no best fit to '\'
    {932, 0, u"\u65E5\u0100", kAsLong, 8, "\x81\x45", true, 4, "\x93\xFA\x81\x45", TRUE, kSentinel},
    {932, 0, u"\u65E5\u672C", kAsLong, 4, nullptr, true, 4, "\x93\xFA\x96\x7B", FALSE, kSentinel},
    {932, 0, u"\u65E5\u672C", kAsLong, 3, nullptr, true, 0, "", FALSE, ERROR_INSUFFICIENT_BUFFER},
    {932, 0, u"\u65E5\u672C", kAsLong, 0, nullptr, true, 4, "", FALSE, kSentinel},
    {CP_SYMBOL, 0, u"\uF041A", kAsLong, 8, nullptr, true, 2, "A?", TRUE, kSentinel},
    {CP_SYMBOL, WC_NO_BEST_FIT_CHARS, u"\uF041", kAsLong, 8, nullptr, false, 0, "", FALSE, ERROR_INVALID_FLAGS},
    {CP_UTF8, 0, u"a\xD800" "b", kAsLong, 8, nullptr, false, 5, "a\xEF\xBF\xBD" "b", FALSE, kSentinel},
    {CP_UTF8, 0, u"a\xDC00", kAsLong, 8, nullptr, false, 4, "a\xEF\xBF\xBD", FALSE, kSentinel},
    {CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xD800", kAsLong, 8, nullptr, false, 0, "", FALSE,
     ERROR_NO_UNICODE_TRANSLATION},
    {CP_UTF8, 0, u"\xD83D\xDE00\0"sv, -1, 8, nullptr, false, 5, "\xF0\x9F\x98\x80\0"sv, FALSE, kSentinel},
    {CP_UTF8, 0, u"a", kAsLong, 8, "?", false, 0, "", FALSE, ERROR_INVALID_PARAMETER},
    {CP_UTF8, 0, u"a", kAsLong, 8, nullptr, true, 0, "", FALSE, ERROR_INVALID_PARAMETER},
    {CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", kAsLong, 8, nullptr, false, 0, "", FALSE, ERROR_INVALID_FLAGS},
    {1252, WC_ERR_INVALID_CHARS, u"a", kAsLong, 8, nullptr, false, 0, "", FALSE, ERROR_INVALID_FLAGS},
    {1252, 0, u"ab\0"sv, -1, 3, nullptr, false, 3, "ab\0"sv, FALSE, kSentinel},
    {1252, 0, u"ab\0"sv, -1, 2, nullptr, false, 0, "", FALSE, ERROR_INSUFFICIENT_BUFFER},
    {1252, 0, u"ab", 0, 8, nullptr, false, 0, "", FALSE, ERROR_INVALID_PARAMETER},
    {54321, 0, u"ab", kAsLong, 8, nullptr, false, 0, "", FALSE, ERROR_INVALID_PARAMETER},
};

TEST(CodePages, WideCharToMultiByte) {
  zktest::ScratchRoot root;
  for (size_t i = 0; i < std::size(kToBytesRows); ++i) {
    const auto& row = kToBytesRows[i];
    std::vector<char> buffer(16, kPoison);
    // Neither TRUE nor FALSE, so the check below can tell a flag the call left alone from one it
    // wrote.
    constexpr BOOL kUntouched = 0x5A5A;
    BOOL used = kUntouched;
    SetLastError(kSentinel);
    const int count = row.count == kAsLong ? static_cast<int>(row.input.size()) : row.count;
    EXPECT_EQ(WideCharToMultiByte(row.codePage, row.flags, row.input.data(), count, buffer.data(), row.size,
                                  row.defaultChar, row.askUsed ? &used : nullptr),
              row.result)
        << "row " << i;
    EXPECT_EQ(GetLastError(), row.error) << "row " << i;
    EXPECT_EQ(std::string_view(buffer.data(), row.output.size()), row.output) << "row " << i;
    EXPECT_EQ(buffer[row.output.size()], kPoison) << "row " << i;
    // The flag is expected to be written only when a pointer was passed and the call succeeded. In
    // every other case it must keep kUntouched.
    EXPECT_EQ(used, row.askUsed && row.result ? row.used : kUntouched) << "row " << i;
  }
}

struct CpInfoRow {
  UINT codePage;
  UINT maxCharSize;
  // Inclusive first/last pairs in the order GetCPInfo reports them. An empty list means no lead
  // bytes.
  std::vector<BYTE> leadBytes;
};

TEST(CodePages, CpInfoAndLeadBytes) {
  zktest::ScratchRoot root;
  const CpInfoRow rows[] = {
      {1252, 1, {}},
      {437, 1, {}},
      {932, 2, {0x81, 0x9F, 0xE0, 0xFC}},
      {936, 2, {0x81, 0xFE}},
      {949, 2, {0x81, 0xFE}},
      {950, 2, {0x81, 0xFE}},
      {CP_UTF8, 4, {}},
      {CP_SYMBOL, 1, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    CPINFO info;
    // Poisoned so that a field the call fails to fill cannot pass by chance as zero.
    std::memset(&info, 0xCC, sizeof info);
    ASSERT_TRUE(GetCPInfo(rows[i].codePage, &info)) << "row " << i;
    EXPECT_EQ(info.MaxCharSize, rows[i].maxCharSize) << "row " << i;
    EXPECT_EQ(info.DefaultChar[0], '?') << "row " << i;
    // LeadByte must list the ranges followed by zeros to its full length. For page 932 that means
    // 0x81–0x9F, then 0xE0–0xFC, then zeros.
    std::vector<BYTE> lead(std::begin(info.LeadByte), std::end(info.LeadByte));
    std::vector<BYTE> want = rows[i].leadBytes;
    want.resize(std::size(info.LeadByte), 0);
    EXPECT_EQ(lead, want) << "row " << i;
    // Every byte is a lead byte exactly when it falls in one of the ranges.
    for (unsigned b = 0; b < 256; ++b) {
      bool inRange = false;
      // Reads the ranges two bytes at a time. An empty list, as for single-byte pages, UTF-8 and
      // CP_SYMBOL, marks no byte as a lead byte.
      for (size_t r = 0; r + 1 < rows[i].leadBytes.size(); r += 2)
        inRange = inRange || (b >= rows[i].leadBytes[r] && b <= rows[i].leadBytes[r + 1]);
      EXPECT_EQ(IsDBCSLeadByteEx(rows[i].codePage, static_cast<BYTE>(b)), inRange ? TRUE : FALSE)
          << "row " << i << " byte " << b;
    }
  }
  CPINFO info;
  SetLastError(kSentinel);
  // An unknown page, a null CPINFO and an unknown page passed to IsDBCSLeadByteEx all fail with
  // ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(GetCPInfo(777, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kSentinel);
  EXPECT_FALSE(GetCPInfo(1252, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kSentinel);
  EXPECT_FALSE(IsDBCSLeadByteEx(777, 0x81));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, AnsiAndOemFollowTheMachineSettings) {
  zktest::ScratchRoot root;
  // With no settings made, the ANSI page is 1252 and the OEM page is 437, and 0x93 is not a lead
  // byte.
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_FALSE(IsDBCSLeadByte(0x93));

  ASSERT_TRUE(zk::SetMachineSetting("acp", "932"));
  ASSERT_TRUE(zk::SetMachineSetting("oemcp", "850"));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 850u);
  // Once acp is set to 932, IsDBCSLeadByte follows the new ANSI page, and CP_ACP decodes the same
  // bytes as the 932 round-trip row.
  EXPECT_TRUE(IsDBCSLeadByte(0x93));
  char16_t wide[4] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x93\xFA\x96\x7B", 4, wide, 4), 2);
  EXPECT_EQ(std::u16string_view(wide, 2), u"\u65E5\u672C");
  EXPECT_EQ(MultiByteToWideChar(CP_OEMCP, 0, "\x9B", 1, wide, 4), 1);
  EXPECT_EQ(wide[0], u'\u00F8');

  // A setting the stand-in cannot honour falls back to the default.
  for (const char* bad : {"42", "0", "9999", "abc", "1252x"}) {
    ASSERT_TRUE(zk::SetMachineSetting("acp", bad));
    EXPECT_EQ(GetACP(), 1252u) << bad;
  }
  // A UTF-8 setting is accepted, and GetACP reports CP_UTF8 for it.
  ASSERT_TRUE(zk::SetMachineSetting("acp", "65001"));
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

// Every byte of a single-byte page and every character it decodes to convert back, and
// every double-byte character does too.
TEST(CodePages, DecodedCharactersEncodeBack) {
  // Runs without a ScratchRoot. For each page the loop strings together every byte from 0x20 to
  // 0xFF. A lead byte is followed by each trail byte from 0x40 to 0xFC instead of standing alone.
  for (const UINT cp :
       {437u, 850u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
    std::string all;
    for (unsigned b = 0x20; b < 0x100; ++b) {
      if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(b))) {
        for (unsigned t = 0x40; t <= 0xFC; ++t) all += {static_cast<char>(b), static_cast<char>(t)};
      } else {
        all += static_cast<char>(b);
      }
    }
    // A size query (null buffer, size 0) gives the exact length for the second, real conversion.
    const int wideSize = MultiByteToWideChar(cp, 0, all.data(), static_cast<int>(all.size()), nullptr, 0);
    ASSERT_GT(wideSize, 0) << cp;
    std::u16string wide(static_cast<size_t>(wideSize), u'\0');
    MultiByteToWideChar(cp, 0, all.data(), static_cast<int>(all.size()), wide.data(), wideSize);
    // Only the characters the page defines must come back as themselves.
    std::u16string defined;
    for (char16_t c : wide)
      if (c != 0xFFFD) defined += c;
    // Two bytes per character is enough, because the CpInfo test gives these pages a MaxCharSize
    // of at most 2.
    std::string bytes(defined.size() * 2, '\0');
    BOOL used = FALSE;
    const int n = WideCharToMultiByte(cp, 0, defined.data(), static_cast<int>(defined.size()), bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, &used);
    ASSERT_GT(n, 0) << cp;
    // Every defined character must have its own encoding, so no default may be substituted.
    EXPECT_FALSE(used) << cp;
    std::u16string back(defined.size(), u'\0');
    // The comparison is on characters decoded again, not on the bytes built above.
    EXPECT_EQ(MultiByteToWideChar(cp, 0, bytes.data(), n, back.data(), static_cast<int>(back.size())),
              static_cast<int>(defined.size()))
        << cp;
    EXPECT_EQ(back, defined) << cp;
  }
}

}  // namespace

/*
 * Table-driven tests of the strsafe-style (StringCch*, StringCb*) and lstr* string functions,
 * checking both the returned code and the exact contents of the destination. Each row is written
 * once as char16_t text, and As converts it to CHAR or WCHAR, so one table drives both the A and W
 * variants. Every destination is first filled with a poison value, so ExpectBuffer can prove that
 * nothing past the terminating NUL was written, or that a rejected call wrote nothing at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "strsafe.h"
#include "windows.h"

namespace {

// One past the largest count the functions accept, so rows using it check that an oversized count
// is rejected.
constexpr size_t kTooBig = size_t{STRSAFE_MAX_CCH} + 1;
// Stored as the last error before the failing calls, so the later check shows
// ERROR_INVALID_PARAMETER was set by those calls and not left over from earlier ones.
constexpr DWORD kSentinel = 0xDEADBEEF;

// Fill value per character width, 0xCC for one-byte and 0xCCCC for two-byte characters, so it
// differs from NUL and from every ASCII character in the rows and any write shows up.
template <typename CharT>
constexpr CharT kPoison = static_cast<CharT>(sizeof(CharT) == 1 ? 0xCC : 0xCCCC);

// Rows are written wide; the narrow functions see the same text as bytes (ASCII only).
template <typename CharT>
std::basic_string<CharT> As(const char16_t* text) {
  // Copies code units up to the first NUL, so the text must not be null; callers test for null
  // before calling.
  std::basic_string<CharT> out;
  for (; *text; ++text) out += static_cast<CharT>(*text);
  return out;
}

// After a call: `expected` then the NUL, and the rest of the buffer still poisoned; a
// null `expected` means the buffer was not touched at all.
template <typename CharT, size_t N>
void ExpectBuffer(const CharT (&buffer)[N], const char16_t* expected, size_t row) {
  // A null expected means every element, index 0 included, must still hold the poison value.
  if (!expected) {
    for (size_t i = 0; i < N; ++i) ASSERT_EQ(buffer[i], kPoison<CharT>) << "row " << row << " at " << i;
    return;
  }
  const auto text = As<CharT>(expected);
  EXPECT_EQ(std::basic_string<CharT>(buffer), text) << "row " << row;
  // Constructing the string stops at the first NUL, so the equality above also proves the NUL sits
  // at text.size(); checking starts one past it. For expected "ab" in 16 elements, index 2 is the
  // NUL and 3 to 15 must be poison.
  for (size_t i = text.size() + 1; i < N; ++i) ASSERT_EQ(buffer[i], kPoison<CharT>) << "row " << row << " at " << i;
}

// cch is handed to the function as the destination size and may differ from the real 16-element
// buffer.
struct CopyRow {
  const char16_t* src;
  size_t cch;
  HRESULT hr;
  const char16_t* expected;  // null: untouched
};

// Truncation keeps cch - 1 characters plus a NUL: "abc" with cch 3 gives "ab" and
// INSUFFICIENT_BUFFER. Counts of 0 and kTooBig leave the buffer untouched, while a null source
// with room still writes an empty string.
const CopyRow kCopyRows[] = {
    {u"abc", 0, STRSAFE_E_INVALID_PARAMETER, nullptr},
    {u"abc", kTooBig, STRSAFE_E_INVALID_PARAMETER, nullptr},
    {u"abc", 1, STRSAFE_E_INSUFFICIENT_BUFFER, u""},
    {u"abc", 3, STRSAFE_E_INSUFFICIENT_BUFFER, u"ab"},
    {u"abc", 4, S_OK, u"abc"},
    {u"abc", 16, S_OK, u"abc"},
    {u"", 1, S_OK, u""},
    {nullptr, 16, STRSAFE_E_INVALID_PARAMETER, u""},
};

// Copy is any callable taking (destination, cch, source); each row gets a fresh poisoned buffer.
template <typename CharT, typename Copy>
void RunCopyTable(Copy copy) {
  for (size_t i = 0; i < std::size(kCopyRows); ++i) {
    const CopyRow& row = kCopyRows[i];
    CharT buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), kPoison<CharT>);
    // The converted string must outlive the call because the function reads from its c_str().
    const auto src = row.src ? As<CharT>(row.src) : std::basic_string<CharT>();
    EXPECT_EQ(copy(buffer, row.cch, row.src ? src.c_str() : nullptr), row.hr) << "row " << i;
    ExpectBuffer(buffer, row.expected, i);
  }
}

TEST(StrSafe, CopyTable) {
  RunCopyTable<WCHAR>(StringCchCopyW);
  RunCopyTable<CHAR>(StringCchCopyA);
  // A limit of 100 exceeds every source in the table, so the N variant must behave exactly like
  // the plain copy.
  RunCopyTable<WCHAR>([](LPWSTR d, size_t cch, LPCWSTR s) { return StringCchCopyNW(d, cch, s, 100); });
}

TEST(StrSafe, CopyNTable) {
  struct Row {
    const char16_t* src;
    size_t cch;
    size_t toCopy;
    HRESULT hr;
    const char16_t* expected;
  };
  // toCopy caps the characters taken from the source. "abcdef" with cch 3 and toCopy 4 still
  // yields "ab", since three elements hold two characters and the NUL. An oversized toCopy is
  // rejected, yet the destination becomes an empty string rather than staying untouched.
  const Row rows[] = {
      {u"abcdef", 16, 3, S_OK, u"abc"},
      {u"ab", 16, 5, S_OK, u"ab"},
      {u"abc", 4, 3, S_OK, u"abc"},
      {u"abcdef", 3, 4, STRSAFE_E_INSUFFICIENT_BUFFER, u"ab"},
      {u"abc", 16, 0, S_OK, u""},
      {u"abc", 16, kTooBig, STRSAFE_E_INVALID_PARAMETER, u""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), kPoison<WCHAR>);
    EXPECT_EQ(StringCchCopyNW(buffer, rows[i].cch, rows[i].src, rows[i].toCopy), rows[i].hr) << "row " << i;
    ExpectBuffer(buffer, rows[i].expected, i);
  }
}

struct CatRow {
  const char16_t* initial;  // null: the buffer holds no NUL at all
  const char16_t* src;
  size_t cch;
  HRESULT hr;
  const char16_t* expected;  // null: untouched
};

// Appending fills up to cch - 1 characters: "ab" + "cd" with cch 4 gives "abc". With cch 3 the
// buffer is already full, so "ab" stays. A null source also leaves the existing text unchanged.
const CatRow kCatRows[] = {
    {u"ab", u"cd", 5, S_OK, u"abcd"},
    {u"ab", u"cd", 16, S_OK, u"abcd"},
    {u"ab", u"cd", 4, STRSAFE_E_INSUFFICIENT_BUFFER, u"abc"},
    {u"ab", u"cd", 3, STRSAFE_E_INSUFFICIENT_BUFFER, u"ab"},
    {u"", u"xyz", 4, S_OK, u"xyz"},
    {u"ab", nullptr, 16, STRSAFE_E_INVALID_PARAMETER, u"ab"},
};

template <typename CharT, typename Cat>
void RunCatTable(Cat cat) {
  for (size_t i = 0; i < std::size(kCatRows); ++i) {
    const CatRow& row = kCatRows[i];
    CharT buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), kPoison<CharT>);
    const auto initial = As<CharT>(row.initial);
    // Copies the initial text with its NUL, so the poison begins right after it, as ExpectBuffer
    // requires.
    std::copy(initial.c_str(), initial.c_str() + initial.size() + 1, buffer);
    const auto src = row.src ? As<CharT>(row.src) : std::basic_string<CharT>();
    EXPECT_EQ(cat(buffer, row.cch, row.src ? src.c_str() : nullptr), row.hr) << "row " << i;
    ExpectBuffer(buffer, row.expected, i);
  }
}

TEST(StrSafe, CatTable) {
  RunCatTable<WCHAR>(StringCchCatW);
  RunCatTable<CHAR>(StringCchCatA);
}

// A destination with no NUL within cch is rejected and left as it was, and cch 0 is rejected
// without writing even the first element.
TEST(StrSafe, CatRefusesDestinationWithoutNul) {
  WCHAR full[4] = {u'a', u'b', u'c', u'd'};
  EXPECT_EQ(StringCchCatW(full, 4, u"x"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(std::u16string(full, 4), u"abcd");
  WCHAR buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), kPoison<WCHAR>);
  EXPECT_EQ(StringCchCatW(buffer, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(buffer[0], kPoison<WCHAR>);
}

TEST(StrSafe, LengthTable) {
  struct Row {
    const char16_t* text;
    size_t cchMax;
    HRESULT hr;
    size_t length;
  };
  // cchMax must leave room for the NUL: "abc" needs at least 4. On failure the reported length is
  // 0.
  const Row rows[] = {
      {u"abc", 4, S_OK, 3},
      {u"abc", 100, S_OK, 3},
      {u"", 1, S_OK, 0},
      {u"abc", 3, STRSAFE_E_INVALID_PARAMETER, 0},
      {u"abc", 0, STRSAFE_E_INVALID_PARAMETER, 0},
      {u"abc", kTooBig, STRSAFE_E_INVALID_PARAMETER, 0},
      {nullptr, 4, STRSAFE_E_INVALID_PARAMETER, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Preset to a nonzero value so the test shows the length is written even when the call fails.
    size_t wide = 12345, narrow = 12345;
    const std::string text = rows[i].text ? As<char>(rows[i].text) : std::string();
    EXPECT_EQ(StringCchLengthW(rows[i].text, rows[i].cchMax, &wide), rows[i].hr) << "row " << i;
    EXPECT_EQ(wide, rows[i].length) << "row " << i;
    EXPECT_EQ(StringCchLengthA(rows[i].text ? text.c_str() : nullptr, rows[i].cchMax, &narrow), rows[i].hr) << "row " << i;
    EXPECT_EQ(narrow, rows[i].length) << "row " << i;
  }
  // A null output pointer is accepted; only the return code is produced.
  EXPECT_EQ(StringCchLengthW(u"abc", 4, nullptr), S_OK);
}

// The Cb functions count bytes: an odd byte is no room for a character.
TEST(StrSafe, ByteCountTable) {
  struct Row {
    bool cat;
    size_t cb;
    HRESULT hr;
    const char16_t* expected;
  };
  // Byte counts are floored to whole WCHARs: cb 8 holds "abc" plus NUL, cb 7 holds 3 elements and
  // gives "ab", cb 1 holds none and is rejected untouched, and an appending cb of 5 holds 2
  // elements and gives "a".
  const Row rows[] = {
      {false, 8, S_OK, u"abc"},
      {false, 7, STRSAFE_E_INSUFFICIENT_BUFFER, u"ab"},
      {false, 1, STRSAFE_E_INVALID_PARAMETER, nullptr},
      {false, kTooBig * 2, STRSAFE_E_INVALID_PARAMETER, nullptr},
      {true, 8, S_OK, u"abc"},
      {true, 5, STRSAFE_E_INSUFFICIENT_BUFFER, u"a"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), kPoison<WCHAR>);
    HRESULT hr;
    if (rows[i].cat) {
      // Appending needs an empty string as the starting destination rather than bare poison.
      buffer[0] = 0;
      hr = StringCbCatW(buffer, rows[i].cb, u"abc");
    } else {
      hr = StringCbCopyW(buffer, rows[i].cb, u"abc");
    }
    EXPECT_EQ(hr, rows[i].hr) << "row " << i;
    ExpectBuffer(buffer, rows[i].expected, i);
  }
}

TEST(LStr, LengthCopyAndAppend) {
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  // A null string counts as length 0 instead of failing.
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenA("abcd"), 4);
  EXPECT_EQ(lstrlenA(nullptr), 0);

  WCHAR buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), kPoison<WCHAR>);
  EXPECT_EQ(lstrcpyW(buffer, u"ab"), buffer);
  EXPECT_EQ(lstrcatW(buffer, u"cd"), buffer);
  ExpectBuffer(buffer, u"abcd", 0);

  // Each null argument makes the call return nullptr instead of the destination.
  SetLastError(kSentinel);
  EXPECT_EQ(lstrcpyW(nullptr, u"x"), nullptr);
  EXPECT_EQ(lstrcatW(buffer, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// lstrcpyn copies at most n - 1 characters and always a NUL; n = 0 writes nothing.
TEST(LStr, CopyNTable) {
  struct Row {
    const char16_t* src;
    int n;
    const char16_t* expected;  // null: untouched
  };
  // n = 4 on "abcdef" keeps three characters, and n = 1 leaves room only for the NUL.
  const Row rows[] = {
      {u"abcdef", 4, u"abc"},
      {u"ab", 10, u"ab"},
      {u"abc", 4, u"abc"},
      {u"abc", 1, u""},
      {u"abc", 0, nullptr},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), kPoison<WCHAR>);
    EXPECT_EQ(lstrcpynW(buffer, rows[i].src, rows[i].n), buffer) << "row " << i;
    ExpectBuffer(buffer, rows[i].expected, i);
  }
  WCHAR buffer[4];
  // With a null source the call returns nullptr, not the destination.
  EXPECT_EQ(lstrcpynW(buffer, nullptr, 4), nullptr);
}

// Reduces any comparison result to -1, 0 or 1, so rows don't depend on its magnitude.
int Sign(int v) { return (v > 0) - (v < 0); }

// lstrcmp: case-blind first, then lower case before upper; NULL before any string.
TEST(LStr, CompareTable) {
  struct Row {
    const char16_t* a;
    const char16_t* b;
    int cmp;
    int cmpi;
  };
  const Row rows[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"ABC", -1, 0},
      {u"ABC", u"abc", 1, 0},
      {u"apple", u"Banana", -1, -1},
      {u"Zebra", u"apple", 1, 1},
      {u"a", u"ab", -1, -1},
      {u"\u00c4rger", u"\u00e4rger", 1, 0},
      {u"\u0416", u"\u0436", 1, 0},
      {u"", u"", 0, 0},
      {nullptr, u"", -1, -1},
      {u"a", nullptr, 1, 1},
      {nullptr, nullptr, 0, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Sign(lstrcmpW(rows[i].a, rows[i].b)), rows[i].cmp) << "row " << i;
    EXPECT_EQ(Sign(lstrcmpiW(rows[i].a, rows[i].b)), rows[i].cmpi) << "row " << i;
  }
}

TEST(LStr, CompareNarrowWithoutCase) {
  struct Row {
    const char* a;
    const char* b;
    int cmpi;
  };
  // Narrow rows use raw bytes, since As would only cover ASCII text.
  const Row rows[] = {
      {"PCL", "pcl", 0},
      {"\xc4", "\xe4", 0},  // Latin-1 A and a with diaeresis
      {"a", "B", -1},
      {"b", "A", 1},
      {nullptr, "a", -1},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(Sign(lstrcmpiA(rows[i].a, rows[i].b)), rows[i].cmpi) << "row " << i;
}

}  // namespace

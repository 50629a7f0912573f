// The bounded string functions of strsafe.h and the lstr functions: one template for
// both widths, with the rules tabled in strsafe.h and winbase.h.
#include <string>
#include <string_view>

#include "base/case_fold.h"
#include "base/guard.h"
#include "strsafe.h"
#include "winbase.h"

namespace {

using zk::Guard;

// The length of `text`, or `limit` when there is no NUL before it.
template <typename CharT>
size_t LengthWithin(const CharT* text, size_t limit) {
  // At most limit units are read, so an unterminated buffer is not read past limit.
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

// A zero-sized or oversized destination is invalid.
bool ValidCch(size_t cch) { return cch != 0 && cch <= STRSAFE_MAX_CCH; }

// Copies at most `maxCopy` characters of `src` into `dest` with its NUL, cutting to fit.
template <typename CharT>
HRESULT CopyBounded(CharT* dest, size_t cchDest, const CharT* src, size_t maxCopy) {
  // The destination is left untouched when it is itself invalid.
  if (!dest || !ValidCch(cchDest)) return STRSAFE_E_INVALID_PARAMETER;
  // The destination is known to be usable here, so it is emptied before failing.
  if (!src || maxCopy > STRSAFE_MAX_CCH) {
    dest[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  const size_t wanted = LengthWithin(src, maxCopy);
  // The copy is cut to leave room for the NUL. Copying "hello" into cchDest 4 gives "hel" and
  // STRSAFE_E_INSUFFICIENT_BUFFER.
  const size_t copied = wanted < cchDest ? wanted : cchDest - 1;
  std::char_traits<CharT>::copy(dest, src, copied);
  dest[copied] = 0;
  return copied == wanted ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

template <typename CharT>
HRESULT Append(CharT* dest, size_t cchDest, const CharT* src) {
  if (!dest || !ValidCch(cchDest)) return STRSAFE_E_INVALID_PARAMETER;
  const size_t used = LengthWithin(dest, cchDest);
  if (used == cchDest) return STRSAFE_E_INVALID_PARAMETER;  // no NUL: nothing to append to
  // The copy goes into the space after the existing text. A cut append keeps the prefix that fits,
  // and earlier text is never altered.
  return CopyBounded(dest + used, cchDest - used, src, STRSAFE_MAX_CCH);
}

template <typename CharT>
HRESULT Length(const CharT* text, size_t cchMax, size_t* length) {
  const size_t n = text && ValidCch(cchMax) ? LengthWithin(text, cchMax) : cchMax;
  // A string with no NUL within cchMax fails. *length is then set to 0.
  const bool ok = text && ValidCch(cchMax) && n < cchMax;
  if (length) *length = ok ? n : 0;
  return ok ? S_OK : STRSAFE_E_INVALID_PARAMETER;
}

// An odd byte count rounds down: 9 bytes give 4 characters.
size_t CchOfBytes(size_t cbDest) {
  // Over the limit in bytes maps past the limit in characters, so the check stays there.
  return cbDest > STRSAFE_MAX_CCH * sizeof(WCHAR) ? size_t{STRSAFE_MAX_CCH} + 1 : cbDest / sizeof(WCHAR);
}

// NULL sorts before any string; -1, 0 or 1 from a comparison of two strings.
template <typename CharT, typename Compare>
int CompareOrNull(const CharT* a, const CharT* b, Compare&& compare) {
  // Both null gives 0, a null a gives -1, and a null b gives 1.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const int c = compare(a, b);
  return (c > 0) - (c < 0);
}

// Strings differing only in case are ordered by their first differing unit, lower case first: "a"
// sorts before "A". Equal folding implies equal sizes, so b[i] is in range.
int CompareWordSort(std::u16string_view a, std::u16string_view b) {
  if (const int c = zk::CompareNoCase(a, b)) return c;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return a[i] == zk::FoldCase(a[i]) ? -1 : 1;  // lower case first
  }
  return 0;
}

// Each byte becomes the code point of the same value, so narrow text is folded as Latin-1.
std::u16string FromLatin1(LPCSTR text) {
  std::u16string out;
  for (; *text; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

// StringCchCopyW
HRESULT WINAPI StringCchCopyW(LPWSTR dest, size_t cchDest, LPCWSTR src) {
  return Guard(STRSAFE_E_INVALID_PARAMETER, [&] { return CopyBounded(dest, cchDest, src, STRSAFE_MAX_CCH); });
}

// StringCchCopyA
HRESULT WINAPI StringCchCopyA(LPSTR dest, size_t cchDest, LPCSTR src) {
  return Guard(STRSAFE_E_INVALID_PARAMETER, [&] { return CopyBounded(dest, cchDest, src, STRSAFE_MAX_CCH); });
}

// StringCchCopyNW
HRESULT WINAPI StringCchCopyNW(LPWSTR dest, size_t cchDest, LPCWSTR src, size_t cchToCopy) {
  // cchToCopy also bounds how far src is read.
  return Guard(STRSAFE_E_INVALID_PARAMETER, [&] { return CopyBounded(dest, cchDest, src, cchToCopy); });
}

// StringCchCatW
HRESULT WINAPI StringCchCatW(LPWSTR dest, size_t cchDest, LPCWSTR src) {
  return Guard(STRSAFE_E_INVALID_PARAMETER, [&] { return Append(dest, cchDest, src); });
}

// StringCchCatA
HRESULT WINAPI StringCchCatA(LPSTR dest, size_t cchDest, LPCSTR src) {
  return Guard(STRSAFE_E_INVALID_PARAMETER, [&] { return Append(dest, cchDest, src); });
}

// StringCchLengthW
HRESULT WINAPI StringCchLengthW(LPCWSTR text, size_t cchMax, size_t* length) {
  return Guard(STRSAFE_E_INVALID_PARAMETER, [&] { return Length(text, cchMax, length); });
}

// StringCchLengthA
HRESULT WINAPI StringCchLengthA(LPCSTR text, size_t cchMax, size_t* length) {
  return Guard(STRSAFE_E_INVALID_PARAMETER, [&] { return Length(text, cchMax, length); });
}

// StringCbCopyW
HRESULT WINAPI StringCbCopyW(LPWSTR dest, size_t cbDest, LPCWSTR src) {
  // Byte counts are converted to characters and checked by the character version.
  return StringCchCopyW(dest, CchOfBytes(cbDest), src);
}

// StringCbCatW
HRESULT WINAPI StringCbCatW(LPWSTR dest, size_t cbDest, LPCWSTR src) {
  return StringCchCatW(dest, CchOfBytes(cbDest), src);
}

// lstrlenW
int WINAPI lstrlenW(LPCWSTR text) { return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0; }

// lstrlenA
int WINAPI lstrlenA(LPCSTR text) { return text ? static_cast<int>(std::char_traits<char>::length(text)) : 0; }

// lstrcpyW
LPWSTR WINAPI lstrcpyW(LPWSTR dest, LPCWSTR src) {
  // No bound is checked. The copy includes src's NUL.
  if (!dest || !src) return zk::Fail(ERROR_INVALID_PARAMETER, LPWSTR{});
  std::char_traits<char16_t>::copy(dest, src, std::char_traits<char16_t>::length(src) + 1);
  return dest;
}

// lstrcpynW
LPWSTR WINAPI lstrcpynW(LPWSTR dest, LPCWSTR src, int maxLength) {
  // maxLength counts the NUL, so at most maxLength - 1 characters are copied. A length of 0 writes
  // nothing.
  if (!dest || !src || maxLength < 0) return zk::Fail(ERROR_INVALID_PARAMETER, LPWSTR{});
  if (maxLength == 0) return dest;
  const size_t copied = LengthWithin(src, static_cast<size_t>(maxLength) - 1);
  std::char_traits<char16_t>::copy(dest, src, copied);
  dest[copied] = 0;
  return dest;
}

// lstrcatW
LPWSTR WINAPI lstrcatW(LPWSTR dest, LPCWSTR src) {
  if (!dest || !src) return zk::Fail(ERROR_INVALID_PARAMETER, LPWSTR{});
  // The copy starts at dest's terminating NUL.
  lstrcpyW(dest + std::char_traits<char16_t>::length(dest), src);
  return dest;
}

// lstrcmpW
int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) { return CompareOrNull(a, b, CompareWordSort); }

// lstrcmpiW
int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  // Folding only, with no tie-break, so "a" and "A" compare equal here.
  return CompareOrNull(a, b, [](LPCWSTR x, LPCWSTR y) { return zk::CompareNoCase(x, y); });
}

// lstrcmpiA
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
  // FromLatin1 allocates. Guard turns a failed allocation into 0 and a last error.
  return Guard(0, [&] {
    return CompareOrNull(a, b, [](LPCSTR x, LPCSTR y) { return zk::CompareNoCase(FromLatin1(x), FromLatin1(y)); });
  });
}

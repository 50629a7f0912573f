// Text and bytes in the stand-in's own line-based files (registry hives, the event log):
// any UTF-16 text, including NULs, line breaks and unpaired surrogates, becomes one line
// of UTF-8 that reads back exactly.
//
//   "\\" -> \\      '"' -> \"      NUL -> \0      tab, LF, CR -> \t \n \r
//   other controls, DEL and unpaired surrogates -> \uXXXX (four hex digits)
//   everything else -> its UTF-8 form
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

namespace zk::text {

std::string Escape(std::u16string_view text);
// The inverse of Escape; false on a malformed escape, a raw control character or bytes
// that are not UTF-8.
bool Unescape(std::string_view escaped, std::u16string& text);

// Bytes as lower-case hex digits, two per byte, and back (false on anything else).
std::string Hex(const std::vector<BYTE>& bytes);
bool ParseHex(std::string_view hex, std::vector<BYTE>& bytes);

}  // namespace zk::text

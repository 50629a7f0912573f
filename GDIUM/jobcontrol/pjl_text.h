// Texts from applications that reach PJL values: job and user names, addresses, version
// texts, the job-information texts. Each is cut at its first control character and its
// double quotes become apostrophes, so that no text can end a quoted value or start a PJL
// line of its own.
#pragma once

#include <string>
#include <string_view>

#include "windows.h"

// The bounds of the values, in bytes of the text as sent.
inline constexpr size_t kPjlJobNameBytes = 511;
inline constexpr size_t kPjlShortTextBytes = 255;  // addresses, version texts

// At most `maxBytes` bytes of `text`, cut and cleaned.
std::string PjlText(std::string_view text, size_t maxBytes);
// At most `maxChars` characters of a wide text (ends at its terminator or there),
// converted to the ANSI code page, cut and cleaned.
std::string PjlText(LPCWSTR text, size_t maxChars);

// The window system's interfaces. For now only wsprintf; the headless window system
// adds its windows, messages and dialogs here.
#pragma once

#include "windef.h"
#include "zk/format.h"

namespace zk::fmt {

// The platform's wsprintf writes at most 1024 characters including the NUL.
inline constexpr std::size_t kWsprintfLimit = 1024;

template <typename CharT, typename... Ts>
int Wsprintf(CharT* out, const CharT* format, const Ts&... args) {
  const Result r = FormatArgs(out, kWsprintfLimit, format, args...);
  return r.status == Status::Invalid ? -1 : static_cast<int>(r.length);
}

}  // namespace zk::fmt

// wsprintfW / wsprintfA
// Type-checked (see zk/format.h); output past 1024 characters including the NUL is cut
// there. Returns the characters written without the NUL. The platform's has no error
// return; ours answers -1 with an empty string when a conversion is unknown or does not
// match its argument, or when the arguments are too few or too many.
template <typename... Ts>
int wsprintfW(LPWSTR out, LPCWSTR format, const Ts&... args) {
  return zk::fmt::Wsprintf(out, format, args...);
}

template <typename... Ts>
int wsprintfA(LPSTR out, LPCSTR format, const Ts&... args) {
  return zk::fmt::Wsprintf(out, format, args...);
}

#define wsprintf wsprintfW

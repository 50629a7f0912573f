// The type-checked formatter behind wsprintf and StringCchPrintf.
//
// The platform's printf-style functions take C varargs, where a 64-bit value given to
// "%d" or a narrow string given to a wide "%s" silently prints garbage. Ours are
// variadic templates: each argument is captured with its type (Capture) and one engine
// in the shared library (Format) checks every conversion against the argument it
// consumes. A mismatch, an unknown conversion, or too few or too many arguments fails
// the whole call. The engine never consults the C locale.
//
// Syntax: %[-][0][width][.precision][size]conversion, and %% for a percent sign.
// Flags: '-' left-aligns, '0' pads numbers with zeros. Precision: the most characters
// of a string, the fewest digits of a number. Sizes: h (16-bit), l (32-bit, the same as
// none on LLP64), ll and I64 (64-bit).
//
// | conversion                 | takes                                                   |
// |----------------------------|---------------------------------------------------------|
// | %d %i %u %x %X, with h or l | an integer of at most 32 bits (bool, chars, enums too)  |
// | %lld %I64d %llx %I64X ...  | any integer, widened to 64 bits                         |
// | %c                         | an integer of at most 32 bits: the character's code     |
// | %s                         | a string of the function's width                        |
// | %ls  %hs  %S               | a wide / a narrow / the other width's string            |
// | %p                         | any pointer: 16 upper-case hex digits                   |
//
// Strings are `const char16_t*` or `const char*` (arrays decay); a null string or a
// nullptr prints "(null)". Text crosses widths by code point: narrow bytes are taken as
// Latin-1, and wide characters above U+00FF become '?' in narrow output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#ifndef ZKAPI
#define ZKAPI __attribute__((visibility("default")))
#endif

namespace zk::fmt {

enum class ArgKind : unsigned char { Signed, Unsigned, WideString, NarrowString, Pointer, Null };

// One captured argument.
struct Arg {
  ArgKind kind = ArgKind::Null;
  unsigned char bits = 0;        // width of an integer in bits
  std::uint64_t integer = 0;     // an integer's value, sign-extended when Signed
  const void* pointer = nullptr; // a string or a pointer
};

template <typename>
inline constexpr bool kNoConversionTakes = false;

template <typename T>
Arg Capture(const T& value) {
  using D = std::decay_t<const T&>;
  const D v = value;  // arrays decay to pointers here
  Arg arg;
  if constexpr (std::is_enum_v<D>) {
    return Capture(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_integral_v<D>) {
    arg.kind = std::is_signed_v<D> ? ArgKind::Signed : ArgKind::Unsigned;
    arg.bits = static_cast<unsigned char>(sizeof(D) * 8);
    if constexpr (std::is_signed_v<D>)
      arg.integer = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    else
      arg.integer = static_cast<std::uint64_t>(v);
  } else if constexpr (std::is_same_v<D, const char16_t*> || std::is_same_v<D, char16_t*>) {
    arg.kind = ArgKind::WideString;
    arg.pointer = v;
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    arg.kind = ArgKind::NarrowString;
    arg.pointer = v;
  } else if constexpr (std::is_null_pointer_v<D>) {
    arg.kind = ArgKind::Null;
  } else if constexpr (std::is_pointer_v<D>) {
    arg.kind = ArgKind::Pointer;
    arg.pointer = reinterpret_cast<const void*>(v);
  } else {
    static_assert(kNoConversionTakes<D>, "no conversion of the formatter takes this type");
  }
  return arg;
}

enum class Status {
  Ok,
  Truncated,  // the output was cut to fit; still NUL-terminated
  Invalid,    // bad format, argument type or count; the output is an empty string
};

struct Result {
  Status status;
  std::size_t length;  // characters written, without the NUL
};

// Formats into `out`, which holds `capacity` characters including the NUL. A null
// `out` or format, or a zero capacity, is Invalid and nothing is written.
ZKAPI Result Format(char16_t* out, std::size_t capacity, const char16_t* format,
                    std::span<const Arg> args) noexcept;
ZKAPI Result Format(char* out, std::size_t capacity, const char* format,
                    std::span<const Arg> args) noexcept;

template <typename CharT, typename... Ts>
Result FormatArgs(CharT* out, std::size_t capacity, const CharT* format, const Ts&... args) {
  const std::array<Arg, sizeof...(Ts)> captured{Capture(args)...};
  return Format(out, capacity, format, captured);
}

}  // namespace zk::fmt

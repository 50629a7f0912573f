// The command formatter: every HP-GL/2 instruction and every PCL number goes through it.
//
// Conversions: %d %l signed decimal (%<n>d pads with zeros to n characters); %u unsigned
// decimal; %x %X upper-case hexadecimal, at least two digits; %c one byte; %s a text; %b
// "true" or "false"; %f a 24.8 fixed-point number (value / 256) with at most three
// decimals; "%%" and any other character after "%" stand for that character.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>

#include "windows.h"

// One argument: a number (also for %c, %b and the 24.8 fixed-point %f) or a text (%s).
// The template keeps a literal 0 a number rather than a null text.
struct FormatArg {
  template <typename T>
    requires std::integral<T> || std::is_enum_v<T>
  FormatArg(T number) : value(static_cast<LONGLONG>(number)), text(nullptr) {}
  FormatArg(LPCSTR string) : value(0), text(string) {}
  LONGLONG value;
  LPCSTR text;
};

// Formats into `buffer` (not terminated); the length written, or -1 when it does not fit,
// an argument is missing, or a number stands where a text is expected (or the reverse).
// Nothing is written past the buffer; after -1 its content is unspecified.
int FormatCommand(std::span<char> buffer, std::string_view format, std::initializer_list<FormatArg> args);

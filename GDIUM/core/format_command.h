// The command formatter: every HP-GL/2 instruction and every PCL number goes through it.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "windows.h"

// One argument: a number (also for %c, %b and the 24.8 fixed-point %f) or a text (%s).
struct FormatArg {
  FormatArg(LONGLONG number) : value(number), text(nullptr) {}
  FormatArg(LPCSTR string) : value(0), text(string) {}
  LONGLONG value;
  LPCSTR text;
};

// Formats into `buffer` (not terminated); the length written, or -1 when it does not fit
// (the buffer's content is then unspecified) or an argument is missing.
int FormatCommand(std::span<char> buffer, std::string_view format, std::initializer_list<FormatArg> args);

/*
 * Cleans a text for a PJL value: the narrow form keeps at most maxBytes bytes, stops at the first
 * control character and turns double quotes into apostrophes, while the wide form converts to the
 * ANSI code page first and then cleans the result the same way.
 */
#include "jobcontrol/pjl_text.h"

#include <vector>

#include "winnls.h"

namespace {

// Bytes 0x80 and up pass, so the bytes of multibyte ANSI characters survive.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string PjlText(std::string_view text, size_t maxBytes) {
  std::string clean;
  for (char c : text.substr(0, maxBytes)) {
    if (IsControl(c)) break;
    clean.push_back(c == '"' ? '\'' : c);
  }
  return clean;
}

std::string PjlText(LPCWSTR text, size_t maxChars) {
  if (text == nullptr) return {};
  size_t length = 0;
  while (length < maxChars && text[length] != 0) ++length;
  if (length == 0) return {};
  // A double-byte code page takes two bytes a character at most.
  std::vector<char> ansi(length * 2);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), ansi.data(),
                                        static_cast<int>(ansi.size()), nullptr, nullptr);
  if (bytes <= 0) return {};
  // The bound is the buffer size, which the converted length never exceeds, so only the
  // control-character cut applies here.
  return PjlText(std::string_view(ansi.data(), static_cast<size_t>(bytes)), ansi.size());
}

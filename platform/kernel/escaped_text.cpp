#include "kernel/escaped_text.h"

#include "zk/platform.h"

namespace zk::text {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One-letter escapes, both ways.
struct ShortEscape {
  char16_t unit;
  char letter;
};
constexpr ShortEscape kShortEscapes[] = {
    {u'\\', '\\'}, {u'"', '"'}, {u'\0', '0'}, {u'\t', 't'}, {u'\n', 'n'}, {u'\r', 'r'},
};

// Appends a run of raw UTF-8; false when it is not valid UTF-8 (the conversion would
// have replaced something, so converting back does not give the same bytes).
bool AppendUtf8(std::string_view run, std::u16string& text) {
  const std::u16string units = Utf8ToUtf16(run);
  // Example: a run holding a lone 0xFF byte fails this comparison, so the whole Unescape call
  // fails.
  if (Utf16ToUtf8(units) != run) return false;
  text += units;
  return true;
}

}  // namespace

std::string Escape(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const ShortEscape* shortEscape = nullptr;
    for (const auto& e : kShortEscapes)
      if (e.unit == c) shortEscape = &e;
    if (shortEscape) {
      out += '\\';
      out += shortEscape->letter;
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += Utf16ToUtf8(text.substr(i, 2));
      ++i;
    } else if (c < 0x20 || c == 0x7F || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0xF];
    } else {
      out += Utf16ToUtf8(text.substr(i, 1));
    }
  }
  return out;
}

bool Unescape(std::string_view escaped, std::u16string& text) {
  text.clear();
  size_t runStart = 0;
  for (size_t i = 0; i < escaped.size(); ++i) {
    const auto c = static_cast<unsigned char>(escaped[i]);
    // Raw control bytes and DEL are rejected, so a tab or line break can only arrive escaped.
    if (c < 0x20 || c == 0x7F) return false;
    if (c != '\\') continue;
    if (!AppendUtf8(escaped.substr(runStart, i - runStart), text)) return false;
    // A backslash as the very last byte is an incomplete escape.
    if (++i == escaped.size()) return false;
    const char letter = escaped[i];
    if (letter == 'u') {
      // With 'u' at i, the four digits must sit at i+1 through i+4. Upper-case and lower-case
      // digits are both accepted.
      if (escaped.size() - i < 5) return false;
      char16_t unit = 0;
      for (size_t k = 1; k <= 4; ++k) {
        const int digit = HexValue(escaped[i + k]);
        if (digit < 0) return false;
        unit = static_cast<char16_t>(unit << 4 | digit);
      }
      text += unit;
      i += 4;
    } else {
      const ShortEscape* shortEscape = nullptr;
      for (const auto& e : kShortEscapes)
        if (e.letter == letter) shortEscape = &e;
      if (!shortEscape) return false;
      text += shortEscape->unit;
    }
    // The next plain run starts just after the escape that was consumed.
    runStart = i + 1;
  }
  return AppendUtf8(escaped.substr(runStart), text);
}

std::string Hex(const std::vector<BYTE>& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const BYTE b : bytes) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0xF];
  }
  return out;
}

bool ParseHex(std::string_view hex, std::vector<BYTE>& bytes) {
  // An odd length fails before bytes is cleared, so the caller's vector is left untouched in that
  // case.
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<BYTE>(high << 4 | low));
  }
  return true;
}

}  // namespace zk::text

/*
 * FormatCommand fills a fixed character buffer from a printf-like format and a list of FormatArg
 * values. BoundedWriter keeps the write position and an overflow flag, and FormatCommand checks
 * that flag only once, after the whole format has been read. Each of the conversions d, l, u, x,
 * X, c, s, b and f takes the next argument. Any other character after '%' is written as itself, so
 * "%%" gives '%'. The answer is the count of characters written, with no terminator added, or -1
 * on overflow or a malformed format.
 */
#include "core/format_command.h"

namespace {

// Appends to a fixed buffer and remembers whether anything did not fit.
class BoundedWriter {
 public:
  explicit BoundedWriter(std::span<char> buffer) : buffer_(buffer) {}

  void Put(char c) {
    if (used_ < buffer_.size()) {
      buffer_[used_++] = c;
    } else {
      overflow_ = true;
    }
  }
  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }
  // Digits of `value` in `base`, padded with zeros to `minDigits`.
  void PutDigits(ULONGLONG value, unsigned base, size_t minDigits) {
    // 64 base-2 digits cover any 64-bit value, and the padding loop below is capped at the same
    // size.
    char digits[64];
    size_t count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[value % base];
      value /= base;
    } while (value != 0);
    while (count < minDigits && count < sizeof(digits)) digits[count++] = '0';
    while (count > 0) Put(digits[--count]);
  }
  void PutSigned(LONGLONG value, size_t minWidth) {
    // The magnitude is taken unsigned so that the smallest value does not overflow.
    const ULONGLONG magnitude = value < 0 ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
    if (value < 0) {
      Put('-');
      if (minWidth > 0) --minWidth;
    }
    PutDigits(magnitude, 10, minWidth);
  }
  // value / 256 with the fraction rounded to three decimals, trailing zeros dropped.
  void PutFixed(LONGLONG value) {
    const ULONGLONG magnitude = value < 0 ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
    if (value < 0) Put('-');
    PutDigits(magnitude >> 8, 10, 1);
    const ULONGLONG fraction = magnitude & 0xFF;
    if (fraction == 0) return;
    // Example: value 384 gives integer part 1 and fraction 128; 128*100000/256 = 50000, and
    // (50000+50)/100 = 500; trailing zeros drop it to 5 with one decimal, giving "1.5".
    ULONGLONG thousandths = (fraction * 100000 / 256 + 50) / 100;  // 4..996
    size_t decimals = 3;
    while (thousandths % 10 == 0) {
      thousandths /= 10;
      --decimals;
    }
    Put('.');
    PutDigits(thousandths, 10, decimals);
  }

  bool overflow() const { return overflow_; }
  size_t used() const { return used_; }

 private:
  std::span<char> buffer_;
  size_t used_ = 0;
  bool overflow_ = false;
};

// Negative numbers given to the unsigned conversions are read as 32-bit words.
ULONGLONG AsUnsigned(LONGLONG value) {
  // Example: -1 becomes 0xFFFFFFFF, printed by %u as 4294967295.
  return value < 0 ? static_cast<ULONGLONG>(static_cast<DWORD>(value)) : static_cast<ULONGLONG>(value);
}

}  // namespace

int FormatCommand(std::span<char> buffer, std::string_view format, std::initializer_list<FormatArg> args) {
  BoundedWriter out(buffer);
  const FormatArg* next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.Put(format[i]);
      continue;
    }
    size_t width = 0;
    while (++i < format.size() && format[i] >= '0' && format[i] <= '9') {
      width = width * 10 + static_cast<size_t>(format[i] - '0');
      // A width above 32 fails the whole call.
      if (width > 32) return -1;
    }
    if (i == format.size()) return -1;  // a lone '%' at the end
    const char conversion = format[i];
    const bool takesArgument = std::string_view("dluxXcsbf").find(conversion) != std::string_view::npos;
    if (!takesArgument) {
      out.Put(conversion);
      continue;
    }
    if (next == args.end()) return -1;
    const FormatArg& arg = *next++;
    // Only 's' may carry text, and it must; a mismatch either way fails the call.
    if ((conversion == 's') != (arg.text != nullptr)) return -1;
    switch (conversion) {
      case 'd':
      case 'l': out.PutSigned(arg.value, width); break;
      case 'u': out.PutDigits(AsUnsigned(arg.value), 10, 1); break;
      case 'x':
      // Both x and X give uppercase digits padded to two, so 10 becomes "0A"; the width is
      // ignored.
      case 'X': out.PutDigits(AsUnsigned(arg.value), 16, 2); break;
      case 'c': out.Put(static_cast<char>(arg.value & 0xFF)); break;
      case 's': out.Put(std::string_view(arg.text)); break;
      case 'b': out.Put(arg.value != 0 ? std::string_view("true") : std::string_view("false")); break;
      case 'f': out.PutFixed(arg.value); break;
    }
  }
  if (out.overflow() || out.used() > static_cast<size_t>(0x7FFFFFFF)) return -1;
  return static_cast<int>(out.used());
}

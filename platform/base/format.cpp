// The formatter's engine: one template serves wide and narrow output. The conversions
// and the types each one takes are tabled in zk/format.h.
#include "zk/format.h"

#include "base/guard.h"

namespace zk::fmt {
namespace {

// Printed for a null string pointer at any string conversion. Every unit is below 0x100, so narrow
// output keeps it unchanged.
constexpr char16_t kNullText[] = u"(null)";
// %p is printed at this precision, so a pointer is zero-filled to 16 upper-case hex digits: 0x1A0
// becomes 00000000000001A0.
constexpr size_t kPointerDigits = 16;

// The length modifier: h, l, or ll/I64.
enum class Size { None, Short, Long, Wide64 };

// One parsed specification. The defaults mean no flag, width 0, no precision and no size.
struct Conversion {
  bool left = false;
  bool zero = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  Size size = Size::None;
  char16_t conversion = 0;
};

// Writes while there is room, keeping one place for the NUL; remembers a cut.
template <typename CharT>
class Output {
 public:
  // One place is held back so that Finish can always store the NUL at out_[length_]. Run refuses
  // capacity 0 before this point, where capacity - 1 would wrap.
  Output(CharT* out, size_t capacity) : out_(out), room_(capacity - 1) {}

  // A code unit of either width: narrow output keeps bytes, and takes wide characters
  // above U+00FF as '?'.
  void Put(char16_t unit) {
    // Once full, further units only mark the cut, so length_ never passes room_.
    if (length_ == room_) {
      truncated_ = true;
      return;
    }
    if constexpr (sizeof(CharT) == 1)
      out_[length_++] = static_cast<CharT>(unit <= 0xFF ? unit : u'?');
    else
      out_[length_++] = unit;
  }

  void Repeat(char16_t unit, size_t count) {
    // The count is clamped to the room left. With room 10, length 8 and count 5, two units are
    // written and the cut is marked.
    const size_t fits = count < room_ - length_ ? count : room_ - length_;
    for (size_t i = 0; i < fits; ++i) Put(unit);
    if (fits < count) truncated_ = true;
  }

  // An invalid call empties the buffer and reports length 0, whatever was already written.
  // Otherwise the output is terminated, and Truncated reports any cut.
  Result Finish(bool valid) {
    if (!valid) {
      out_[0] = 0;
      return {Status::Invalid, 0};
    }
    out_[length_] = 0;
    return {truncated_ ? Status::Truncated : Status::Ok, length_};
  }

 private:
  CharT* out_;
  size_t room_;
  size_t length_ = 0;
  bool truncated_ = false;
};

// Digits of a number, saturating rather than overflowing.
template <typename CharT>
size_t ReadNumber(const CharT*& p) {
  // Once n passes 100000000, further digits are consumed but ignored, so the result stays at or
  // below 1000000009 and cannot overflow.
  size_t n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n > 100000000 ? n : n * 10 + static_cast<size_t>(*p - '0');
    ++p;
  }
  return n;
}

// Parses the part after '%'; false on a malformed or unknown specification.
template <typename CharT>
bool ParseConversion(const CharT*& p, Conversion& conversion) {
  // Any mix and repeat of '-' and '0'. Other characters such as '+' end the flags, become the
  // conversion character, and are rejected by Convert.
  for (;; ++p) {
    if (*p == '-') conversion.left = true;
    else if (*p == '0') conversion.zero = true;
    else break;
  }
  conversion.width = ReadNumber(p);
  if (*p == '.') {
    ++p;
    conversion.hasPrecision = true;
    conversion.precision = ReadNumber(p);
  }
  if (*p == 'h') {
    conversion.size = Size::Short;
    ++p;
  } else if (*p == 'l') {
    ++p;
    conversion.size = Size::Long;
    if (*p == 'l') {
      conversion.size = Size::Wide64;
      ++p;
    }
  } else if (*p == 'I') {
    // Only the full "I64" is taken. If p[1] is NUL, the check stops before reading p[2].
    if (p[1] != '6' || p[2] != '4') return false;
    conversion.size = Size::Wide64;
    p += 3;
  }
  // The character is widened through the unsigned type, so a narrow byte above 0x7F is not
  // sign-extended. At the format's end it is 0 and p stays put, and Convert rejects it.
  conversion.conversion = static_cast<char16_t>(static_cast<std::make_unsigned_t<CharT>>(*p));
  if (*p) ++p;
  return true;
}

bool IsInteger(const Arg& arg) { return arg.kind == ArgKind::Signed || arg.kind == ArgKind::Unsigned; }

// The value an integer conversion prints, or false when the argument does not fit it.
bool IntegerValue(const Arg& arg, Size size, bool asSigned, std::uint64_t& magnitude, bool& negative) {
  if (!IsInteger(arg)) return false;
  if (size != Size::Wide64 && arg.bits > 32) return false;
  // A %hd of 0xFFFF gives bits 16 and a set top bit, so magnitude is 0x10000 - 0xFFFF = 1 and
  // negative is true, printing -1. At 64 bits the subtraction wraps modulo 2^64 to the same
  // magnitude.
  const unsigned bits = size == Size::Wide64 ? 64 : size == Size::Short ? 16 : 32;
  std::uint64_t value = bits == 64 ? arg.integer : arg.integer & ((std::uint64_t{1} << bits) - 1);
  negative = asSigned && (value >> (bits - 1)) != 0;
  if (negative) value = (bits == 64 ? 0 : (std::uint64_t{1} << bits)) - value;  // two's complement
  magnitude = value;
  return true;
}

template <typename CharT>
void PutPadded(Output<CharT>& out, const Conversion& conversion, size_t length, auto&& body) {
  // The length is everything the body writes, including the sign and zeros, so the width pads the
  // whole number.
  const size_t pad = conversion.width > length ? conversion.width - length : 0;
  if (!conversion.left) out.Repeat(u' ', pad);
  body();
  if (conversion.left) out.Repeat(u' ', pad);
}

template <typename CharT>
void PutNumber(Output<CharT>& out, const Conversion& conversion, std::uint64_t magnitude, bool negative, unsigned base,
               bool upper) {
  const char16_t* digitSet = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  char16_t digits[64];
  size_t count = 0;
  // Digits are produced least significant first and popped in reverse below. A magnitude of 0
  // yields none, and the precision rule then supplies its zero.
  for (std::uint64_t v = magnitude; v != 0; v /= base) digits[count++] = digitSet[v % base];
  // C's rule: precision gives the fewest digits (zero prints none at precision 0).
  const size_t minimum = conversion.hasPrecision ? conversion.precision : 1;
  size_t zeros = minimum > count ? minimum - count : 0;
  const size_t signLength = negative ? 1 : 0;
  // With the '0' flag, and neither '-' nor a precision, zeros fill the width after the sign. For
  // %05d of -42: count 2, sign 1, zeros 5 - 2 - 1 = 2, printing -0042.
  if (conversion.zero && !conversion.left && !conversion.hasPrecision && conversion.width > count + zeros + signLength)
    zeros = conversion.width - count - signLength;
  PutPadded(out, conversion, signLength + zeros + count, [&] {
    if (negative) out.Put(u'-');
    out.Repeat(u'0', zeros);
    while (count > 0) out.Put(digits[--count]);
  });
}

template <typename CharT, typename SourceT>
void PutString(Output<CharT>& out, const Conversion& conversion, const SourceT* text) {
  size_t length = 0;
  // A precision caps how many units are read, so %.3s of "abcdef" prints abc and never looks past
  // the third unit.
  const size_t limit = conversion.hasPrecision ? conversion.precision : SIZE_MAX;
  while (length < limit && text[length]) ++length;
  PutPadded(out, conversion, length, [&] {
    // Each unit is widened through the source's unsigned type. Put then turns wide units above
    // 0xFF into '?' for narrow output.
    for (size_t i = 0; i < length; ++i) out.Put(static_cast<char16_t>(static_cast<std::make_unsigned_t<SourceT>>(text[i])));
  });
}

// One conversion with its argument; false when they do not match.
template <typename CharT>
bool Convert(Output<CharT>& out, const Conversion& conversion, const Arg& arg) {
  constexpr bool kWideFunction = sizeof(CharT) == 2;
  switch (conversion.conversion) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X': {
      // d and i print signed, and u, x and X unsigned. Each needs an integer argument no wider
      // than its size modifier allows.
      const bool asSigned = conversion.conversion == u'd' || conversion.conversion == u'i';
      std::uint64_t magnitude;
      bool negative;
      if (!IntegerValue(arg, conversion.size, asSigned, magnitude, negative)) return false;
      const unsigned base = conversion.conversion == u'x' || conversion.conversion == u'X' ? 16 : 10;
      PutNumber(out, conversion, magnitude, negative, base, conversion.conversion == u'X');
      return true;
    }
    case u'c': {
      // %c takes no modifier. The value is masked to the output's unit width.
      if (conversion.size != Size::None || !IsInteger(arg) || arg.bits > 32) return false;
      const auto unit = static_cast<char16_t>(arg.integer & (kWideFunction ? 0xFFFF : 0xFF));
      PutPadded(out, conversion, 1, [&] { out.Put(unit); });
      return true;
    }
    case u's':
    case u'S': {
      bool wide;
      // %S means the other width than the function's. %s follows the function unless h forces
      // narrow or l forces wide; ll and I64 are rejected.
      if (conversion.conversion == u'S') {
        if (conversion.size != Size::None) return false;
        wide = !kWideFunction;
      } else if (conversion.size == Size::None) {
        wide = kWideFunction;
      } else if (conversion.size == Size::Long || conversion.size == Size::Short) {
        wide = conversion.size == Size::Long;
      } else {
        return false;
      }
      const ArgKind wanted = wide ? ArgKind::WideString : ArgKind::NarrowString;
      // A Null argument is accepted by every string conversion.
      if (arg.kind != wanted && arg.kind != ArgKind::Null) return false;
      if (!arg.pointer) PutString(out, conversion, kNullText);
      else if (wide) PutString(out, conversion, static_cast<const char16_t*>(arg.pointer));
      else PutString(out, conversion, static_cast<const char*>(arg.pointer));
      return true;
    }
    case u'p': {
      // %p rejects integer arguments and any size modifier.
      if (conversion.size != Size::None || IsInteger(arg)) return false;
      Conversion digits = conversion;
      digits.hasPrecision = true;
      digits.precision = kPointerDigits;
      PutNumber(out, digits, reinterpret_cast<std::uintptr_t>(arg.pointer), false, 16, true);
      return true;
    }
    default:
      return false;
  }
}

template <typename CharT>
Result Run(CharT* out, size_t capacity, const CharT* format, std::span<const Arg> args) {
  // Without a usable buffer nothing can be written, not even the NUL.
  if (!out || capacity == 0) return {Status::Invalid, 0};
  Output<CharT> output(out, capacity);
  // A null format leaves an empty string and answers Invalid.
  if (!format) return output.Finish(false);
  size_t next = 0;
  for (const CharT* p = format; *p;) {
    if (*p != '%') {
      output.Put(static_cast<char16_t>(static_cast<std::make_unsigned_t<CharT>>(*p++)));
      continue;
    }
    ++p;
    // "%%" prints one percent and uses no argument.
    if (*p == '%') {
      output.Put(u'%');
      ++p;
      continue;
    }
    Conversion conversion;
    // Conversions take the arguments strictly in order. Running out of arguments, a parse failure
    // or a mismatch ends the call as Invalid with empty output.
    if (!ParseConversion(p, conversion) || next == args.size() || !Convert(output, conversion, args[next++]))
      return output.Finish(false);
  }
  // Arguments left unused also make the whole call Invalid.
  return output.Finish(next == args.size());
}

}  // namespace

// Guard turns an exception into Invalid and a last error, so none leaves the export.
Result Format(char16_t* out, std::size_t capacity, const char16_t* format, std::span<const Arg> args) noexcept {
  return Guard(Result{Status::Invalid, 0}, [&] { return Run(out, capacity, format, args); });
}

Result Format(char* out, std::size_t capacity, const char* format, std::span<const Arg> args) noexcept {
  return Guard(Result{Status::Invalid, 0}, [&] { return Run(out, capacity, format, args); });
}

}  // namespace zk::fmt

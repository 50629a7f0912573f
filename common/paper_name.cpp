// Paper names with the user's size in them.
#include "paper_name.h"

#include <algorithm>

#include "localize_names.h"
#include "paper_lookup.h"

namespace {

constexpr int kNumberChars = 16;  // a 32-bit number with sign and point

// Appends to a buffer that always stays terminated; what does not fit is dropped.
class TextOut {
 public:
  TextOut(LPWSTR out, int capacity) : out_(out), capacity_(capacity) {
    if (capacity_ > 0) out_[0] = 0;
  }
  void Put(WCHAR c) {
    // One character is kept free for the NUL, so capacity 4 holds 3 characters. With a capacity of
    // 0 or less, nothing is ever written.
    if (length_ + 1 >= capacity_) return;
    out_[length_++] = c;
    out_[length_] = 0;
  }
  void Put(LPCWSTR text) {
    // A null text adds nothing.
    for (; text && *text; ++text) Put(*text);
  }
  int length() const { return length_; }

 private:
  LPWSTR out_;
  int capacity_;
  int length_ = 0;
};

constexpr int kListNameChars = 25;
constexpr int kMaxDecimals = 9;

// "name width x length" and the unit text.
int SizeText(LPCWSTR name, LONG width, LONG length, int decimals, LPCWSTR unitText, LPWSTR out, int capacity) {
  WCHAR sizes[2][kNumberChars];
  FormatFixed(width, decimals, sizes[0], kNumberChars);
  FormatFixed(length, decimals, sizes[1], kNumberChars);
  TextOut text(out, capacity);
  // The name stops at its NUL or after kListNameChars characters, whichever comes first.
  for (int i = 0; i < kListNameChars && name[i]; ++i) text.Put(name[i]);
  text.Put(TEXT(' '));
  text.Put(sizes[0]);
  text.Put(TEXT(" x "));
  text.Put(sizes[1]);
  text.Put(unitText);
  return text.length();
}

// A "%d" at `i` of a name of at most kPaperNameChars characters.
bool IsSizeField(LPCWSTR name, int i) {
  // The `i + 1` bound keeps the look-ahead inside the name's field when '%' is its last character.
  return name[i] == TEXT('%') && i + 1 < kPaperNameChars && name[i + 1] == TEXT('d');
}

}  // namespace

LONG TenthMmToHundredthInch(LONG tenthMm) {
  const bool negative = tenthMm < 0;
  // Working on the magnitude in long long keeps the negation and the multiplication by 1000 from
  // overflowing; the sign is put back at the end.
  const long long magnitude = negative ? -static_cast<long long>(tenthMm) : tenthMm;
  // Adding 127, half of 254, rounds to the nearest thousandth. Example: 2540 gives 2540127 / 254 =
  // 10000, then hundredths 1000 with rest 0.
  const long long thousandths = (magnitude * 1000 + 127) / 254;
  long long hundredths = thousandths / 10;
  const long long rest = thousandths % 10;
  if (rest > 5 || (rest == 5 && hundredths % 2 == 1)) ++hundredths;
  return static_cast<LONG>(negative ? -hundredths : hundredths);
}

int FormatFixed(LONG value, int decimals, LPWSTR out, int capacity) {
  // With at most 9 decimals, the digits of any 32-bit magnitude stay within kNumberChars.
  decimals = std::clamp(decimals, 0, kMaxDecimals);  // the digits fit kNumberChars
  WCHAR digits[kNumberChars];
  int count = 0;
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  do {
    digits[count++] = static_cast<WCHAR>(TEXT('0') + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0 || count <= decimals);
  TextOut text(out, capacity);
  if (value < 0) text.Put(TEXT('-'));
  while (count > 0) {
    // The point goes in just before the last `decimals` digits; with 0 decimals, count never
    // equals 0 inside the loop, so no point is written.
    if (count == decimals) text.Put(TEXT('.'));
    text.Put(digits[--count]);
  }
  return text.length();
}

SHORT FormatPaperName(const MODELVIEW& view, int position, LONG userWidth, LONG userLength, int unit,
                      LPCWSTR unitText, LPWSTR out, int capacity) {
  // The output is emptied before the row lookup, so every early return leaves a terminated string.
  TextOut text(out, capacity);
  const PAPERDEF* row = PaperRowAt(view, PaperPositionOrDefault(view, position));
  if (!row) return 0;
  const LPCWSTR name = PaperRowName(*row);
  // Rows without the custom-size bit are copied whole, with no unit text.
  if (!(row->kind & kPaperKindCustomSize)) {
    text.Put(name);
    return row->code;
  }
  WCHAR sizes[2][kNumberChars];
  const LONG values[2] = {userWidth, userLength};
  for (int i = 0; i < 2; ++i) {
    // Any unit other than kUnitMillimetres converts to inches. Example: 2100 gives "210.0" in
    // millimetres, or 827 and so "8.27" in inches.
    if (unit == kUnitMillimetres) FormatFixed(values[i], 1, sizes[i], kNumberChars);
    else FormatFixed(TenthMmToHundredthInch(values[i]), 2, sizes[i], kNumberChars);
  }
  // The name comes from data: its fields are found here, never handed to a formatter.
  int field = 0;
  for (int i = 0; i < kPaperNameChars && name[i]; ++i) {
    // Only the first two fields are replaced. The `++i` skips the 'd', and a third "%d" is copied
    // as it stands.
    if (field < 2 && IsSizeField(name, i)) {
      text.Put(sizes[field++]);
      ++i;
    } else {
      text.Put(name[i]);
    }
  }
  text.Put(unitText);
  return row->code;
}

int UserPaperDisplayText(const USERPAPER& entry, LPCWSTR mmText, LPCWSTR inchText, LPWSTR out, int capacity) {
  // An inch entry keeps its sizes in 0.1 mm and converts them for display.
  if (entry.unit == kUnitInches)
    return SizeText(entry.name, TenthMmToHundredthInch(entry.width), TenthMmToHundredthInch(entry.length), 2, inchText,
                    out, capacity);
  return SizeText(entry.name, entry.width, entry.length, 1, mmText, out, capacity);
}

int LongPaperDisplayText(const LONGPAPER& entry, LPWSTR out, int capacity) {
  // Any non-zero unit shows the entry's own 0.001-inch fields, which are not converted from the
  // metric ones.
  if (entry.unit != 0) return SizeText(entry.name, entry.widthInch, entry.lengthInch, 3, TEXT("in"), out, capacity);
  return SizeText(entry.name, entry.width, entry.length, 1, TEXT("mm"), out, capacity);
}

int LoadUnitText(HINSTANCE strings, int unit, LPWSTR out, int capacity) {
  if (capacity <= 0) return 0;  // LoadStringW would take a size of 0 as a request for a pointer
  const bool inches = unit != kUnitMillimetres;
  if (strings) {
    const int length = LoadStringW(strings, inches ? kInchesStringId : kMillimetresStringId, out, capacity);
    // A missing module, or a load answering 0 or less, falls through to the built-in "mm" or "in".
    if (length > 0) return length;
  }
  TextOut text(out, capacity);
  text.Put(inches ? TEXT("in") : TEXT("mm"));
  return text.length();
}

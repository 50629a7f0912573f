// The value syntax of the model files and the mask parsers (rules in model_syntax.h).
//
// OPTIONMASK groups:
//
// | group           | characters                                       | error               |
// |-----------------|--------------------------------------------------|---------------------|
// | TRAY. + 9       | each, wherever it stands: 1 0x1, 2 0x2, 3 0x10,   | ORs in 0xFF         |
// |                 | 4 0x20, 5 0x40, A 0x80, M 0xC, D 0x100, F 0x200  |                     |
// | STK. + 2        | U 0x1000, D 0x2000                               | ORs in 0x3000       |
// | FIN. + 2        | U 0x4000, D 0x8000                               | ORs in 0xC000       |
// | EJS + 12 + 1    | places 1-5 and 7-11 "22344" set their bits       | the whole mask      |
// |                 | (kEjsPlaces), place 6 must be "L", place 12 S;   | becomes 0xAF5F0000  |
// |                 | last: D sets 0x80000000, "_" or the end nothing  |                     |
//
// Letters match in either case, "_" is absent, anything else (the end of the value too,
// except in the last place of EJS) is an error of its group.
#include "model_syntax.h"

#include <iterator>

namespace model_syntax {
namespace {

constexpr WCHAR kAbsent = TEXT('_');

// The character at `i`, or 0 past the end.
WCHAR CharAt(TextView text, size_t i) { return i < text.size() ? text[i] : 0; }

bool IsBlank(WCHAR c) { return c == TEXT(' ') || c == TEXT('\t'); }

WCHAR Upper(WCHAR c) { return c >= TEXT('a') && c <= TEXT('z') ? static_cast<WCHAR>(c - 0x20) : c; }

int HexDigit(WCHAR c) {
  if (c >= TEXT('0') && c <= TEXT('9')) return c - TEXT('0');
  if (Upper(c) >= TEXT('A') && Upper(c) <= TEXT('F')) return Upper(c) - TEXT('A') + 10;
  return -1;
}

// The text before the first of `stops`.
TextView CutAt(TextView text, TextView stops) {
  const size_t end = text.find_first_of(stops);
  return end == TextView::npos ? text : text.substr(0, end);
}

// A group keyword at `i`: its first letter in either case, the rest as written.
bool KeywordAt(TextView text, size_t i, TextView keyword) {
  if (text.size() - i < keyword.size() || Upper(text[i]) != keyword[0]) return false;
  return text.substr(i + 1, keyword.size() - 1) == keyword.substr(1);
}

struct CharBits {
  WCHAR c;  // upper case for letters
  DWORD bits;
};

// The bits of `c` in a group's table; false when the character is not in it.
bool LookUpChar(const CharBits* table, size_t count, WCHAR c, DWORD& bits) {
  if (c == kAbsent) {
    bits = 0;
    return true;
  }
  for (size_t i = 0; i < count; ++i) {
    if (table[i].c == Upper(c)) {
      bits = table[i].bits;
      return true;
    }
  }
  return false;
}

// A group whose places each accept one character: `places[i].c` sets `places[i].bits`.
// Answers the bits; `error` tells whether a place held something else.
DWORD ParsePlaces(TextView text, size_t start, const CharBits* places, size_t count, bool& error) {
  DWORD bits = 0;
  error = false;
  for (size_t i = 0; i < count; ++i) {
    const WCHAR c = CharAt(text, start + i);
    if (Upper(c) == places[i].c) {
      bits |= places[i].bits;
    } else if (c != kAbsent) {
      error = true;
    }
  }
  return bits;
}

// OPTIONMASK groups whose characters set bits wherever they stand.
struct OptionGroup {
  TextView keyword;
  size_t length;
  const CharBits* chars;
  size_t charCount;
  OPTIONMASK errorBits;
};
constexpr CharBits kTrayChars[] = {{TEXT('1'), 0x1},  {TEXT('2'), 0x2},  {TEXT('3'), 0x10},
                                   {TEXT('4'), 0x20}, {TEXT('5'), 0x40}, {TEXT('A'), 0x80},
                                   {TEXT('M'), 0xC},  {TEXT('D'), 0x100}, {TEXT('F'), 0x200}};
constexpr CharBits kStackerChars[] = {{TEXT('U'), 0x1000}, {TEXT('D'), 0x2000}};
constexpr CharBits kFinisherChars[] = {{TEXT('U'), 0x4000}, {TEXT('D'), 0x8000}};
constexpr OptionGroup kOptionGroups[] = {
    {TEXT("TRAY."), 9, kTrayChars, std::size(kTrayChars), 0xFF},
    {TEXT("STK."), 2, kStackerChars, std::size(kStackerChars), 0x3000},
    {TEXT("FIN."), 2, kFinisherChars, std::size(kFinisherChars), 0xC000},
};

// EJS: twelve places, then the last character. Place 6 has no bit and must hold "L".
constexpr TextView kEjsKeyword = TEXT("EJS");
constexpr CharBits kEjsPlaces[] = {
    {TEXT('2'), 0x10000},   {TEXT('2'), 0x20000},   {TEXT('3'), 0x100000},  {TEXT('4'), 0x1000000},
    {TEXT('4'), 0x2000000}, {TEXT('L'), 0},         {TEXT('2'), 0x40000},   {TEXT('2'), 0x80000},
    {TEXT('3'), 0x400000},  {TEXT('4'), 0x4000000}, {TEXT('4'), 0x8000000}, {TEXT('S'), 0x20000000}};
constexpr size_t kEjsLength = std::size(kEjsPlaces) + 1;
constexpr OPTIONMASK kEjsDuplexBit = 0x80000000;
constexpr size_t kEjsMustPlace = 5;  // place 6, counted from 0

// Applies the EJS group at `start` (after the keyword) to `mask`.
void ApplyEjsGroup(TextView text, size_t start, OPTIONMASK& mask) {
  bool error = false;
  OPTIONMASK bits = ParsePlaces(text, start, kEjsPlaces, std::size(kEjsPlaces), error);
  if (CharAt(text, start + kEjsMustPlace) != kEjsPlaces[kEjsMustPlace].c) error = true;
  // The end of the value in the last place reads as "_".
  const WCHAR last = CharAt(text, start + std::size(kEjsPlaces));
  if (Upper(last) == TEXT('D')) {
    bits |= kEjsDuplexBit;
  } else if (last != kAbsent && last != 0) {
    error = true;
  }
  mask = error ? kOptionMaskEjsError : mask | bits;
}

// FINISHERTYPE places.
constexpr TextView kPunchKeyword = TEXT("PUNCH.");
constexpr CharBits kPunchPlaces[] = {
    {TEXT('2'), 0x1}, {TEXT('2'), 0x2}, {TEXT('3'), 0x4}, {TEXT('4'), 0x8}, {TEXT('4'), 0x10}};
constexpr FINISHERTYPE kPunchError = 3;
constexpr TextView kTrayKeyword = TEXT("TRAY.");
constexpr CharBits kFinisherTrayPlaces[] = {
    {TEXT('1'), 0x100}, {TEXT('2'), 0x200}, {TEXT('3'), 0x400}, {TEXT('4'), 0x800}, {TEXT('5'), 0x1000}};
constexpr FINISHERTYPE kFinisherTrayError = 0x1A00;

// INTRAYTYPE characters.
constexpr CharBits kIntrayChars[] = {{TEXT('1'), 0x1},  {TEXT('2'), 0x2},  {TEXT('3'), 0x4},
                                     {TEXT('4'), 0x8},  {TEXT('5'), 0x10}, {TEXT('M'), 0x20},
                                     {TEXT('E'), 0x40}, {TEXT('D'), 0x8000}};
constexpr size_t kIntrayLength = 8;

constexpr TextView kLocations[] = {TEXT("COM"), TEXT("JPN"), TEXT("ENU"), TEXT("ENG"), TEXT("AOS")};
static_assert(std::size(kLocations) == kLocationAos + 1);

// Digits of a field: decimal, or hexadecimal after "0x".
DWORD AccumulateNumber(TextView field) {
  DWORD value = 0;
  bool hex = false;
  bool digits = false;
  for (size_t i = 0; i < field.size(); ++i) {
    const WCHAR c = field[i];
    if (!hex && !digits && c == TEXT('0') && Upper(CharAt(field, i + 1)) == TEXT('X')) {
      hex = true;
      ++i;
    } else if (hex && HexDigit(c) >= 0) {
      value = value * 16 + static_cast<DWORD>(HexDigit(c));
    } else if (!hex && c >= TEXT('0') && c <= TEXT('9')) {
      value = value * 10 + static_cast<DWORD>(c - TEXT('0'));
      digits = true;
    }
  }
  return value;
}

// Decodes a string field's characters, "\xHH" escapes included; `put` takes each one.
template <typename Put>
void DecodeStringField(TextView field, Put&& put) {
  size_t start = 0;
  while (start < field.size() && IsBlank(field[start])) ++start;
  TextView text;
  if (CharAt(field, start) == TEXT('"')) {
    text = CutAt(field.substr(start + 1), TEXT("\""));
  } else {
    text = CutAt(field.substr(start), TEXT("\""));
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == TEXT('\\') && Upper(CharAt(text, i + 1)) == TEXT('X') && HexDigit(CharAt(text, i + 2)) >= 0 &&
        HexDigit(CharAt(text, i + 3)) >= 0) {
      if (!put(static_cast<WCHAR>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])))) return;
      i += 3;
    } else if (!put(text[i])) {
      return;
    }
  }
}

}  // namespace

FieldReader::FieldReader(TextView value) : rest_(CutAt(value, TEXT(";"))), done_(rest_.empty()) {}

bool FieldReader::Next(TextView& field) {
  if (done_) return false;
  const size_t comma = rest_.find(TEXT(','));
  field = rest_.substr(0, comma);
  if (comma == TextView::npos || comma + 1 == rest_.size()) {
    done_ = true;
  } else {
    rest_.remove_prefix(comma + 1);
  }
  return true;
}

DWORD ParseNumber(TextView field) { return AccumulateNumber(field); }

LONG ParseSignedNumber(TextView field) {
  const DWORD magnitude = AccumulateNumber(field);
  const bool negative = field.find(TEXT('-')) != TextView::npos;
  return static_cast<LONG>(negative ? 0u - magnitude : magnitude);
}

DWORD ParseNumberToBlank(TextView text) { return AccumulateNumber(CutAt(text, TEXT(" \t,;"))); }

int ParseNumberList(TextView value, DWORD* out, int max) {
  FieldReader reader(value);
  TextView field;
  int count = 0;
  while (count < max && reader.Next(field)) out[count++] = ParseNumber(field);
  return count;
}

int ParseSignedList(TextView value, LONG* out, int max) {
  FieldReader reader(value);
  TextView field;
  int count = 0;
  while (count < max && reader.Next(field)) out[count++] = ParseSignedNumber(field);
  return count;
}

int ParseStringField(TextView field, WCHAR* out, int capacity) {
  int length = 0;
  DecodeStringField(field, [&](WCHAR c) {
    if (length + 1 >= capacity) return false;
    out[length++] = c;
    return true;
  });
  out[length] = 0;
  return length;
}

int ParseByteField(TextView field, BYTE* out, int capacity) {
  int length = 0;
  DecodeStringField(field, [&](WCHAR c) {
    if (length >= capacity) return false;
    out[length++] = static_cast<BYTE>(c & 0xFF);
    return true;
  });
  return length;
}

YesNo ParseYesNo(TextView value) {
  const TextView text = CutAt(value, TEXT(";"));
  for (size_t i = 0; i < text.size(); ++i) {
    switch (Upper(text[i])) {
      case TEXT('Y'):
        return Upper(CharAt(text, i + 1)) == TEXT('E') && Upper(CharAt(text, i + 2)) == TEXT('S') ? YesNo::Yes
                                                                                                   : YesNo::Neither;
      case TEXT('N'): return Upper(CharAt(text, i + 1)) == TEXT('O') ? YesNo::No : YesNo::Neither;
      default: break;
    }
  }
  return YesNo::Neither;
}

const CapFlagKey kCapFlagKeys[26] = {
    {TEXT("True1200"), CAP_TRUE1200},
    {TEXT("ResidentFont"), CAP_RESIDENTFONT},
    {TEXT("Japan"), CAP_JAPAN},
    {TEXT("A3Printer"), CAP_A3PRINTER},
    {TEXT("NoWatermark"), CAP_NOWATERMARK},
    {TEXT("Duplex"), CAP_DUPLEX},
    {TEXT("DirectRaster"), CAP_DIRECTRASTER},
    {TEXT("HeiseFont"), CAP_HEISEFONT},
    {TEXT("EnvRotate"), CAP_ENVROTATE},
    {TEXT("Collate"), CAP_COLLATE},
    {TEXT("FontSubstitution"), CAP_FONTSUBSTITUTION},
    {TEXT("DuplexOption"), CAP_DUPLEXOPTION},
    {TEXT("Fast600"), CAP_FAST600},
    {TEXT("OnlyFast600"), CAP_ONLYFAST600},
    {TEXT("Monochrome"), CAP_MONOCHROME},
    {TEXT("ReversePortrait"), CAP_REVERSEPORTRAIT},
    {TEXT("MKK"), CAP_MKK},
    {TEXT("GL2"), CAP_GL2},
    {TEXT("MTP_ShortFeed"), CAP_MTP_SHORTFEED},
    {TEXT("Finisher"), CAP_FINISHER},
    {TEXT("WideUserDefinePaper"), CAP_WIDEUSERDEFINEPAPER},
    {TEXT("MPT_Duplex"), CAP_MPT_DUPLEX},
    {TEXT("EnvMode"), CAP_ENVMODE},
    {TEXT("ShortMenu"), CAP_SHORTMENU},
    {TEXT("ValCode"), CAP_VALCODE},
    {TEXT("ColorOnly"), CAP_COLORONLY},
};

FINISHERTYPE ParseFinisherType(TextView value) {
  const TextView text = CutAt(value, TEXT(";"));
  DWORD mask = 0;
  for (size_t i = 0; i < text.size();) {
    bool error = false;
    if (KeywordAt(text, i, kPunchKeyword)) {
      i += kPunchKeyword.size();
      const DWORD bits = ParsePlaces(text, i, kPunchPlaces, std::size(kPunchPlaces), error);
      mask = error ? kPunchError : mask | bits;
      i += std::size(kPunchPlaces);
    } else if (KeywordAt(text, i, kTrayKeyword)) {
      i += kTrayKeyword.size();
      mask |= ParsePlaces(text, i, kFinisherTrayPlaces, std::size(kFinisherTrayPlaces), error);
      if (error) mask |= kFinisherTrayError;
      i += std::size(kFinisherTrayPlaces);
    } else {
      ++i;
    }
  }
  return static_cast<FINISHERTYPE>(mask);
}

INTRAYTYPE ParseIntrayType(TextView value) {
  const TextView text = CutAt(value, TEXT(";"));
  for (size_t i = 0; i < text.size(); ++i) {
    if (!KeywordAt(text, i, kTrayKeyword)) continue;
    DWORD mask = 0;
    for (size_t place = 0; place < kIntrayLength; ++place) {
      const WCHAR c = CharAt(text, i + kTrayKeyword.size() + place);
      DWORD bits = 0;
      // Letters count in upper case only here.
      if ((c >= TEXT('a') && c <= TEXT('z')) || !LookUpChar(kIntrayChars, std::size(kIntrayChars), c, bits)) return 0;
      mask |= bits;
    }
    return static_cast<INTRAYTYPE>(mask);
  }
  return 0;
}

OPTIONMASK ParseOptionMask(TextView value) {
  const TextView text = CutAt(value, TEXT("\",;"));
  OPTIONMASK mask = 0;
  for (size_t i = 0; i < text.size();) {
    if (KeywordAt(text, i, kEjsKeyword)) {
      i += kEjsKeyword.size();
      ApplyEjsGroup(text, i, mask);
      i += kEjsLength;
      continue;
    }
    const OptionGroup* group = nullptr;
    for (const OptionGroup& candidate : kOptionGroups)
      if (KeywordAt(text, i, candidate.keyword)) group = &candidate;
    if (!group) {
      ++i;
      continue;
    }
    i += group->keyword.size();
    bool error = false;
    for (size_t place = 0; place < group->length; ++place) {
      DWORD bits = 0;
      if (LookUpChar(group->chars, group->charCount, CharAt(text, i + place), bits)) {
        mask |= bits;
      } else {
        error = true;
      }
    }
    if (error) mask |= group->errorBits;
    i += group->length;
  }
  return mask;
}

WORD ParseLocation(TextView value) {
  TextView text = CutAt(value, TEXT(";"));
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  for (size_t i = 0; i < std::size(kLocations); ++i)
    if (text == kLocations[i]) return static_cast<WORD>(i);
  return kLocationCom;
}

}  // namespace model_syntax

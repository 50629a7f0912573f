// The value syntax of the model files and the mask parsers: pure functions over text.
//
// | value          | rule                                                                 |
// |----------------|----------------------------------------------------------------------|
// | number         | decimal digits, or hexadecimal after "0x"/"0X"; any other character  |
// |                | of the field is skipped; arithmetic wraps at 32 bits                 |
// | signed number  | the same, negative when a "-" appears anywhere in the field          |
// | list           | fields separated by ","; ";" starts a comment that cuts the value;   |
// |                | the list stops at its maximum length or at the end; an empty field   |
// |                | is a number 0                                                        |
// | string field   | after leading blanks, a double quote opens the text and the next one |
// |                | (or the field's end) closes it; a field that opens without a quote   |
// |                | is its text up to a quote, trailing blanks dropped (the profile      |
// |                | functions drop one pair of quotes around a whole value); "\xHH" (x   |
// |                | in either case) is the character HH; a field still ends at "," or    |
// |                | ";" inside quotes                                                    |
// | Yes/No         | the first Y/y or N/n decides: Y + e/E + s/S is yes, N + o/O is no,   |
// |                | anything else (or no such letter before ";") is neither              |
// | group keywords | PUNCH., TRAY., STK., FIN., EJS: the first letter in either case      |
#pragma once

#include <string_view>

#include "model_types.h"

namespace model_syntax {

using TextView = std::basic_string_view<WCHAR>;

// Walks the fields of a list value.
class FieldReader {
 public:
  explicit FieldReader(TextView value);
  // The next field; false at the end of the list.
  bool Next(TextView& field);

 private:
  TextView rest_;
  bool done_ = false;
};

DWORD ParseNumber(TextView field);
LONG ParseSignedNumber(TextView field);
// The number syntax over text that also ends at a blank (the capability file's
// "Compression").
DWORD ParseNumberToBlank(TextView text);

// Up to `max` numbers of a list value; answers how many were read.
int ParseNumberList(TextView value, DWORD* out, int max);
int ParseSignedList(TextView value, LONG* out, int max);

// A string field into `out` (capacity characters with the NUL, at least 1); answers the
// characters written without the NUL. Longer text is cut.
int ParseStringField(TextView field, WCHAR* out, int capacity);
// The same, as bytes (each character's low byte): command bytes. No NUL is added.
int ParseByteField(TextView field, BYTE* out, int capacity);

enum class YesNo { Neither, Yes, No };
YesNo ParseYesNo(TextView value);

// The Yes/No keys of [PRINTERINFO] and the CAPFLAGS bit each one decides.
struct CapFlagKey {
  LPCWSTR key;
  CAPFLAGS bit;
};
extern const CapFlagKey kCapFlagKeys[26];

// FINISHERTYPE: "PUNCH." + five characters, positions 1-5 set 0x1..0x10 for "2", "2", "3",
// "4", "4" (a malformed group makes the whole mask 3); "TRAY." + five characters, position
// i set 0x100 << (i - 1) for the digit i (a malformed group ORs in 0x1A00); "_" is absent.
FINISHERTYPE ParseFinisherType(TextView value);
inline constexpr LPCWSTR kDefaultFinisherType = TEXT("PUNCH.2____ + TRAY.___45");

// INTRAYTYPE: "TRAY." + eight characters; "1" to "5" set 0x1 to 0x10, "M" 0x20, "E" 0x40,
// "D" 0x8000, "_" is absent; any other character, or no group, gives 0.
INTRAYTYPE ParseIntrayType(TextView value);
inline constexpr LPCWSTR kDefaultIntrayType = TEXT("TRAY.________");

// OPTIONMASK: "TRAY." + 9, "STK." + 2, "FIN." + 2 and "EJS" + 12 + 1 characters in any
// order (table in model_syntax.cpp). The value ends at a double quote, "," or ";"; the
// end of the value in the last place of an EJS group reads as "_".
OPTIONMASK ParseOptionMask(TextView value);
inline constexpr LPCWSTR kDefaultOptionMask = TEXT("TRAY.12345AMD_ + STK.UD + FIN.UD + EJS22344L22344S");
// What an EJS group with an error makes of the whole mask.
inline constexpr OPTIONMASK kOptionMaskEjsError = 0xAF5F0000;

// "Location": "COM", "JPN", "ENU", "ENG", "AOS" (whole value before ";", blanks after it
// dropped, case-sensitive); anything else is kLocationCom.
WORD ParseLocation(TextView value);

}  // namespace model_syntax

// Names of papers whose size the user gives: the row's name holds two "%d" fields that
// receive the width and the length, in millimetres or inches.
#pragma once

#include "model_view.h"
#include "user_papers.h"

// Display units of user sizes.
inline constexpr int kUnitMillimetres = 0;
inline constexpr int kUnitInches = 1;

// The unit strings appended to user sizes, by string id of the string module.
inline constexpr UINT kMillimetresStringId = 2902;
inline constexpr UINT kInchesStringId = 2903;

// The unit string of a display unit (0 millimetres, any other inches) from the string
// module, or "mm" / "in" when no module is given or it lacks the string; cut to the
// buffer. Answers the characters written.
int LoadUnitText(HINSTANCE strings, int unit, LPWSTR out, int capacity);

// A size in 0.1 mm as 0.01 inch: to the nearest thousandth first, then to hundredths with
// a half rounded to even (1820 gives 716, 2100 gives 827, 2970 gives 1169).
LONG TenthMmToHundredthInch(LONG tenthMm);

// Writes value / 10^decimals with exactly `decimals` decimals (0 to 9) and no leading zeros but
// one before the point ("0.5", "210.0"), cut to the buffer; answers the characters
// written.
int FormatFixed(LONG value, int decimals, LPWSTR out, int capacity);

// The name of the paper at a list position (an invalid one means the default), cut to the
// buffer. A custom-size row's name gets the user width and length (0.1 mm) in place of
// its first two "%d" fields, in millimetres with one decimal (unit 0) or inches with two,
// followed by `unitText`; everything else of the name is copied as it is, however many
// "%" it has. Answers the row's paper code; 0, with an empty name, when the list is empty.
SHORT FormatPaperName(const MODELVIEW& view, int position, LONG userWidth, LONG userLength, int unit,
                      LPCWSTR unitText, LPWSTR out, int capacity);

// How the user lists show an entry: "name width x length" with the name cut to 25
// characters. A normal entry in millimetres with one decimal followed by `mmText`, or in
// inches with two followed by `inchText`, by its unit; a long entry in millimetres with one
// decimal and "mm", or by its 0.001-inch sizes with three decimals and "in". Cut to the
// buffer; answers the characters written.
int UserPaperDisplayText(const USERPAPER& entry, LPCWSTR mmText, LPCWSTR inchText, LPWSTR out, int capacity);
int LongPaperDisplayText(const LONGPAPER& entry, LPWSTR out, int capacity);

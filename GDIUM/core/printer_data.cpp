// The printer's data values.
#include "core/printer_data.h"

#include "winspool.h"

namespace {

// One DWORD value with its accepted range and default.
struct DWORDVALUE {
  LPCWSTR name;
  DWORD fallback;
  DWORD low;
  DWORD high;
  // Member pointer into PRINTERDATA, so one loop in ReadPrinterData fills every listed value
  // through the same range check.
  DWORD PRINTERDATA::*field;
};

// Ranges are inclusive. For example, a stored Division of 0x8000 is below 0x10000, so ReadDword
// returns the default 0x80000.
constexpr DWORDVALUE kDwordValues[] = {
    {TEXT("Banding"), 0, 0, 31, &PRINTERDATA::banding},
    {TEXT("Division"), 0x80000, 0x10000, 0x100000, &PRINTERDATA::division},
    {TEXT("CharRotate"), 0, 0, 0xFFFFFFFF, &PRINTERDATA::charRotate},
};

DWORD ReadDword(HANDLE printer, const DWORDVALUE& value) {
  DWORD type = 0, data = 0, needed = 0;
  const DWORD error = GetPrinterDataW(printer, const_cast<LPWSTR>(value.name), &type, reinterpret_cast<LPBYTE>(&data),
                                      sizeof data, &needed);
  // A value that is missing, stored as another type, or not exactly four bytes is treated the same
  // way and takes the default.
  if (error != ERROR_SUCCESS || type != REG_DWORD || needed != sizeof data) return value.fallback;
  return data >= value.low && data <= value.high ? data : value.fallback;
}

// "DefaultFont" is a LOGFONTW as raw bytes: only a value of exactly that size is taken.
BOOL ReadDefaultFont(HANDLE printer, LOGFONTW& font) {
  LPWSTR name = const_cast<LPWSTR>(TEXT("DefaultFont"));
  DWORD type = 0, needed = 0;
  // This is a size query with no buffer. Only `needed` is used, and the call's return code is
  // ignored.
  GetPrinterDataW(printer, name, &type, nullptr, 0, &needed);
  if (needed != sizeof font) return FALSE;
  if (GetPrinterDataW(printer, name, &type, reinterpret_cast<LPBYTE>(&font), sizeof font, &needed) != ERROR_SUCCESS ||
      needed != sizeof font)
    return FALSE;
  // The last character is forced to zero, so the face name is terminated even when the stored
  // bytes fill the whole array.
  font.lfFaceName[LF_FACESIZE - 1] = 0;
  return TRUE;
}

}  // namespace

PRINTERDATA ReadPrinterData(HANDLE printer) {
  PRINTERDATA data{};
  for (const DWORDVALUE& value : kDwordValues) data.*value.field = ReadDword(printer, value);
  data.hasDefaultFont = ReadDefaultFont(printer, data.defaultFont);
  // Whenever hasDefaultFont is FALSE, the font is all zeros, whatever a failed read left in it.
  if (!data.hasDefaultFont) data.defaultFont = LOGFONTW{};
  return data;
}

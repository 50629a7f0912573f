#include "jobcontrol/region_file.h"

namespace {

constexpr int kFieldsPerLine = 7;
constexpr BYTE kSeparator = ',';
constexpr BYTE kCarriageReturn = '\r';
constexpr BYTE kLineFeed = '\n';

enum RegionUnit : WORD { kTenthMillimetre = 1, kHundredthInch = 2 };

bool IsDigit(BYTE c) { return c >= '0' && c <= '9'; }

// One unsigned decimal number of at least one digit at `at`, kept to 16 bits; FALSE
// when there is no digit there.
bool ReadNumber(std::span<const BYTE> list, size_t& at, WORD& value) {
  if (at >= list.size() || !IsDigit(list[at])) return false;
  WORD number = 0;
  while (at < list.size() && IsDigit(list[at])) {
    number = static_cast<WORD>(number * 10 + (list[at] - '0'));
    ++at;
  }
  value = number;
  return true;
}

void SkipIf(std::span<const BYTE> list, size_t& at, BYTE c) {
  if (at < list.size() && list[at] == c) ++at;
}

}  // namespace

LONG RegionUnitsTo600(WORD value, WORD unit) {
  const LONG v = value;
  switch (unit) {
    case kTenthMillimetre:
      return (v * 6000 + 1270) / 2540;
    case kHundredthInch:
      return (v * 6000 + 500) / 1000;
    default:
      return v;
  }
}

BOOL RegionReader::Next(VALREGION& region) {
  // A line holds at least 13 bytes, so this bound never cuts a list short; it keeps the
  // reader's work tied to the size of its input whatever the bytes are.
  if (at_ >= list_.size() || list_[at_] == 0 || lines_ >= list_.size()) return FALSE;
  size_t at = at_;
  WORD fields[kFieldsPerLine];
  for (int i = 0; i < kFieldsPerLine; ++i) {
    if (i > 0) {
      if (at >= list_.size() || list_[at] != kSeparator) return FALSE;
      ++at;
    }
    if (!ReadNumber(list_, at, fields[i])) return FALSE;
  }
  // The seventh number ends the line: anything but a line end or the list's end after it
  // is a malformed line.
  if (at < list_.size() && list_[at] != kCarriageReturn && list_[at] != kLineFeed && list_[at] != 0) return FALSE;
  SkipIf(list_, at, kCarriageReturn);
  SkipIf(list_, at, kLineFeed);
  at_ = at;
  ++lines_;
  const WORD unit = fields[2];
  region = VALREGION{fields[0],
                     fields[1],
                     RegionUnitsTo600(fields[3], unit),
                     RegionUnitsTo600(fields[4], unit),
                     RegionUnitsTo600(fields[5], unit),
                     RegionUnitsTo600(fields[6], unit)};
  return TRUE;
}

DWORD CountRegions(std::span<const BYTE> list) {
  RegionReader reader(list);
  VALREGION region;
  DWORD count = 0;
  while (reader.Next(region)) ++count;
  return count;
}

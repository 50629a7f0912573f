// The model files' value syntax and mask parsers, and the checks that cache images pass,
// over any input. The input is read twice as text: byte by byte (each byte one character)
// and as UTF-16LE; each parser's answer must keep to its bounds. The raw bytes are also
// checked as the start of a model entry and of a common cache image.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gray_slot.h"
#include "model_syntax.h"
#include "model_validate.h"
#include "preset_merge.h"

namespace {

using model_syntax::TextView;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_model_syntax: %s\n", what);
  std::abort();
}

constexpr WCHAR kGuard = 0xCCCC;

void ParseText(const std::u16string& text) {
  const TextView value(text);
  DWORD numbers[9];
  numbers[8] = 0xCCCCCCCC;
  Check(model_syntax::ParseNumberList(value, numbers, 8) <= 8 && numbers[8] == 0xCCCCCCCC, "number list bound");
  LONG signedNumbers[5];
  signedNumbers[4] = 0x5A5A5A5A;
  Check(model_syntax::ParseSignedList(value, signedNumbers, 4) <= 4 && signedNumbers[4] == 0x5A5A5A5A,
        "signed list bound");
  model_syntax::ParseNumberToBlank(value);

  model_syntax::FieldReader reader(value);
  TextView field;
  for (int fields = 0; fields < 16 && reader.Next(field); ++fields) {
    Check(field.find(u',') == TextView::npos && field.find(u';') == TextView::npos, "field holds a separator");
    WCHAR out[10];
    std::fill(std::begin(out), std::end(out), kGuard);
    const int length = model_syntax::ParseStringField(field, out, 8);
    Check(length >= 0 && length < 8 && out[length] == 0 && out[8] == kGuard, "string field bound");
    BYTE bytes[9];
    bytes[8] = 0xA5;
    Check(model_syntax::ParseByteField(field, bytes, 8) <= 8 && bytes[8] == 0xA5, "byte field bound");
    model_syntax::ParseNumber(field);
    model_syntax::ParseSignedNumber(field);
  }

  model_syntax::ParseYesNo(value);
  Check((model_syntax::ParseFinisherType(value) & ~0x1F1F) == 0, "finisher type bits");
  Check((model_syntax::ParseIntrayType(value) & ~0x807F) == 0, "in-tray type bits");
  model_syntax::ParseOptionMask(value);
  Check(model_syntax::ParseLocation(value) <= kLocationAos, "location");
  Check(WalkIdentifiers(text.c_str(), 3).size() <= 3, "identifier bound");
}

// A structure's image from the input, the rest zero.
template <typename Image>
void FromBytes(const uint8_t* data, size_t size, Image& image) {
  std::memset(&image, 0, sizeof image);
  std::memcpy(&image, data, std::min(size, sizeof image));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string bytewise(data, data + size);
  ParseText(bytewise);
  std::u16string utf16(size / 2, u'\0');
  std::memcpy(utf16.data(), data, utf16.size() * sizeof(char16_t));
  ParseText(utf16.c_str());  // up to the first NUL, as the profile functions give values

  static MODELINFO info;
  FromBytes(data, size, info);
  const bool valid = IsValidModelInfo(info, kPaperTableRows);
  SanitizeModelInfo(info, kPaperTableRows);
  Check(!valid || IsValidModelInfo(info, kPaperTableRows), "sanitizing a valid model made it invalid");
  static COMMONCACHE common;
  FromBytes(data, size, common);
  IsValidCommonImage(common);

  if (size >= 3) {
    const GRAYTABLE tables[kGrayTableCount] = {};
    const GRAYTABLE* table = FindGrayTable(info, tables, data[0] * 8, static_cast<WORD>(data[1] << 8 | data[2]));
    Check(!table || (table >= tables && table < tables + kGrayTableCount), "grey table outside the tables");
  }
  return 0;
}

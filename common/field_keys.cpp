// Reading the field-key tables (rules in field_keys.h).
#include "field_keys.h"

#include <cstring>

#include "data_files.h"
#include "model_syntax.h"

namespace {

// Capacity of one profile value read and of one parsed text field.
constexpr DWORD kValueChars = 1024;

void SetFieldValue(const FIELDKEY& key, BYTE* record, DWORD value) {
  BYTE* field = record + key.offset;
  switch (key.size) {
    // 1- and 2-byte fields keep only the low bits of value; every other size is written as 4
    // bytes.
    case 1: *field = static_cast<BYTE>(value); break;
    case 2: {
      const WORD word = static_cast<WORD>(value);
      std::memcpy(field, &word, sizeof word);
      break;
    }
    default: std::memcpy(field, &value, sizeof value); break;
  }
}

// A value's first field: the value syntax ends it at "," or ";".
model_syntax::TextView FirstField(LPCWSTR value) {
  model_syntax::FieldReader reader(value);
  model_syntax::TextView field;
  return reader.Next(field) ? field : model_syntax::TextView();
}

void SetFieldText(const FIELDKEY& key, BYTE* record, LPCWSTR value) {
  WCHAR text[kValueChars];
  // The capacity in WCHARs comes from the field's byte size: a 32-byte field gives 16.
  const int chars = key.size / static_cast<int>(sizeof(WCHAR));
  const int length = model_syntax::ParseStringField(FirstField(value), text, chars);
  // The field is zeroed first so that no characters from an earlier, longer value remain after the
  // new terminator.
  std::memset(record + key.offset, 0, key.size);
  std::memcpy(record + key.offset, text, (static_cast<size_t>(length) + 1) * sizeof(WCHAR));
}

}  // namespace

LONG GetFieldValue(const FIELDKEY& key, const BYTE* record) {
  const BYTE* field = record + key.offset;
  switch (key.size) {
    // Example: a byte 0xFF reads as -1 in a signed field and 255 in an unsigned one. 4-byte fields
    // are returned as stored.
    case 1: return key.isSigned ? static_cast<signed char>(*field) : *field;
    case 2: {
      WORD word;
      std::memcpy(&word, field, sizeof word);
      return key.isSigned ? static_cast<SHORT>(word) : word;
    }
    default: {
      LONG value;
      std::memcpy(&value, field, sizeof value);
      return value;
    }
  }
}

void ApplyBuiltinDefaults(std::span<const FIELDKEY> keys, BYTE* record) {
  for (const FIELDKEY& key : keys) {
    if (key.read == KeyRead::Text) {
      // A Text row without built-in text gets the empty string, so every text field starts
      // NUL-terminated.
      SetFieldText(key, record, key.builtinText ? key.builtinText : TEXT(""));
    } else {
      SetFieldValue(key, record, static_cast<DWORD>(key.builtin));
    }
  }
}

void ReadFieldKeys(std::span<const FIELDKEY> keys, LPCWSTR file, bool isCustomFile, BYTE* record) {
  // An empty path leaves the record as it is, so an absent CustomFile keeps the DefaultFile
  // results.
  if (!file[0]) return;
  WCHAR value[kValueChars];
  for (const FIELDKEY& key : keys) {
    // The field's current value is the default, so a file without the key keeps the previous
    // result. An InvertFromCustom row read from the CustomFile takes the presence check below
    // instead.
    if (key.read == KeyRead::Integer && !(isCustomFile && key.rule == KeyRule::InvertFromCustom)) {
      const UINT number = GetPrivateProfileIntW(key.section, key.key, GetFieldValue(key, record), file);
      SetFieldValue(key, record, number);
      continue;
    }
    // A value read as zero characters leaves the field unchanged.
    if (ReadProfileValue(key.section, key.key, file, value, kValueChars) == 0) continue;
    switch (key.read) {
      case KeyRead::Integer:  // inverted from CustomFile
        // Example: a CustomFile value of 1 stores 0, and a value of 0 or 5 stores 1.
        SetFieldValue(key, record, GetPrivateProfileIntW(key.section, key.key, 0, file) == 1 ? 0 : 1);
        break;
      case KeyRead::NumberText: SetFieldValue(key, record, model_syntax::ParseNumber(FirstField(value))); break;
      case KeyRead::Text: SetFieldText(key, record, value); break;
    }
  }
}

// Runs after both files are read. Example: 0x00010002 has low word 2 and becomes 0, while
// 0x00030000 is kept.
void FinishFieldKeys(std::span<const FIELDKEY> keys, BYTE* record) {
  for (const FIELDKEY& key : keys)
    if (key.rule == KeyRule::ZeroWhenLowWord && LOWORD(GetFieldValue(key, record)) != 0) SetFieldValue(key, record, 0);
}

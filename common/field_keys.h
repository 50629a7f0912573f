// Keys of the model files that each fill one field of a record: the UD keys into
// UDSETTINGS and the integer keys of [PRINTERINFO] into MODELINFO. One table row per key
// says where the key is, how it is read, which field it fills and its built-in default;
// the same rows give the built-in record.
//
// | read       | from DefaultFile, then CustomFile                                          |
// |------------|----------------------------------------------------------------------------|
// | Integer    | the platform's profile integer, the previous result as default; cut to the |
// |            | field's width                                                              |
// | NumberText | the value's first field, read with the number syntax (so "0x" works); a   |
// |            | file without the key keeps the previous result                             |
// | Text       | the value's first field as a string field (quotes and "\xHH"); a file     |
// |            | without the key keeps the previous result                                  |
//
// Rules: InvertFromCustom stores 0 for a CustomFile value 1 and 1 for any other value the
// CustomFile gives (a CustomFile without the key keeps the DefaultFile result);
// ZeroWhenLowWord sets the field to 0 whenever its low 16 bits are non-zero.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

#include "windows.h"

enum class KeyRead : BYTE { Integer, NumberText, Text };
enum class KeyRule : BYTE { None, InvertFromCustom, ZeroWhenLowWord };

struct FIELDKEY {
  LPCWSTR section;
  LPCWSTR key;
  KeyRead read;
  KeyRule rule;
  bool isSigned;
  WORD offset;  // of the field in its record
  WORD size;    // bytes of the field
  LONG builtin;
  LPCWSTR builtinText;  // Text keys
};

// A table row for the field `field` of `Record`; the width and signedness come from the
// field's type.
#define ZK_FIELD_KEY(Record, section, key, read, rule, field, builtin, builtinText)                            \
  FIELDKEY {                                                                                                  \
    TEXT(section), TEXT(key), read, rule, std::is_signed_v<std::remove_all_extents_t<decltype(Record::field)>>, \
        static_cast<WORD>(offsetof(Record, field)), static_cast<WORD>(sizeof(Record::field)), builtin,        \
        builtinText                                                                                           \
  }

// Writes every row's built-in default into `record`.
void ApplyBuiltinDefaults(std::span<const FIELDKEY> keys, BYTE* record);
// Reads every row's key from one model file (nothing for an empty path); `isCustomFile`
// selects the CustomFile rules.
void ReadFieldKeys(std::span<const FIELDKEY> keys, LPCWSTR file, bool isCustomFile, BYTE* record);
// The rules that apply once both files are read.
void FinishFieldKeys(std::span<const FIELDKEY> keys, BYTE* record);

// The integer value of a row's field, sign-extended for signed fields.
LONG GetFieldValue(const FIELDKEY& key, const BYTE* record);

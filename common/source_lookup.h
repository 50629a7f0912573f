// Sources, paper types and media types of a model: its lists hold slots of the built-in
// source table, rows of the paper type table and rows of its media table; the settings
// record stores codes (sources, paper types) and media indexes.
#pragma once

#include <array>

#include "model_types.h"

inline constexpr int kSourceNameChars = 30;

// One slot of the source table or row of the paper type table. The names stay empty
// until a string module is loaded.
struct SOURCEDEF {
  WORD code;
  WORD nameId;
  WCHAR name[kSourceNameChars];
};
inline constexpr int kSourceTableSlots = 32;
inline constexpr int kPaperTypeTableRows = 15;
extern const std::array<SOURCEDEF, kSourceTableSlots> kSourceTable;  // slots 8 and up are empty
extern const std::array<SOURCEDEF, kPaperTypeTableRows> kPaperTypeTable;

// Source positions from here on address the paper type list (position - 256).
inline constexpr int kPaperTypePositionBase = 256;

// The first list position whose slot or row has the code; -1 when none has.
int FindSourceRow(const MODELINFO& info, WORD sourceCode);
int FindPaperTypeRow(const MODELINFO& info, WORD paperTypeCode);
// Whether the code is one of the model's sources or paper types.
bool IsModelSource(const MODELINFO& info, LONG code);
// The source at a position (positions 256 and up: the paper type list). An invalid
// position means the model's default source: its default slot, or the default paper type
// when the source list has no default.
WORD SourceCodeAt(const MODELINFO& info, int position);
LPCWSTR SourceNameAt(const MODELINFO& info, int position);
// The paper type at a position of the paper type list; an invalid position means the
// list's default.
WORD PaperTypeCodeAt(const MODELINFO& info, int position);

// The first position of the media list whose row has the media index; -1 when none has.
int FindMediaRow(const MODELINFO& info, WORD mediaIndex);
// The row at a position of the media list; an invalid position means the list's default.
WORD MediaIndexAt(const MODELINFO& info, int position);
OPTIONMASK MediaMaskAt(const MODELINFO& info, int position);
WORD MediaNameIdAt(const MODELINFO& info, int position);

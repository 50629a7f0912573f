// The tables compiled into both libraries that the model lists index: paper names,
// sources, paper types, media and resolution qualities. Model files hold only row
// numbers or indexes into these; the lookups over them belong to the settings code.
#pragma once

#include "windows.h"

// {paper code, name string id}; the display string id is the name id + 8700. A code that
// is not listed takes the first row's ids.
struct PAPERNAMEROW {
  SHORT code;
  SHORT nameId;
};
inline constexpr SHORT kPaperDisplayIdOffset = 8700;
extern const PAPERNAMEROW kPaperNames[54];
// The row of a paper code (the first row when the code is not listed).
const PAPERNAMEROW& FindPaperNameRow(SHORT code);

// {code, name string id}: the source slots in use and the paper types.
struct SOURCEROW {
  WORD code;
  WORD nameId;
};
inline constexpr int kSourceSlots = 32;  // slots of the source table; those after the rows below are empty
extern const SOURCEROW kSources[8];
extern const SOURCEROW kPaperTypes[15];

// {media index, name string id}; a model's "MediaType" list holds row numbers of it.
struct MEDIATABLEROW {
  WORD mediaIndex;
  WORD nameId;
};
extern const MEDIATABLEROW kMediaTable[27];

// Resolution qualities: a model's "QualityType" maps each quality step to a row.
struct QUALITYROW {
  WORD dpi;
  WORD modeCode;
};
extern const QUALITYROW kQualityTable[8];

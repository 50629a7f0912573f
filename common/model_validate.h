// Every index the model data hold points into a table of fixed size; these checks keep
// it there. A parsed model is made valid (SanitizeModelInfo); a cache image is taken
// only when it is valid as it stands (IsValid*), since it may come from anywhere.
//
// | what                              | valid                                         |
// |-----------------------------------|-----------------------------------------------|
// | paper list rows (three lists)     | < the paper table's rows in use               |
// | source list items                 | < the built-in source rows (8)                |
// | paper type list items             | < the built-in paper type rows (15)           |
// | media type list items             | < the media table rows (27)                   |
// | list counts                       | <= the list's capacity; items past it are 0   |
// | list defaults                     | < count (0 for an empty list); sources -1 too |
// | "QualityType" numbers             | < the quality table rows (8), or -1           |
// | dither counts                     | <= 32                                         |
// | Location                          | <= 4                                          |
// | media table, substitution slots   | 27 built-in rows in order; 32 slots           |
// | texts (names, fonts, password)    | end with a NUL inside their field             |
// | FINISHERTYPE                      | no installed-finisher bit (a caller's state)  |
// | paper rows: command-byte counts   | 0 to 8                                        |
// | paper rows: names                 | end with a NUL inside their field             |
// | grey-level tables                 | width x height <= 256                         |
#pragma once

#include "model_types.h"

bool IsValidGrayTable(const GRAYTABLE& table);
bool IsValidPaperRow(const PAPERDEF& row);
// The paper table and grey-level tables of a common cache image.
bool IsValidCommonImage(const COMMONCACHE& image);
bool IsValidModelInfo(const MODELINFO& info, int paperRows);

// Drops list items out of range (a list's default keeps pointing at the same item, or
// becomes 0 when that item went), makes defaults and "QualityType" numbers valid.
void SanitizeModelInfo(MODELINFO& info, int paperRows);

// The rows in use of a paper table read from a cache: up to the last row with a code.
int CountPaperRows(const PAPERDEF (&papers)[kPaperTableRows]);

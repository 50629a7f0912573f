// The common data's sources: the paper table ([AllPaper] of InitDataFile2) and the grey-
// level tables (resources of InitDataFile1).
#pragma once

#include "model_types.h"

// Reads [AllPaper] into a zeroed table; answers the rows read. Row r (from 1) has the
// keys "AllPaper<r>" (code, quoted name, kind, extra, width, length), "AllPaper_port<r>"
// and "AllPaper_land<r>" (printable width and length, left and top margin, a byte count
// and the quoted command bytes) and "AllPaper_mmSize<r>" (exact metric width, length);
// reading stops at the first row without "AllPaper<r>". A byte count is cut to the bytes
// the quoted string holds, and to kMaxCommandBytes.
int ReadPaperTable(LPCWSTR initData2, PAPERDEF (&papers)[kPaperTableRows]);

// Loads GRAYTABLE 1 to 3 from the module InitDataFile1, opened as data only. A table
// whose resource is missing, of another size or invalid keeps its current content.
void LoadGrayTables(LPCWSTR initData1, GRAYTABLE (&tables)[kGrayTableCount]);

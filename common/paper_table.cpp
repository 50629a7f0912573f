// Reading the paper table and the grey-level tables.
#include "paper_table.h"

#include <algorithm>
#include <cstring>

#include "builtin_tables.h"
#include "data_files.h"
#include "model_syntax.h"
#include "model_validate.h"

namespace {

using model_syntax::FieldReader;
using model_syntax::TextView;

constexpr LPCWSTR kPaperSection = TEXT("AllPaper");
// This is the buffer size of one profile value, and it is also the limit passed to
// ReadProfileValue.
constexpr DWORD kValueChars = 1024;
// The key buffer must hold the longest prefix, "AllPaper_mmSize", followed by the row number.
constexpr int kKeyChars = 32;

// The next field of a list, or an empty one past its end.
TextView NextField(FieldReader& reader) {
  // Past the last field an empty view is returned, so a short line leaves its later fields to
  // whatever the parsers make of empty text.
  TextView field;
  return reader.Next(field) ? field : TextView();
}

// Reads "<prefix><row>" into `value`; answers its length.
DWORD ReadRowKey(LPCWSTR initData2, LPCWSTR prefix, int row, LPWSTR value) {
  WCHAR key[kKeyChars];
  // For example, the prefix "AllPaper_port" with row 3 gives the key "AllPaper_port3".
  wsprintfW(key, TEXT("%s%d"), prefix, row);
  return ReadProfileValue(kPaperSection, key, initData2, value, kValueChars);
}

void ParseOrient(TextView value, PAPERORIENT& orient) {
  FieldReader reader(value);
  orient.printableWidth = static_cast<SHORT>(model_syntax::ParseSignedNumber(NextField(reader)));
  orient.printableLength = static_cast<SHORT>(model_syntax::ParseSignedNumber(NextField(reader)));
  orient.leftMargin = static_cast<SHORT>(model_syntax::ParseSignedNumber(NextField(reader)));
  orient.topMargin = static_cast<SHORT>(model_syntax::ParseSignedNumber(NextField(reader)));
  const DWORD count = model_syntax::ParseNumber(NextField(reader));
  const int bytes = model_syntax::ParseByteField(NextField(reader), orient.commands, kMaxCommandBytes);
  // The stated count is cut to the bytes actually parsed: a count of 10 with 4 bytes in the string
  // gives 4.
  orient.commandCount = static_cast<SHORT>(std::min<DWORD>(count, static_cast<DWORD>(bytes)));
}

void ParseRow(LPCWSTR initData2, int row, TextView value, PAPERDEF& paper) {
  FieldReader reader(value);
  paper.code = static_cast<SHORT>(model_syntax::ParseNumber(NextField(reader)));
  model_syntax::ParseStringField(NextField(reader), paper.name, kPaperNameChars);
  paper.kind = static_cast<WORD>(model_syntax::ParseNumber(NextField(reader)));
  paper.extra = model_syntax::ParseNumber(NextField(reader));
  paper.width = static_cast<SHORT>(model_syntax::ParseNumber(NextField(reader)));
  paper.length = static_cast<SHORT>(model_syntax::ParseNumber(NextField(reader)));
  // The name id comes from the built-in names table by paper code, not from the file. The display
  // id is that name id plus a fixed offset.
  const PAPERNAMEROW& names = FindPaperNameRow(paper.code);
  paper.nameId = names.nameId;
  paper.displayId = static_cast<SHORT>(names.nameId + kPaperDisplayIdOffset);

  WCHAR text[kValueChars];
  // A missing orientation key leaves that block as ReadPaperTable's memset left it, all zero.
  if (ReadRowKey(initData2, TEXT("AllPaper_port"), row, text) > 0) ParseOrient(text, paper.portrait);
  if (ReadRowKey(initData2, TEXT("AllPaper_land"), row, text) > 0) ParseOrient(text, paper.landscape);
  if (ReadRowKey(initData2, TEXT("AllPaper_mmSize"), row, text) > 0) {
    FieldReader sizes(text);
    paper.mmWidth = static_cast<SHORT>(model_syntax::ParseNumber(NextField(sizes)));
    paper.mmLength = static_cast<SHORT>(model_syntax::ParseNumber(NextField(sizes)));
  }
}

}  // namespace

int ReadPaperTable(LPCWSTR initData2, PAPERDEF (&papers)[kPaperTableRows]) {
  // Zeroing first leaves the rows past those read, and any field a row lacks, at zero.
  std::memset(papers, 0, sizeof papers);
  WCHAR value[kValueChars];
  int rows = 0;
  // Keys count rows from 1 while the array counts from 0. Reading stops at the first absent row
  // key or when the table is full.
  while (rows < kPaperTableRows && ReadRowKey(initData2, kPaperSection, rows + 1, value) > 0) {
    ParseRow(initData2, rows + 1, value, papers[rows]);
    ++rows;
  }
  return rows;
}

void LoadGrayTables(LPCWSTR initData1, GRAYTABLE (&tables)[kGrayTableCount]) {
  // An empty module path loads nothing, and the tables keep their current content.
  if (!initData1[0]) return;
  // The module is opened as a data file, so none of its code runs and only its resources are read.
  const HMODULE module = LoadLibraryExW(initData1, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return;
  for (int id = 1; id <= kGrayTableCount; ++id) {
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kGrayTableResourceType));
    if (!resource || SizeofResource(module, resource) != sizeof(GRAYTABLE)) continue;
    const void* data = LockResource(LoadResource(module, resource));
    if (!data) continue;
    GRAYTABLE table;
    // The table is copied into a local first, so it reaches the caller's array only after
    // IsValidGrayTable accepts it.
    std::memcpy(&table, data, sizeof table);
    if (IsValidGrayTable(table)) tables[id - 1] = table;
  }
  // The module is freed only after the loop, because the locked data points into it. Each table
  // has already been copied out by then.
  FreeLibrary(module);
}

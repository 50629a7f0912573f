// The names of the built-in tables in the user's language: paper table rows, source
// slots and paper types, from the numbered strings of a string module.
//
// Where the names live: not in the tables. The paper table rows (common data), the
// source table and the paper type table stay constant; the localized names are kept in
// one block of their own that LocalizeTableNames fills once per process, from the first
// string module it is given, and publishes whole. Later calls change nothing, so the
// names stay as filled for the life of the process, and a reader on any thread needs no
// lock: before the fill it sees the tables' own names, after it the localized ones, never
// a half-filled block. A reload of the common data keeps the names, since they are found
// by name string id rather than stored in the rows.
#pragma once

#include <iterator>

#include "builtin_tables.h"
#include "model_types.h"
#include "source_lookup.h"

// Longest localized names kept, without the terminator.
inline constexpr int kLocalizedPaperNameChars = kPaperNameChars - 1;  // 63
inline constexpr int kLocalizedSourceNameChars = 23;

// The names one string module gives the tables: by row of the paper names table
// (kPaperNames), by slot of the source table and by row of the paper type table. A name
// the module lacks is empty.
struct TABLENAMES {
  WCHAR papers[std::size(kPaperNames)][kLocalizedPaperNameChars + 1];
  WCHAR sources[kSourceTableSlots][kLocalizedSourceNameChars + 1];
  WCHAR paperTypes[kPaperTypeTableRows][kLocalizedSourceNameChars + 1];
};

// Reads the names of every table row from the module's strings (LoadStringW), each cut to
// its longest length; slots without a name string id stay empty.
void LoadTableNames(HINSTANCE strings, TABLENAMES& names);

// Fills the process's names from the string module, once: the first call with a module
// fills them, every later call does nothing. Without a module nothing happens.
void LocalizeTableNames(HINSTANCE strings);

// The name to show for a paper table row: the localized name of its name string id when
// one was filled and is not empty, else the row's own name from the paper table.
LPCWSTR PaperRowName(const PAPERDEF& row);
// The same for a slot of the source table or a row of the paper type table, whose own
// name is empty.
LPCWSTR SourceDefName(const SOURCEDEF& slot);

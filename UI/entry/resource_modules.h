// The language resource modules: the string module and the dialog module that hold the
// user interface's texts, templates and pictures, one pair per language in the driver
// directory, and the help file.
//
// Names come from the model index (keys below, the model's section first, then
// "General"), the registry may replace a name, and a "%s" in a name stands for a language
// abbreviation (ENU, JPN, ...) or "LOC". Every name from outside must be a bare file
// name; the "%s" is replaced as text, never through a formatter.
//
// Loaded modules are kept in a table of 8 slots, each with its candidate languages and,
// for a module holding one language per id range, each language's id offset. A module
// loaded by several sheets shares one slot and handle, counted per load: a module leaves
// the table, and memory, with the release of its last load. The table is guarded by a
// lock; a handle stays valid for as long as its loader has not released it.
#pragma once

#include "windows.h"

inline constexpr LPCWSTR kStringModuleKey = TEXT("StringResDLL");
inline constexpr LPCWSTR kDialogModuleKey = TEXT("DialogResDLL");
inline constexpr LPCWSTR kHelpFileKey = TEXT("Help File");
inline constexpr LPCWSTR kDefaultStringModule = TEXT("ZKTMS%s.DLL");
inline constexpr LPCWSTR kDefaultDialogModule = TEXT("ZKTMR%s.DLL");

// Registry key (local machine, read only) with "LanguageID", "DefaultLanguageID", module
// name overrides, and per-module subkeys of language offsets.
inline constexpr LPCWSTR kLanguageRegistryKey = TEXT("SOFTWARE\\Valmiro\\TRESKA\\0.0");

inline constexpr int kModuleSlots = 8;

// Loads the module `name` (a bare file name, "%s" for the language) from `directory`
// (ending in a backslash) and enters it in the table. Null when no candidate loads, the
// name is not a bare file name, or all slots are taken (ERROR_NOT_ENOUGH_MEMORY).
HMODULE LoadResourceModule(LPCWSTR directory, LPCWSTR name);
// Releases one load of a module LoadResourceModule answered; FALSE for any other handle.
BOOL FreeResourceModule(HMODULE module);

// String `id` of a module in the user's language when the module has it, else as plain
// string loading finds it; the characters copied (0 when missing).
int LoadModuleString(HMODULE module, UINT id, LPWSTR buffer, int size);
// Dialog template `id` of a module, adjusted for the module's languages; null when none.
LPCDLGTEMPLATEW FindModuleDialog(HMODULE module, UINT id);
// The id under which FindModuleDialog finds template `id`, 0 when it finds none.
UINT ModuleDialogId(HMODULE module, UINT id);

// The modules of one property sheet.
struct RESOURCEMODULES {
  HMODULE strings;
  HMODULE dialogs;  // the string module when no dialog module loads
  WCHAR helpFile[MAX_PATH];  // empty when there is none
};

// Chooses and loads the modules of the model `driverName` of `printer`; false when
// neither module loads (the sheet then goes on without them).
bool ChooseResourceModules(HANDLE printer, LPCWSTR driverName, RESOURCEMODULES& modules);
// Releases what ChooseResourceModules loaded and clears the record.
void ReleaseResourceModules(RESOURCEMODULES& modules);

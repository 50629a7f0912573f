// The files of one model as the family's index names them, their version stamps, and
// the precedence of the model's two files.
#pragma once

#include "data_files.h"
#include "model_types.h"

struct MODELFILES {
  DriverFamilyIndex family;
  // Full paths, empty when the index does not name the file.
  WCHAR initData1[kDataValueChars];
  WCHAR initData2[kDataValueChars];
  WCHAR initData3[kDataValueChars];
  WCHAR defaultFile[kDataValueChars];
  WCHAR customFile[kDataValueChars];
  // The names as the index gives them; the caches are named after these.
  WCHAR initData1Name[kDataValueChars];
  WCHAR defaultFileName[kDataValueChars];
  WORD stamps[kStampCount];
};

// Finds the model's files in the family's index and reads their stamps.
void LocateModelFiles(DriverFamilyIndex family, LPCWSTR driverName, MODELFILES& files);

// A string or list value of the model: CustomFile first, then DefaultFile. Answers its
// length, 0 (and an empty `out`) when neither file has it.
DWORD ReadModelString(const MODELFILES& files, LPCWSTR section, LPCWSTR key, LPWSTR out, DWORD capacity);

// The files of one model.
#include "model_files.h"

namespace {

constexpr LPCWSTR kCommonSection = TEXT("Common");

}  // namespace

void LocateModelFiles(DriverFamilyIndex family, LPCWSTR driverName, MODELFILES& files) {
  // Receives the index names of the files whose caches are not named after them; only
  // InitDataFile1 and DefaultFile keep their names.
  WCHAR unusedName[kDataValueChars];
  files.family = family;
  // Family-wide files come from the index's [Common] section, and the model's own files from the
  // section named by the driver name.
  GetDataFilePath(family, kCommonSection, TEXT("InitDataFile1"), files.initData1, files.initData1Name);
  GetDataFilePath(family, kCommonSection, TEXT("InitDataFile2"), files.initData2, unusedName);
  GetDataFilePath(family, kCommonSection, TEXT("InitDataFile3"), files.initData3, unusedName);
  GetDataFilePath(family, driverName, TEXT("DefaultFile"), files.defaultFile, files.defaultFileName);
  GetDataFilePath(family, driverName, TEXT("CustomFile"), files.customFile, unusedName);
  // InitDataFile1 gets no stamp, so the store's stamp comparisons do not notice a change in that
  // file alone.
  files.stamps[kStampInitData2] = ReadVersionStamp(files.initData2);
  files.stamps[kStampInitData3] = ReadVersionStamp(files.initData3);
  files.stamps[kStampDefaultFile] = ReadVersionStamp(files.defaultFile);
  files.stamps[kStampCustomFile] = ReadVersionStamp(files.customFile);
}

DWORD ReadModelString(const MODELFILES& files, LPCWSTR section, LPCWSTR key, LPWSTR out, DWORD capacity) {
  const DWORD length = ReadProfileValue(section, key, files.customFile, out, capacity);
  // A value that is empty in CustomFile reads as length 0, so it falls through to DefaultFile
  // instead of blanking it.
  return length > 0 ? length : ReadProfileValue(section, key, files.defaultFile, out, capacity);
}

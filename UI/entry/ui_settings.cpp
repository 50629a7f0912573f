// Settings records of the user-interface library.
#include "ui_settings.h"

#include <cstring>

#include "devmode_defaults.h"
#include "devmode_merge.h"
#include "model_data.h"
#include "user_papers.h"

BOOL BuildPrinterDefaults(DRVDEVMODE& record, LPCWSTR printerName, LPCWSTR driverName, DATAVERSION* stamps) {
  DATAVERSION current{};
  MODELVIEW view{};
  // The model data is loaded before the view is read, and either failure returns FALSE before
  // `record` is built.
  if (!LoadModelData(driverName, &current, FALSE) || !GetModelView(driverName, &view)) return FALSE;
  if (!BuildDefaultDevmode(record, view, current, printerName, driverName)) return FALSE;
  // `stamps` is written only on success, so the caller's value stays as it was on any failure.
  if (stamps) *stamps = current;
  return TRUE;
}

BOOL MergeWithUserPapers(DRVDEVMODE& working, const void* input, size_t inputBytes) {
  // Both lists are reloaded on every call, and the locals below hold them through MergeDevmode.
  ReloadUserPapers();
  ReloadLongPapers();
  const UserPaperList normal = CurrentUserPapers();
  const LongPaperList longPapers = CurrentLongPapers();
  // `lists` points at these locals, so it is valid only while this call runs.
  const USERLISTS lists{&normal, &longPapers};
  return MergeDevmode(working, input, inputBytes, MERGECONTEXT{&lists, true});
}

bool IsCurrentRecord(const DRVDEVMODE& working, const void* record, size_t bytes) {
  // A record shorter than DRVDEVMODE is rejected before any field is read, so the cast never reads
  // past `bytes`.
  if (!record || bytes < sizeof(DRVDEVMODE)) return false;
  const auto* other = static_cast<const DRVDEVMODE*>(record);
  // Every size and version field must equal this driver's, the stamps must be byte-for-byte equal,
  // and the model names must match ignoring case.
  return other->dm.dmSize == kDevmodePublicBytes && other->dm.dmDriverExtra == kDevmodePrivateBytes &&
         other->dm.dmSpecVersion == kDevmodeSpecVersion && other->dm.dmDriverVersion == kDevmodeDriverVersion &&
         std::memcmp(&other->DataVersion, &working.DataVersion, sizeof(DATAVERSION)) == 0 &&
         lstrcmpiW(other->ModelName, working.ModelName) == 0;
}

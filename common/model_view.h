// A caller's view of a loaded model: the shared entry, read-only, with what depends on
// the caller rather than on the model: the paper list of the caller's locale and the
// installed-finisher bit of the caller's printer. Nothing of the caller's is ever written
// into the shared entry, so printers and users sharing a model do not see each other's.
#pragma once

#include "model_types.h"

struct MODELVIEW {
  const MODELINFO* info;
  const UDSETTINGS* defaults;
  const COMMONDATA* common;
  const PAPERLIST* papers;     // the paper list for this caller
  FINISHERTYPE finisherType;   // the model's; a caller whose printer has a finisher adds
                               // kFinisherInstalled
};

// Whether the country (a locale's country code) measures paper in inches.
bool IsInchCountry(DWORD countryCode);

// The paper list for a locale's country code: the general list on "Japan" models;
// otherwise the inch list for the countries that measure in inches and the metric list
// for the others, and the general list when the model has no such list.
const PAPERLIST& ChoosePaperList(const MODELINFO& info, DWORD countryCode);

// The calling user's country code (LOCALE_ICOUNTRY); 0 when it cannot be had.
DWORD GetUserCountryCode();

// The view of a loaded model for the calling user; FALSE when the model is not loaded.
BOOL GetModelView(LPCWSTR driverName, MODELVIEW* view);

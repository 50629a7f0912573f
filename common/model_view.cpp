// A caller's view of a loaded model.
#include "model_view.h"

#include <algorithm>
#include <iterator>

#include "model_data.h"

namespace {

// Countries whose paper sizes are inch sizes.
constexpr DWORD kInchCountries[] = {1,   2,   51,  52,  54,  56,  57,  58,  501, 502,
                                    503, 504, 505, 506, 507, 591, 593, 595, 598};

}  // namespace

// A linear search of the fixed list. Code 0, which GetUserCountryCode answers on failure, is not
// in it, so it counts as metric.
bool IsInchCountry(DWORD countryCode) {
  return std::find(std::begin(kInchCountries), std::end(kInchCountries), countryCode) != std::end(kInchCountries);
}

// The Japan flag overrides the locale; an empty locale list falls back to the general list.
const PAPERLIST& ChoosePaperList(const MODELINFO& info, DWORD countryCode) {
  if (info.capFlags & CAP_JAPAN) return info.paper;
  const PAPERLIST& local = IsInchCountry(countryCode) ? info.paperInch : info.paperMm;
  return local.count > 0 ? local : info.paper;
}

DWORD GetUserCountryCode() {
  WCHAR text[8];
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, ARRAYSIZE(text)) == 0) return 0;
  DWORD code = 0;
  // Reads leading decimal digits and stops at the first non-digit, the NUL included.
  for (LPCWSTR c = text; *c >= TEXT('0') && *c <= TEXT('9'); ++c) code = code * 10 + static_cast<DWORD>(*c - TEXT('0'));
  return code;
}

// The paper list is chosen once, from the user's locale at the time of the call. The finisher bits
// are copied so the caller can add its own without touching the shared entry.
BOOL GetModelView(LPCWSTR driverName, MODELVIEW* view) {
  const MODELINFO* info = FindModelInfo(driverName);
  if (!info || !view) return FALSE;
  view->info = info;
  view->defaults = &info->ud;
  view->common = FindModelCommonData(driverName);
  view->papers = &ChoosePaperList(*info, GetUserCountryCode());
  view->finisherType = info->finisherType;
  return TRUE;
}

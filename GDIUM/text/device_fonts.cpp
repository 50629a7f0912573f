// Setting up the device-font lists of a PDEV.
#include "text/device_fonts.h"

#include <new>

#include "core/pdev.h"
#include "data_files.h"
#include "strsafe.h"

namespace {

// The font data module is found by its own bare name in the directory this library was
// loaded from (the driver directory). The printer's data-file entry is not followed: it
// is outside input and, as installed here, names the model index rather than this module.
constexpr LPCWSTR kFontModuleName = TEXT("ZKTM_F00.DLL");

}  // namespace

BOOL SetupDeviceFonts(PDEV& pdev) {
  WCHAR path[MAX_PATH];
  if (GetModuleDirectory(path, MAX_PATH) == 0 || FAILED(StringCchCatW(path, MAX_PATH, kFontModuleName))) {
    pdev.fonts = DEVICEFONTS{};
    return FALSE;
  }
  return LoadDeviceFonts(pdev, path);
}

BOOL LoadDeviceFonts(PDEV& pdev, LPCWSTR modulePath) {
  DEVICEFONTS& fonts = pdev.fonts;
  fonts = DEVICEFONTS{};
  if (!LoadFontModule(modulePath, GetACP(), fonts.lists)) return FALSE;
  fonts.trueTypeMetricsCount = fonts.lists.directory.TrueTypeMetricsCount();
  try {
    fonts.queriedMetrics.resize(fonts.lists.directory.Count());
  } catch (const std::bad_alloc&) {
    fonts = DEVICEFONTS{};
    return FALSE;
  }
  return TRUE;
}

ULONG EngineFontCount(const PDEV& pdev) {
  return pdev.fonts.lists.directory.Count() - pdev.fonts.trueTypeMetricsCount;
}

const FontList& CurrentFontList(const PDEV& pdev) {
  return pdev.fonts.secondListCurrent ? pdev.fonts.lists.secondList : pdev.fonts.lists.directory;
}

void ForgetFontSelection(PDEV& pdev) {
  pdev.fonts.selection.known = FALSE;
  pdev.fonts.symbolModeSent = FALSE;
}

// DrvEnablePDEV and DrvCompletePDEV: a PDEV for a printer device context, built from the
// spooler's record of the driver, the model data and the caller's settings record.
#include <cstring>
#include <memory>
#include <vector>

#include "core/device_info.h"
#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "core/pdev_init.h"
#include "model_data.h"
#include "text/device_fonts.h"
#include "winspool.h"

namespace {

constexpr SHORT kRotatedDoublePostcard = 82;  // DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED

struct PdevDestroyer {
  void operator()(PDEV* pdev) const { DestroyPdev(pdev); }
};
using PdevOwner = std::unique_ptr<PDEV, PdevDestroyer>;

// The spooler's DRIVER_INFO_2W of the printer; empty when it cannot be read.
std::vector<BYTE> ReadDriverInfo(HANDLE printer) {
  DWORD needed = 0;
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed < sizeof(DRIVER_INFO_2W))
    return {};
  std::vector<BYTE> info(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) return {};
  return info;
}

// The caller's settings record as bytes, with the orientation of the rotated double
// postcard turned: its paper is already across, so the page is built the other way.
// The caller's own record is never written.
std::vector<BYTE> CallerRecord(const DEVMODEW* devmode) {
  if (!devmode) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  std::vector<BYTE> record(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  if (record.size() >= sizeof(DEVMODEW)) {
    auto* copy = reinterpret_cast<DEVMODEW*>(record.data());
    if (copy->dmPaperSize == kRotatedDoublePostcard)
      copy->dmOrientation = copy->dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
  return record;
}

// The vector pipeline's device fonts and the library's extra reference on itself, which
// keeps it loaded while the PDEV exists.
BOOL SetUpVectorPipeline(PDEV& pdev, LPCWSTR driverPath) {
  if (!SetupDeviceFonts(pdev) && (pdev.model.info->capFlags & CAP_RESIDENTFONT)) return FALSE;
  pdev.selfReference = LoadLibraryW(driverPath);
  return pdev.selfReference != nullptr;
}

template <typename T>
void CopyOut(const T& value, void* out, ULONG size) {
  if (out) std::memcpy(out, &value, size < sizeof value ? size : sizeof value);
}

}  // namespace

// DrvEnablePDEV
DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                              ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName, HANDLE hDriver) {
  return Guarded(kFaultEnablePDEV, HookAddress(&DrvEnablePDEV), DHPDEV{}, [&]() -> DHPDEV {
    if (!hDriver || !pwszDeviceName || !hdev) return nullptr;
    const std::vector<BYTE> driverBytes = ReadDriverInfo(hDriver);
    if (driverBytes.empty()) return nullptr;
    const auto& driver = *reinterpret_cast<const DRIVER_INFO_2W*>(driverBytes.data());
    if (!driver.pName || !driver.pDriverPath) return nullptr;

    DATAVERSION stamps{};
    LoadModelDataFromCaches(driver.pName, &stamps);
    MODELVIEW view{};
    if (!FindModelInfo(driver.pName) || !GetModelView(driver.pName, &view)) return nullptr;

    PdevOwner pdev(AllocatePdev());
    if (!pdev) return nullptr;
    pdev->printer = hDriver;
    const std::vector<BYTE> caller = CallerRecord(pdm);
    if (!InitPdevFromDevmode(*pdev, view, stamps, caller.empty() ? nullptr : caller.data(), caller.size(),
                             pwszDeviceName, driver.pName))
      return nullptr;
    if (!IsRasterPipeline(*pdev) && !SetUpVectorPipeline(*pdev, driver.pDriverPath)) return nullptr;
    pdev->printerData = ReadPrinterData(hDriver);
    pdev->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    if (!pdev->palette) return nullptr;

    CopyOut(MakeGdiInfo(*pdev), pdevcaps, cjCaps);
    CopyOut(MakeDevInfo(*pdev, pdev->palette), pdi, cjDevInfo);
    for (ULONG i = 0; phsurfPatterns && i < cPat; ++i) phsurfPatterns[i] = nullptr;
    return reinterpret_cast<DHPDEV>(pdev.release());
  });
}

// DrvCompletePDEV
VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  if (PDEV* pdev = CheckedPdev(dhpdev)) pdev->engine = hdev;
}

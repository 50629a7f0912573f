// Printer device contexts: CreateDCW, ResetDCW and DeleteDC.
//
// Rules kept here, as on the platform:
//   CreateDCW opens the printer named by the device (the driver name and port are not
//     used), takes the driver's rendering library and config file from the spooler, and
//     the settings record from the caller, else from the printer;
//   the config file's DrvDocumentEvent (only when it exports one) gets CREATEDCPRE with
//     no device context before the PDEV is built, and may answer the record to build it
//     with; CREATEDCPOST follows with that answer, and with no device context when the
//     device could not be built; FAILURE from CREATEDCPRE fails the call;
//   ResetDCW takes a new record between pages (RESETDCPRE may replace it, RESETDCPOST
//     follows); inside a page it fails with ERROR_INVALID_PARAMETER;
//   a record whose header is too short to hold its own sizes fails the call with
//     ERROR_INVALID_PARAMETER;
//   DeleteDC abandons an open document, sends DELETEDC and closes the printer.
#include "base/guard.h"
#include "gdi/device_context.h"
#include "gdi/documents.h"
#include "gdi/objects.h"
#include "gdi/transform.h"
#include "winspool.h"

using namespace zk::gdi;

namespace {

// A spooler reply of the size the spooler asks for; empty with the last error set.
template <typename Call>
std::vector<BYTE> Reply(Call&& call) {
  DWORD needed = 0;
  if (call(nullptr, 0, &needed)) return zk::Fail(ERROR_INVALID_DATA, std::vector<BYTE>{});
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
  std::vector<BYTE> reply(needed);
  if (!call(reply.data(), needed, &needed)) return {};
  return reply;
}

bool OpenDevice(DeviceContext& context, const std::vector<BYTE>& settings) {
  zk::engine::DeviceOpenParams params;
  params.driverPath = context.driverPath;
  params.deviceName = context.deviceName;
  params.port = context.port;
  params.printer = context.printer;
  params.devmode = settings.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(settings.data());
  context.device = zk::engine::PrinterDevice::Open(params);
  if (!context.device) return false;
  context.ReadPalette();
  return true;
}

}  // namespace

// CreateDCW
HDC WINAPI CreateDCW(LPCWSTR, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW* pdm) {
  return zk::Guard(HDC{}, [&]() -> HDC {
    if (pwszDevice == nullptr || *pwszDevice == 0) return zk::Fail(ERROR_INVALID_PARAMETER, HDC{});
    auto context = std::make_shared<DeviceContext>();
    context->deviceName = pwszDevice;
    PRINTER_DEFAULTSW defaults{nullptr, const_cast<DEVMODEW*>(pdm), PRINTER_ACCESS_USE};
    if (!OpenPrinterW(context->deviceName.data(), &context->printer, &defaults)) return nullptr;

    const HANDLE printer = context->printer;
    const std::vector<BYTE> driver =
        Reply([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(printer, nullptr, 2, b, n, need); });
    const std::vector<BYTE> printerInfo =
        Reply([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, b, n, need); });
    if (driver.empty() || printerInfo.empty()) return nullptr;
    const auto& driverInfo = *reinterpret_cast<const DRIVER_INFO_2W*>(driver.data());
    const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo.data());
    if (driverInfo.pDriverPath == nullptr || *driverInfo.pDriverPath == 0) {
      return zk::Fail(ERROR_UNKNOWN_PRINTER_DRIVER, HDC{});
    }
    context->driverPath = driverInfo.pDriverPath;
    context->port = info.pPortName != nullptr ? info.pPortName : u"";
    std::vector<BYTE> settings;
    if (!CopyDevmode(pdm != nullptr ? pdm : info.pDevMode, settings)) return nullptr;
    context->events.Load(driverInfo.pConfigFile != nullptr ? driverInfo.pConfigFile : u"");
    SelectDefaults(*context);

    DOCEVENT_CREATEDCPRE pre{nullptr, context->deviceName.data(),
                             settings.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(settings.data()), FALSE};
    PDEVMODEW chosen = nullptr;
    if (context->Event(DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen) == DOCUMENTEVENT_FAILURE) {
      return zk::Fail(ERROR_CANCELLED, HDC{});
    }
    const bool opened = (chosen == nullptr || CopyDevmode(chosen, settings)) && OpenDevice(*context, settings);
    const DWORD error = GetLastError();
    if (opened) context->handle = AddContext(context);
    context->Event(DOCUMENTEVENT_CREATEDCPOST, sizeof chosen, &chosen);
    return opened ? context->handle : zk::Fail(error, HDC{});
  });
}

// ResetDCW
HDC WINAPI ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
  return zk::Guard(HDC{}, [&]() -> HDC {
    const auto context = FindPrinterContext(hdc);
    if (!context) return nullptr;
    std::vector<BYTE> settings;
    if (lpdm == nullptr || context->stage == DeviceContext::Stage::Page || !CopyDevmode(lpdm, settings)) {
      return zk::Fail(ERROR_INVALID_PARAMETER, HDC{});
    }
    PDEVMODEW asked = const_cast<PDEVMODEW>(lpdm);
    PDEVMODEW chosen = nullptr;
    if (context->Event(DOCUMENTEVENT_RESETDCPRE, sizeof asked, &asked, sizeof chosen, &chosen) ==
        DOCUMENTEVENT_FAILURE) {
      return zk::Fail(ERROR_CANCELLED, HDC{});
    }
    const bool reset = (chosen == nullptr || CopyDevmode(chosen, settings)) &&
                       context->device->Reset(reinterpret_cast<const DEVMODEW*>(settings.data()));
    const DWORD error = GetLastError();
    if (reset) {
      context->ReadPalette();
      // The fixed mapping modes follow the device's new resolution.
      RemapForResolution(*context);
    } else if (context->device->Pdev() == nullptr && context->stage != DeviceContext::Stage::Idle) {
      // The device lost its PDEV: the document cannot go on.
      AbortPrinter(context->printer);
      context->stage = DeviceContext::Stage::Idle;
    }
    context->Event(DOCUMENTEVENT_RESETDCPOST, sizeof chosen, &chosen);
    return reset ? hdc : zk::Fail(error, HDC{});
  });
}

// DeleteDC
BOOL WINAPI DeleteDC(HDC hdc) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    if (!context) return FALSE;
    if (context->stage != DeviceContext::Stage::Idle) AbortDocument(*context);
    context->Event(DOCUMENTEVENT_DELETEDC);
    RemoveContext(hdc);
    return TRUE;
  });
}

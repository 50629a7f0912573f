// The driver host: a PDEV's life from DrvEnablePDEV to DrvDisablePDEV, documents, pages,
// bands, resets and escapes, in the order the platform's engine calls them.
#include <utility>

#include "base/guard.h"
#include "engine/devices.h"
#include "engine/draw_calls.h"
#include "engine/driver_library.h"
#include "engine/surfaces.h"

namespace zk::engine {

namespace {

// More bands than any page needs: a driver that never ends its bands fails the page.
constexpr int kMaxBands = 65536;

// One enabled PDEV and the surface its driver enabled.
struct EnabledPdev {
  // The record that RegisterDevice maps the engine handle to; its abort flag is what Failed reads
  // and what CancelJob, AbortDoc and StartDoc set or clear.
  std::shared_ptr<Device> device;
  // Filled by DrvEnablePDEV through the sized out parameter and returned by Caps while this PDEV
  // is enabled.
  GDIINFO caps{};
  DEVINFO info{};
  // Set by EnableSurface only after the locked surface's hdev matched this device; Disable unlocks
  // it before DrvDisableSurface.
  SURFOBJ* so = nullptr;  // the driver's surface, locked while it is enabled
};

// The settings record as the driver receives it: public part and private bytes.
std::vector<BYTE> CopyDevmode(const DEVMODEW* devmode) {
  // An empty vector makes EnablePdev pass a null DEVMODEW to the driver.
  if (devmode == nullptr) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  // The copy takes dmSize plus dmDriverExtra bytes, so the driver's private bytes after the public
  // part are kept: dmSize 220 and dmDriverExtra 100 copy 320 bytes.
  return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
}

}  // namespace

struct PrinterDevice::Impl {
  // Idle until StartDoc, Document between pages, Page between StartPage and EndPage; Expect checks
  // it at the start of each document call.
  enum class State { Idle, Document, Page };

  std::shared_ptr<DriverLibrary> library;
  std::u16string deviceName;
  std::u16string port;
  HANDLE printer = nullptr;
  // The record the next EnablePdev hands to the driver; Reset swaps in the new one and puts this
  // one back if the new PDEV cannot be set up.
  std::vector<BYTE> devmode;
  // Null when no PDEV is enabled, after a failed Open or a Reset whose surface failed; the public
  // calls then answer ERROR_INVALID_HANDLE.
  std::unique_ptr<EnabledPdev> pdev;
  State state = State::Idle;
  std::u16string documentName;
  // Kept apart from documentName so that a null name reaches DrvStartDoc as null, not as an empty
  // string.
  bool hasDocumentName = false;
  DWORD jobId = 0;
  // Non-null from StartPage to EndPage when the page is banded; Draw then records into page
  // instead of drawing.
  std::shared_ptr<engine::Surface> bandSurface;  // set while a banded page is recorded
  std::vector<DrawCall> page;                    // the banded page's drawing calls

  template <typename Fn>
  Fn Hook(ULONG index) const {
    // Yields null for a hook the driver did not list; EnablePdev, EnableSurface and Disable call
    // their hooks without checking for null.
    return library->Hook<Fn>(index);
  }

  // A hook failed: a cancelled job says so, else the driver's reason stands, else a
  // general failure.
  bool Failed() const {
    // A cancel outranks any driver error: once abort is set, a failing hook reports
    // ERROR_CANCELLED.
    if (pdev && pdev->device->abort.load()) {
      SetLastError(ERROR_CANCELLED);
    } else if (GetLastError() == ERROR_SUCCESS) {
      SetLastError(ERROR_GEN_FAILURE);
    }
    return false;
  }

  // Calls an optional hook that answers BOOL; a hook the driver did not list succeeds.
  template <typename Fn, typename... Args>
  bool Call(ULONG index, Args... args) {
    const Fn hook = Hook<Fn>(index);
    if (hook == nullptr) return true;
    // Clearing first is what lets Failed tell a reason the driver set from none at all.
    SetLastError(ERROR_SUCCESS);
    return hook(args...) ? true : Failed();
  }

  std::unique_ptr<EnabledPdev> EnablePdev() {
    auto fresh = std::make_unique<EnabledPdev>();
    fresh->device = std::make_shared<Device>();
    fresh->device->hooks = library->Hooks();
    // Registered before DrvEnablePDEV because the driver receives hdev; the failure path below
    // unregisters it again.
    const HDEV hdev = RegisterDevice(fresh->device);
    // The driver may fill up to HS_DDI_MAX pattern surfaces here; nothing keeps them after this
    // call.
    HSURF patterns[HS_DDI_MAX] = {};
    auto* settings = devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data());
    SetLastError(ERROR_SUCCESS);
    const DHPDEV dhpdev = Hook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(
        settings, port.data(), HS_DDI_MAX, patterns, sizeof(GDIINFO), reinterpret_cast<ULONG*>(&fresh->caps),
        sizeof(DEVINFO), &fresh->info, hdev, deviceName.data(), printer);
    if (dhpdev == nullptr) {
      // Only fresh and the registration were made, so undoing the registration leaves nothing
      // behind; Failed then sets the error.
      UnregisterDevice(hdev);
      Failed();
      return nullptr;
    }
    fresh->device->pdev = dhpdev;
    fresh->device->graphicsCaps = fresh->info.flGraphicsCaps;
    // DrvCompletePDEV runs only once DrvEnablePDEV has returned a PDEV, and hands it the engine
    // handle.
    Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(dhpdev, hdev);
    return fresh;
  }

  // The driver's surface must be associated with its device: that is how drawing calls
  // find the hooks.
  bool EnableSurface(EnabledPdev& target) {
    SetLastError(ERROR_SUCCESS);
    const HSURF surface = Hook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(target.device->pdev);
    if (surface == nullptr) return Failed();
    SURFOBJ* so = EngLockSurface(surface);
    // A surface that belongs to another device would route drawing to the wrong hooks, so it is
    // unlocked, the driver's surface disabled again, and the call fails with ERROR_INVALID_DATA.
    if (so == nullptr || so->hdev != target.device->handle) {
      if (so != nullptr) EngUnlockSurface(so);
      Hook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)(target.device->pdev);
      return zk::Fail(ERROR_INVALID_DATA, false);
    }
    target.so = so;
    return true;
  }

  // Tears down in the reverse order of enabling: unlock, DrvDisableSurface, DrvDisablePDEV,
  // unregister. A null target does nothing, and DrvDisableSurface runs only when a surface was
  // enabled.
  void Disable(std::unique_ptr<EnabledPdev>& target) {
    if (!target) return;
    if (target->so != nullptr) {
      EngUnlockSurface(target->so);
      target->so = nullptr;
      Hook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)(target->device->pdev);
    }
    Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(target->device->pdev);
    UnregisterDevice(target->device->handle);
    target.reset();
  }

  // The handle check comes first: StartPage with no PDEV gives ERROR_INVALID_HANDLE, and StartPage
  // while Idle gives ERROR_INVALID_PARAMETER.
  bool Expect(State expected) const {
    if (!pdev) return zk::Fail(ERROR_INVALID_HANDLE, false);
    if (state != expected) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    return true;
  }

  bool StartDoc() {
    // Reset calls this too, restarting the open document on a new PDEV with the same name and job
    // id.
    LPWSTR name = hasDocumentName ? documentName.data() : nullptr;
    return Call<PFN_DrvStartDoc>(INDEX_DrvStartDoc, pdev->so, name, jobId);
  }

  // The surface a banded page is drawn on: the driver's own surface when it is marked for
  // banding, else another surface of the device that is; none when the page is not banded.
  std::shared_ptr<engine::Surface> FindBandSurface() const {
    // Banding needs both hooks; a driver with only one draws straight to its surface and gets
    // DrvSendPage.
    if (Hook<PFN_DrvStartBanding>(INDEX_DrvStartBanding) == nullptr ||
        Hook<PFN_DrvNextBand>(INDEX_DrvNextBand) == nullptr) {
      return nullptr;
    }
    const auto own = FindSurface(pdev->so);
    return own && own->banding ? own : FindBandingSurface(pdev->device->handle);
  }

  // Replays the recorded page once for every band the driver asks for.
  bool SendBands() {
    const auto start = Hook<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
    const auto next = Hook<PFN_DrvNextBand>(INDEX_DrvNextBand);
    // The band surface stays locked across every band and is unlocked once the loop ends.
    SURFOBJ* band = EngLockSurface(bandSurface->so.hsurf);
    if (band == nullptr) return false;
    POINTL origin{};
    SetLastError(ERROR_SUCCESS);
    // DrvStartBanding sets the first band's origin; an origin of (-1, -1), from it or from
    // DrvNextBand, ends the page.
    bool sent = start(pdev->so, &origin) != FALSE;
    for (int bands = 0; sent && !(origin.x == -1 && origin.y == -1); ++bands) {
      // At 65536 bands the page fails with ERROR_INVALID_DATA rather than looping on.
      if (bands == kMaxBands) {
        sent = zk::Fail(ERROR_INVALID_DATA, false);
        break;
      }
      // A call that fails inside one band cannot be reported to its caller any more.
      for (DrawCall& call : page) Render(call, band, origin);
      SetLastError(ERROR_SUCCESS);
      sent = next(pdev->so, &origin) != FALSE;
    }
    EngUnlockSurface(band);
    // After the band limit Failed keeps ERROR_INVALID_DATA unless the job was cancelled.
    return sent || Failed();
  }

  // Drops the recorded calls and the band surface whether or not the page was sent.
  void EndPageState() {
    page.clear();
    bandSurface.reset();
    state = State::Document;
  }
};

PrinterDevice::PrinterDevice() : impl_(std::make_unique<Impl>()) {}

PrinterDevice::~PrinterDevice() {
  // An open document is aborted first, so the driver sees DrvEndDoc with ED_ABORTDOC before its
  // PDEV is disabled.
  if (impl_->pdev && impl_->state != Impl::State::Idle) AbortDoc();
  impl_->Disable(impl_->pdev);
}

std::unique_ptr<PrinterDevice> PrinterDevice::Open(const DeviceOpenParams& params) {
  return zk::Guard(std::unique_ptr<PrinterDevice>(), [&]() -> std::unique_ptr<PrinterDevice> {
    if (params.driverPath.empty()) return zk::Fail(ERROR_INVALID_PARAMETER, nullptr);
    auto library = DriverLibrary::Load(params.driverPath.c_str(), params.engineVersion);
    if (!library) return nullptr;
    std::unique_ptr<PrinterDevice> device(new PrinterDevice());
    Impl& impl = *device->impl_;
    impl.library = std::move(library);
    impl.deviceName = params.deviceName;
    impl.port = params.port;
    impl.printer = params.printer;
    // The driver gets this copy, so the caller's record need not outlive Open.
    impl.devmode = CopyDevmode(params.devmode);
    impl.pdev = impl.EnablePdev();
    if (!impl.pdev) return nullptr;
    if (!impl.EnableSurface(*impl.pdev)) {
      // Saved before Disable, whose driver hooks may overwrite the last error.
      const DWORD error = GetLastError();
      impl.Disable(impl.pdev);
      return zk::Fail(error, nullptr);
    }
    return device;
  });
}

bool PrinterDevice::StartDoc(LPCWSTR documentName, DWORD jobId) {
  return zk::Guard(false, [&] {
    Impl& impl = *impl_;
    if (!impl.Expect(Impl::State::Idle)) return false;
    impl.hasDocumentName = documentName != nullptr;
    impl.documentName = documentName != nullptr ? std::u16string(documentName) : std::u16string();
    impl.jobId = jobId;
    // A new document clears a cancel left from an earlier job.
    impl.pdev->device->abort = false;
    // The state advances only on success; a failed DrvStartDoc leaves the device Idle.
    if (!impl.StartDoc()) return false;
    impl.state = Impl::State::Document;
    return true;
  });
}

bool PrinterDevice::StartPage() {
  return zk::Guard(false, [&] {
    Impl& impl = *impl_;
    if (!impl.Expect(Impl::State::Document)) return false;
    if (!impl.Call<PFN_DrvStartPage>(INDEX_DrvStartPage, impl.pdev->so)) return false;
    // Chosen once per page, after DrvStartPage has succeeded.
    impl.bandSurface = impl.FindBandSurface();
    impl.state = Impl::State::Page;
    return true;
  });
}

bool PrinterDevice::EndPage() {
  return zk::Guard(false, [&] {
    Impl& impl = *impl_;
    if (!impl.Expect(Impl::State::Page)) return false;
    const bool sent = impl.bandSurface ? impl.SendBands() : impl.Call<PFN_DrvSendPage>(INDEX_DrvSendPage, impl.pdev->so);
    // The page ends even when sending failed, so the next call finds the Document state.
    impl.EndPageState();
    return sent;
  });
}

bool PrinterDevice::EndDoc() {
  return zk::Guard(false, [&] {
    Impl& impl = *impl_;
    // A page still open is ended first; if sending it fails, DrvEndDoc is not called and the
    // document stays in the Document state.
    if (impl.pdev && impl.state == Impl::State::Page && !EndPage()) return false;
    if (!impl.Expect(Impl::State::Document)) return false;
    // Idle is set before DrvEndDoc, so a failing DrvEndDoc still leaves no document open here.
    impl.state = Impl::State::Idle;
    return impl.Call<PFN_DrvEndDoc>(INDEX_DrvEndDoc, impl.pdev->so, FLONG{0});
  });
}

bool PrinterDevice::AbortDoc() {
  return zk::Guard(false, [&] {
    Impl& impl = *impl_;
    if (!impl.pdev) return zk::Fail(ERROR_INVALID_HANDLE, false);
    if (impl.state == Impl::State::Idle) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    // A recorded page is discarded without being sent.
    impl.EndPageState();
    impl.state = Impl::State::Idle;
    // Set before DrvEndDoc, so a failure from it reports ERROR_CANCELLED.
    impl.pdev->device->abort = true;
    return impl.Call<PFN_DrvEndDoc>(INDEX_DrvEndDoc, impl.pdev->so, FLONG{ED_ABORTDOC});
  });
}

bool PrinterDevice::Reset(const DEVMODEW* devmode) {
  return zk::Guard(false, [&] {
    Impl& impl = *impl_;
    if (!impl.pdev) return zk::Fail(ERROR_INVALID_HANDLE, false);
    // Applications reset between pages.
    if (impl.state == Impl::State::Page) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    // The new record must be in place before EnablePdev reads it; previous is kept for every
    // failure before the switch.
    std::vector<BYTE> previous = std::exchange(impl.devmode, CopyDevmode(devmode));
    auto fresh = impl.EnablePdev();
    if (!fresh) {
      impl.devmode = std::move(previous);
      return false;
    }
    // A cancel already requested carries over to the new device.
    fresh->device->abort = impl.pdev->device->abort.load();
    const auto reset = impl.Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
    SetLastError(ERROR_SUCCESS);
    // A driver without DrvResetPDEV is reset with no call that receives both PDEVs.
    if (reset != nullptr && !reset(impl.pdev->device->pdev, fresh->device->pdev)) {
      // Failed picks the reason first; it is saved before Disable, whose hooks may overwrite it.
      impl.Failed();
      const DWORD error = GetLastError();
      impl.Disable(fresh);
      impl.devmode = std::move(previous);
      return zk::Fail(error, false);
    }
    // From here the old PDEV is gone and cannot be put back.
    impl.Disable(impl.pdev);
    impl.pdev = std::move(fresh);
    if (!impl.EnableSurface(*impl.pdev)) {
      // Nothing is left to draw on: the device answers ERROR_INVALID_HANDLE from now on.
      const DWORD error = GetLastError();
      impl.Disable(impl.pdev);
      impl.state = Impl::State::Idle;
      return zk::Fail(error, false);
    }
    // The document goes on with the new PDEV.
    return impl.state == Impl::State::Idle || impl.StartDoc();
  });
}

void PrinterDevice::CancelJob() {
  // Only sets the flag: the next failing hook reports ERROR_CANCELLED, and the next StartDoc
  // clears it.
  if (impl_->pdev) impl_->pdev->device->abort = true;
}

bool PrinterDevice::Draw(DrawCall call) {
  return zk::Guard(false, [&] {
    Impl& impl = *impl_;
    if (!impl.Expect(Impl::State::Page)) return false;
    if (impl.bandSurface) {
      // Recorded calls are rendered once per band at EndPage; recording returns true at once.
      impl.page.push_back(Snapshot(std::move(call)));
      return true;
    }
    SetLastError(ERROR_SUCCESS);
    // Unbanded drawing goes straight to the driver's surface with no band offset.
    return Render(call, impl.pdev->so, POINTL{0, 0}) ? true : impl.Failed();
  });
}

ULONG PrinterDevice::Escape(ULONG code, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  return zk::Guard(ULONG{0}, [&] {
    Impl& impl = *impl_;
    if (!impl.pdev) return zk::Fail(ERROR_INVALID_HANDLE, ULONG{0});
    const auto escape = impl.Hook<PFN_DrvEscape>(INDEX_DrvEscape);
    // Without the hook the answer is 0 and no error is set.
    return escape == nullptr ? ULONG{0} : escape(impl.pdev->so, code, inSize, in, outSize, out);
  });
}

ULONG PrinterDevice::DrawEscape(ULONG code, ULONG inSize, PVOID in) {
  return zk::Guard(ULONG{0}, [&] {
    Impl& impl = *impl_;
    if (!impl.pdev) return zk::Fail(ERROR_INVALID_HANDLE, ULONG{0});
    const auto escape = impl.Hook<PFN_DrvDrawEscape>(INDEX_DrvDrawEscape);
    if (escape == nullptr) return ULONG{0};
    SURFOBJ* so = impl.pdev->so;
    // The whole surface serves as both the clip and the bounds handed to the driver.
    RECTL whole{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
    Clip clip;
    return escape(so, code, clip.Prepare(whole), &whole, inSize, in);
  });
}

PFN PrinterDevice::DriverHook(ULONG index) const {
  // An index of kHookCount or more, or a disabled device, gives null.
  return impl_->pdev && index < kHookCount ? (*impl_->library->Hooks())[index] : nullptr;
}

DHPDEV PrinterDevice::Pdev() const { return impl_->pdev ? impl_->pdev->device->pdev : nullptr; }

const GDIINFO& PrinterDevice::Caps() const {
  // A static zeroed record lets callers hold a reference even when no PDEV exists.
  static const GDIINFO none{};
  return impl_->pdev ? impl_->pdev->caps : none;
}

const DEVINFO& PrinterDevice::Info() const {
  static const DEVINFO none{};
  return impl_->pdev ? impl_->pdev->info : none;
}

SURFOBJ* PrinterDevice::Surface() const { return impl_->pdev ? impl_->pdev->so : nullptr; }

HDEV PrinterDevice::Handle() const { return impl_->pdev ? impl_->pdev->device->handle : nullptr; }

}  // namespace zk::engine

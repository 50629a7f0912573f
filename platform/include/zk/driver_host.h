// The driver host: loads a rendering library by its path, builds a PDEV and its surface,
// and drives documents, pages, bands and drawing calls through the library's hooks as the
// platform's graphics engine does. The GDI client owns one PrinterDevice per printer
// device context. Driver code never includes this header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine.h"

namespace zk::engine {

enum class DrawKind { BitBlt, CopyBits, StretchBlt, StretchBltROP, StrokePath, FillPath, StrokeAndFillPath, Paint };

// One drawing call in page coordinates; the caller fills the fields its kind uses. While a
// page is banded, the host keeps the call (with its own copies of the source bitmaps) and
// replays it for every band.
struct DrawCall {
  DrawKind kind = DrawKind::Paint;
  Clip clip;
  // Blits
  RECTL dest{};
  std::shared_ptr<const SurfaceHandle> source, mask;
  POINTL sourceOrigin{};
  RECTL sourceRect{};  // stretches
  POINTL maskOrigin{};
  Xlate xlate;
  ROP4 rop4 = 0xCCCC;  // SRCCOPY in both halves
  ULONG stretchMode = COLORONCOLOR;
  COLORADJUSTMENT colorAdjustment{};
  POINTL halftoneOrigin{};
  // Brushes; `brush` strokes in StrokeAndFillPath, `fillBrush` fills.
  Brush brush;
  Brush fillBrush;
  POINTL brushOrigin{};
  MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
  // Paths
  Path path;
  Transform transform;
  LineAttributes line;
  FLONG fillMode = FP_ALTERNATEMODE;
};

struct DeviceOpenParams {
  std::u16string driverPath;  // the rendering library, a platform path
  std::u16string deviceName;  // the printer's name
  std::u16string port;        // the printer's port (the PDEV's log address)
  HANDLE printer = nullptr;   // the printer handle the driver writes to
  const DEVMODEW* devmode = nullptr;  // public part followed by dmDriverExtra private bytes
  ULONG engineVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
};

class ZKAPI PrinterDevice {
 public:
  // Loads the library (once per process), enables the driver, a PDEV and its surface.
  // nullptr with the last error set when any step fails: ERROR_PROC_NOT_FOUND for a library
  // without DrvEnableDriver, ERROR_DLL_INIT_FAILED for a driver that refuses or is refused.
  static std::unique_ptr<PrinterDevice> Open(const DeviceOpenParams& params);
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Documents and pages; false with the last error set when the driver fails a hook or the
  // call comes out of order (ERROR_INVALID_PARAMETER).
  bool StartDoc(LPCWSTR documentName, DWORD jobId);
  bool StartPage();
  bool EndPage();  // sends the page, or every band of it
  bool EndDoc();
  bool AbortDoc();
  // A new PDEV for a new settings record, between pages; the document goes on.
  bool Reset(const DEVMODEW* devmode);
  // The job was cancelled: EngCheckAbort answers TRUE until the document ends.
  void CancelJob();

  bool Draw(DrawCall call);
  // DrvEscape and DrvDrawEscape (over the whole surface); 0 when the driver has neither.
  ULONG Escape(ULONG code, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
  ULONG DrawEscape(ULONG code, ULONG inSize, PVOID in);

  // The driver's hook at a DDI index (nullptr when it listed none) and its PDEV, for the
  // queries the GDI client makes itself: fonts, glyph modes, dithered colours.
  PFN DriverHook(ULONG index) const;
  DHPDEV Pdev() const;

  const GDIINFO& Caps() const;
  const DEVINFO& Info() const;
  SURFOBJ* Surface() const;  // the surface the driver enabled, locked while the device lives
  HDEV Handle() const;

 private:
  PrinterDevice();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zk::engine

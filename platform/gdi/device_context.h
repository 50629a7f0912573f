// A device context: a printer context (the printer it opened, the engine's device built
// from the driver's rendering library, the interface library's document events) or a
// memory context (the bitmap selected into it, drawn by the engine's own calls), and the
// drawing state of the context.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/document_events.h"
#include "gdi/handles.h"
#include "zk/driver_host.h"

namespace zk::gdi {

struct RecordedPath;  // gdi/paths.h

// What a context draws with and how its coordinates map to the device: the part of the
// context SaveDC keeps and RestoreDC brings back.
struct DrawingState {
  HGDIOBJ penHandle = nullptr;
  std::shared_ptr<const GdiObject> pen;
  HGDIOBJ brushHandle = nullptr;
  std::shared_ptr<const GdiObject> brush;
  POINT position{};
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int rop2 = R2_COPYPEN;
  FLOAT miterLimit = 10.0F;  // how far a geometric miter join may reach, in half line widths
  std::optional<Rects> clipRegion;  // none: the whole surface
  HGDIOBJ fontHandle = nullptr;     // memory contexts draw text; none: the default font
  std::shared_ptr<const GdiObject> font;
  HGDIOBJ paletteHandle = nullptr;  // the logical palette; none: the default palette

  // Logical to device: the world transform (GM_ADVANCED only), then the page mapping
  // from window to viewport. See gdi/transform.h.
  int mapMode = MM_TEXT;
  POINT windowOrg{};
  SIZE windowExt{1, 1};
  POINT viewportOrg{};
  SIZE viewportExt{1, 1};
  int graphicsMode = GM_COMPATIBLE;
  XFORM world{1, 0, 0, 1, 0, 0};
  int arcDirection = AD_COUNTERCLOCKWISE;
  POINT brushOrigin{};  // device pixels
  // The path bracket: open while figures are recorded, closed until used; none without.
  std::shared_ptr<RecordedPath> path;
};

struct DeviceContext : DrawingState {
  enum class Stage { Idle, Document, Page };

  ~DeviceContext();

  HDC handle = nullptr;
  HANDLE printer = nullptr;  // opened for the context, closed with it
  std::u16string deviceName;
  std::u16string port;
  std::u16string driverPath;
  DocumentEvents events;
  std::unique_ptr<engine::PrinterDevice> device;
  engine::Palette palette;  // the device's, for the colours of pens and brushes
  Stage stage = Stage::Idle;
  DWORD jobId = 0;  // of the open document

  bool memory = false;  // a memory context: `device` is empty and `palette` is the bitmap's
  HGDIOBJ bitmapHandle = nullptr;
  std::shared_ptr<const GdiObject> bitmap;

  std::vector<DrawingState> savedStates;  // SaveDC's stack, the oldest first

  int Event(int event, ULONG inSize = 0, PVOID in = nullptr, ULONG outSize = 0, PVOID out = nullptr) const {
    return events.Send(printer, handle, event, inSize, in, outSize, out);
  }

  // Takes the device's palette after the device was built or reset.
  void ReadPalette();

  // The surface drawing calls land on: the device's, or the selected bitmap's.
  SIZEL Size() const;
  // What GetDeviceCaps reports: the PDEV's, or a display's for a memory context.
  const GDIINFO& Caps() const;
  const DEVINFO& Info() const;
};

// A printer context: nullptr (ERROR_INVALID_HANDLE) for a bad handle or a memory context,
// for the calls only a printer answers (documents, escapes, ResetDCW).
std::shared_ptr<DeviceContext> FindPrinterContext(HDC handle);

// Sends one drawing call to the context's target: the printer device (inside a page only,
// else ERROR_INVALID_PARAMETER) or the memory context's bitmap.
bool Submit(DeviceContext& context, engine::DrawCall call);

// The settings record a call passes on into `out`: the public part and its private bytes;
// none for NULL. False (ERROR_INVALID_PARAMETER) for a header too short to hold its sizes.
bool CopyDevmode(const DEVMODEW* devmode, std::vector<BYTE>& out);

}  // namespace zk::gdi

// The handles GDI gives out: device contexts and drawing objects (pens, brushes), each
// found by its handle. Handles of both kinds come from one sequence, so that no handle
// names two things.
#pragma once

#include <memory>

#include "wingdi.h"

namespace zk::gdi {

struct DeviceContext;

// A pen or a brush. Objects never change once made; a context keeps the one it selected
// even after the handle is deleted.
struct GdiObject {
  DWORD type = OBJ_PEN;   // OBJ_PEN or OBJ_BRUSH
  UINT style = PS_SOLID;  // PS_* for pens, BS_* for brushes
  LONG width = 0;         // pens: 0 and 1 are one pixel wide (cosmetic)
  COLORREF color = 0;
  bool stock = false;  // stock objects are never deleted
};

HDC AddContext(std::shared_ptr<DeviceContext> context);
std::shared_ptr<DeviceContext> FindContext(HDC handle);  // nullptr with ERROR_INVALID_HANDLE
std::shared_ptr<DeviceContext> RemoveContext(HDC handle);

HGDIOBJ AddObject(std::shared_ptr<const GdiObject> object);
std::shared_ptr<const GdiObject> FindObject(HGDIOBJ handle);  // nullptr with ERROR_INVALID_HANDLE
void RemoveObject(HGDIOBJ handle);
bool IsContext(HGDIOBJ handle);

}  // namespace zk::gdi

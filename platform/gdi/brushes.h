// Brush objects beyond solid colours: what metafile playback and the painting calls need
// of them.
#pragma once

#include <cstddef>

#include "gdi/device_context.h"

namespace zk::gdi {

// A DIB pattern brush from a packed DIB of `size` bytes, checked against them
// (kUnknownSize of gdi/dib.h: as large as its header says); nullptr
// (ERROR_INVALID_PARAMETER) for a DIB that is not understood or does not fit.
HBRUSH DibPatternBrush(const void* dib, size_t size, UINT usage);

// The brush as it draws on `context`: a DIB pattern of palette indexes takes its colours
// from the context's logical palette; any other brush is itself.
std::shared_ptr<const GdiObject> BrushForContext(const DeviceContext& context, std::shared_ptr<const GdiObject> brush);

// GetObjectW for a brush: a LOGBRUSH (its size for a NULL buffer, 0 for a smaller one).
int DescribeBrush(const GdiObject& brush, int c, LPVOID pv);

}  // namespace zk::gdi

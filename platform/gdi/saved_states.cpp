// SaveDC and RestoreDC: a stack of the context's drawing state.
//
// Rules kept here, as on the platform:
//   SaveDC pushes a copy of the drawing state (objects, colours, modes, clip region,
//     mapping, world transform, current position, path) and answers the new depth;
//   RestoreDC(n > 0) brings back the state saved at depth n and drops it and every
//     state above it; a negative n counts back from the top (-1: the last saved); 0 or a
//     depth not on the stack fails with ERROR_INVALID_PARAMETER and changes nothing;
//   a restored object comes back even when its handle was deleted meanwhile (the state
//     holds the object, and handles are never given out twice).
#include "base/guard.h"
#include "gdi/device_context.h"

using namespace zk::gdi;

// SaveDC
int WINAPI SaveDC(HDC hdc) {
  return zk::Guard(0, [&] {
    const auto context = FindContext(hdc);
    if (!context) return 0;
    context->savedStates.push_back(static_cast<const DrawingState&>(*context));
    return static_cast<int>(context->savedStates.size());
  });
}

// RestoreDC
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    if (!context) return FALSE;
    const auto depth = static_cast<long long>(context->savedStates.size());
    const long long level = nSavedDC > 0 ? nSavedDC : depth + 1 + nSavedDC;
    if (nSavedDC == 0 || level < 1 || level > depth) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    auto& saved = context->savedStates;
    static_cast<DrawingState&>(*context) = std::move(saved[static_cast<size_t>(level - 1)]);
    saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
  });
}

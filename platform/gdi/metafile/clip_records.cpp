// The clipping records. The records' clip never reaches beyond the meta clip: the
// context's clip when playback began, narrowed by EMR_SETMETARGN.
#include "gdi/metafile/record_players.h"
#include "gdi/transform.h"

namespace zk::gdi::emf {

namespace {

// Narrows the context's clip to the meta clip again after a record changed it.
void KeepInsideMetaClip(Playback& playback) {
  if (!playback.metaClip) return;
  const OwnedRegion meta(*playback.metaClip);
  ExtSelectClipRgn(playback.hdc, meta.get(), RGN_AND);
}

// Region data in reference device pixels, in the context's device pixels: through the
// frame mapping, the context's world transform and its page mapping. False for a region
// beyond the device's range.
bool ToDevicePixels(const Playback& playback, const Rects& rects, Rects& out) {
  DrawingState state = *playback.context;
  state.graphicsMode = GM_ADVANCED;
  state.world = playback.base;
  return Transformed(rects, LogicalToDevice(state), out);
}

}  // namespace

bool PlayExtSelectClipRgn(Playback& playback, const RecordReader& record) {
  DWORD size = 0;
  DWORD mode = 0;
  record.Read(8, size);
  record.Read(12, mode);
  if (mode < RGN_AND || mode > RGN_COPY) return true;  // refused, as ExtSelectClipRgn refuses it
  if (size == 0) {
    // Without a region only RGN_COPY counts: back to the meta clip.
    if (mode != RGN_COPY) return true;
    const OwnedRegion meta(playback.metaClip.value_or(Rects{}));
    ExtSelectClipRgn(playback.hdc, playback.metaClip ? meta.get() : nullptr, RGN_COPY);
    return true;
  }
  Rects rects;
  if (!ReadRegion(playback, record, 16, size, rects)) return false;
  Rects device;
  if (!ToDevicePixels(playback, rects, device)) return true;  // refused, as a figure beyond the device is
  const OwnedRegion region(std::move(device));
  ExtSelectClipRgn(playback.hdc, region.get(), static_cast<int>(mode));
  KeepInsideMetaClip(playback);
  return true;
}

bool PlayClipRect(Playback& playback, const RecordReader& record) {
  RECTL clip{};
  record.Read(8, clip);
  (record.type() == EMR_INTERSECTCLIPRECT ? IntersectClipRect : ExcludeClipRect)(playback.hdc, clip.left, clip.top,
                                                                                 clip.right, clip.bottom);
  return true;
}

bool PlayOffsetClipRgn(Playback& playback, const RecordReader& record) {
  POINTL offset{};
  record.Read(8, offset);
  // An offset beyond the device's range moves the clip off every page: refused.
  const auto limit = static_cast<LONG>(kDeviceLimit);
  if (offset.x > limit || offset.x < -limit || offset.y > limit || offset.y < -limit) return true;
  OffsetClipRgn(playback.hdc, offset.x, offset.y);
  KeepInsideMetaClip(playback);
  return true;
}

bool PlaySetMetaRgn(Playback& playback, const RecordReader&) {
  // The clip so far becomes the limit of every later one.
  playback.metaClip = playback.context->clipRegion;
  return true;
}

bool PlaySelectClipPath(Playback& playback, const RecordReader& record) {
  DWORD mode = 0;
  record.Read(8, mode);
  SelectClipPath(playback.hdc, static_cast<int>(mode));
  KeepInsideMetaClip(playback);
  return true;
}

}  // namespace zk::gdi::emf

// The state records: saved states, the records' own mapping (kept by the player and
// pushed into the context as one world transform, so that the frame mapping and the
// context's own mapping stay after it), modes, colours and positions.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "gdi/metafile/record_players.h"

namespace zk::gdi::emf {

namespace {

bool Scaled(const RecordMapping& mapping) {
  return mapping.mapMode == MM_ISOTROPIC || mapping.mapMode == MM_ANISOTROPIC;
}

// MM_ISOTROPIC keeps one scale on both axes: the viewport extent of the axis with the
// larger scale shrinks to the other's, keeping its sign.
void KeepIsotropic(RecordMapping& mapping, SIZEL pixels, SIZEL micrometres) {
  if (mapping.mapMode != MM_ISOTROPIC) return;
  // Reference device pixels per micrometre on each axis, so that a circle stays round.
  const double aspect =
      (static_cast<double>(pixels.cy) / micrometres.cy) / (static_cast<double>(pixels.cx) / micrometres.cx);
  const double sx = std::fabs(static_cast<double>(mapping.viewportExt.cx) / mapping.windowExt.cx);
  const double sy = std::fabs(static_cast<double>(mapping.viewportExt.cy) / mapping.windowExt.cy) / aspect;
  if (sx < sy) {
    const double cy = std::fabs(static_cast<double>(mapping.windowExt.cy)) * sx * aspect;
    mapping.viewportExt.cy = static_cast<LONG>(std::lround(mapping.viewportExt.cy < 0 ? -cy : cy));
  } else if (sy < sx) {
    const double cx = std::fabs(static_cast<double>(mapping.windowExt.cx)) * sy;
    mapping.viewportExt.cx = static_cast<LONG>(std::lround(mapping.viewportExt.cx < 0 ? -cx : cx));
  }
}

bool IsWindow(DWORD type) {
  return type == EMR_SETWINDOWEXTEX || type == EMR_SETWINDOWORGEX || type == EMR_SCALEWINDOWEXTEX;
}

// The calls that set one mode of the context and answer the old one (0 on failure).
struct ModeRow {
  DWORD type;
  int(WINAPI* set)(HDC, int);
};
constexpr ModeRow kModes[] = {
    {EMR_SETBKMODE, SetBkMode},
    {EMR_SETPOLYFILLMODE, SetPolyFillMode},
    {EMR_SETROP2, SetROP2},
    {EMR_SETSTRETCHBLTMODE, SetStretchBltMode},
    {EMR_SETARCDIRECTION, SetArcDirection},
};

}  // namespace

bool PlaySaveDC(Playback& playback, const RecordReader&) {
  if (SaveDC(playback.hdc) != 0) playback.saved.push_back({playback.mapping, playback.metaClip});
  return true;
}

bool PlayRestoreDC(Playback& playback, const RecordReader& record) {
  LONG relative = 0;
  record.Read(8, relative);
  if (relative >= 0) {
    return playback.Malformed(record, "restores state " + std::to_string(relative) +
                                          "; records restore states counted back from the current one");
  }
  // Only the states the records saved: never the caller's, nor the player's own.
  const size_t back = static_cast<size_t>(-static_cast<long long>(relative));
  if (back > playback.saved.size() || !RestoreDC(playback.hdc, relative)) return true;
  SavedRecordState& state = playback.saved[playback.saved.size() - back];
  playback.mapping = state.mapping;
  playback.metaClip = std::move(state.metaClip);
  playback.saved.resize(playback.saved.size() - back);
  playback.ApplyMapping();
  return true;
}

bool PlaySetMapMode(Playback& playback, const RecordReader& record) {
  DWORD mode = 0;
  record.Read(8, mode);
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return true;  // refused, as SetMapMode refuses it
  playback.mapping.mapMode = static_cast<int>(mode);
  KeepIsotropic(playback.mapping, playback.referencePixels, playback.referenceMicrometres);
  playback.ApplyMapping();
  return true;
}

bool PlayExtent(Playback& playback, const RecordReader& record) {
  SIZEL extent{};
  record.Read(8, extent);
  // Extents count only in the scaled modes; a zero extent is refused.
  if (!Scaled(playback.mapping) || extent.cx == 0 || extent.cy == 0) return true;
  (IsWindow(record.type()) ? playback.mapping.windowExt : playback.mapping.viewportExt) = SIZE{extent.cx, extent.cy};
  KeepIsotropic(playback.mapping, playback.referencePixels, playback.referenceMicrometres);
  playback.ApplyMapping();
  return true;
}

bool PlayOrigin(Playback& playback, const RecordReader& record) {
  POINTL origin{};
  record.Read(8, origin);
  (IsWindow(record.type()) ? playback.mapping.windowOrg : playback.mapping.viewportOrg) = POINT{origin.x, origin.y};
  playback.ApplyMapping();
  return true;
}

bool PlayScaleExtent(Playback& playback, const RecordReader& record) {
  LONG xNum = 0, xDenom = 0, yNum = 0, yDenom = 0;
  record.Read(8, xNum);
  record.Read(12, xDenom);
  record.Read(16, yNum);
  record.Read(20, yDenom);
  if (!Scaled(playback.mapping) || xDenom == 0 || yDenom == 0) return true;
  SIZE& extent = IsWindow(record.type()) ? playback.mapping.windowExt : playback.mapping.viewportExt;
  const long long cx = static_cast<long long>(extent.cx) * xNum / xDenom;
  const long long cy = static_cast<long long>(extent.cy) * yNum / yDenom;
  if (cx == 0 || cy == 0 || std::llabs(cx) > 0x7FFFFFFF || std::llabs(cy) > 0x7FFFFFFF) return true;
  extent = SIZE{static_cast<LONG>(cx), static_cast<LONG>(cy)};
  KeepIsotropic(playback.mapping, playback.referencePixels, playback.referenceMicrometres);
  playback.ApplyMapping();
  return true;
}

bool PlaySetWorldTransform(Playback& playback, const RecordReader& record) {
  XFORM world{};
  record.Read(8, world);
  // A transform that is not a number or flattens the plane is refused.
  if (!Invertible(world)) return true;
  playback.mapping.world = world;
  playback.ApplyMapping();
  return true;
}

bool PlayModifyWorldTransform(Playback& playback, const RecordReader& record) {
  constexpr DWORD kSet = 4;  // the records' own mode: replace the transform
  XFORM by{};
  DWORD mode = 0;
  record.Read(8, by);
  record.Read(32, mode);
  XFORM world = playback.mapping.world;
  switch (mode) {
    case MWT_IDENTITY: world = XFORM{1, 0, 0, 1, 0, 0}; break;
    case MWT_LEFTMULTIPLY: world = Compose(by, world); break;
    case MWT_RIGHTMULTIPLY: world = Compose(world, by); break;
    case kSet: world = by; break;
    default: return true;
  }
  if (!Invertible(world)) return true;
  playback.mapping.world = world;
  playback.ApplyMapping();
  return true;
}

bool PlayMode(Playback& playback, const RecordReader& record) {
  DWORD mode = 0;
  record.Read(8, mode);
  for (const ModeRow& row : kModes) {
    if (row.type == record.type()) row.set(playback.hdc, static_cast<int>(mode));
  }
  return true;
}

bool PlaySetTextAlign(Playback& playback, const RecordReader& record) {
  DWORD align = 0;
  record.Read(8, align);
  playback.textAlign = align;
  return true;
}

bool PlayColour(Playback& playback, const RecordReader& record) {
  COLORREF colour = 0;
  record.Read(8, colour);
  (record.type() == EMR_SETTEXTCOLOR ? SetTextColor : SetBkColor)(playback.hdc, colour);
  return true;
}

bool PlaySetMiterLimit(Playback& playback, const RecordReader& record) {
  // Written as a float by most programs, as a whole number by some: a value whose bits
  // would be a float below the smallest normal one is taken as a whole number.
  DWORD bits = 0;
  record.Read(8, bits);
  FLOAT limit = 0;
  if (bits < 0x00800000U) {
    limit = static_cast<FLOAT>(bits);
  } else {
    std::memcpy(&limit, &bits, sizeof limit);
  }
  if (std::isfinite(limit)) SetMiterLimit(playback.hdc, limit, nullptr);
  return true;
}

bool PlaySetBrushOrg(Playback& playback, const RecordReader& record) {
  POINTL origin{};
  record.Read(8, origin);
  SetBrushOrgEx(playback.hdc, origin.x, origin.y, nullptr);
  return true;
}

bool PlayMoveTo(Playback& playback, const RecordReader& record) {
  POINTL to{};
  record.Read(8, to);
  MoveToEx(playback.hdc, to.x, to.y, nullptr);
  return true;
}

}  // namespace zk::gdi::emf

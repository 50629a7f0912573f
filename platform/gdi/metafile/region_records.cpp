// The records that paint a region: FILLRGN and FRAMERGN with a brush of the object table,
// PAINTRGN with the selected brush, INVERTRGN. Their region data are in reference device
// pixels, so they are painted with the context's logical units set to those.
#include "gdi/metafile/record_players.h"

namespace zk::gdi::emf {

namespace {

// Where the region data's size and the fields after it lie: FILLRGN and FRAMERGN name a
// brush, FRAMERGN adds the frame's width and height.
struct RegionLayout {
  DWORD type;
  size_t dataAt;
};
constexpr RegionLayout kLayouts[] = {
    {EMR_FILLRGN, 32},
    {EMR_FRAMERGN, 40},
    {EMR_INVERTRGN, 28},
    {EMR_PAINTRGN, 28},
};
constexpr size_t kSizeAt = 24;
constexpr size_t kBrushAt = 28;

}  // namespace

bool PlayRegionPaint(Playback& playback, const RecordReader& record) {
  size_t dataAt = 0;
  for (const RegionLayout& layout : kLayouts) {
    if (layout.type == record.type()) dataAt = layout.dataAt;
  }
  DWORD size = 0;
  record.Read(kSizeAt, size);
  Rects rects;
  if (!ReadRegion(playback, record, dataAt, size, rects)) return false;
  HGDIOBJ brush = nullptr;
  if (record.type() == EMR_FILLRGN || record.type() == EMR_FRAMERGN) {
    DWORD slot = 0;
    record.Read(kBrushAt, slot);
    if (!ObjectAt(playback, record, slot, brush)) return false;
    if (brush == nullptr) return true;  // the brush was never made
  }
  const OwnedRegion region(std::move(rects));
  const HDC dc = playback.hdc;
  playback.InReferencePixels([&] {
    switch (record.type()) {
      case EMR_FILLRGN: return FillRgn(dc, region.get(), static_cast<HBRUSH>(brush));
      case EMR_FRAMERGN: {
        SIZEL frame{};
        record.Read(32, frame);
        // A frame wider than the device's range covers every page: refused.
        const auto limit = static_cast<LONG>(kDeviceLimit);
        if (frame.cx > limit || frame.cx < -limit || frame.cy > limit || frame.cy < -limit) return FALSE;
        return FrameRgn(dc, region.get(), static_cast<HBRUSH>(brush), frame.cx, frame.cy);
      }
      case EMR_INVERTRGN: return InvertRgn(dc, region.get());
      default: return PaintRgn(dc, region.get());
    }
  });
  return true;
}

}  // namespace zk::gdi::emf

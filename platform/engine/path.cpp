// Paths: figures of line and Bezier records, enumerated record by record as PATHDATA.
#include <algorithm>

#include "base/guard.h"
#include "engine/ddi_object.h"
#include "engine/path_object.h"

namespace zk::engine {

namespace {

// A run of points of one kind within one figure; a figure's first record also holds the figure's
// start point, so its count is one more than its segment points.
struct Record {
  ULONG figure;
  bool beziers;
  ULONG first;  // index of the record's first point
  ULONG count;
};

}  // namespace

// The PATHOBJ the DDI sees lives in header, which maps back to this object; points is one flat
// list that records index into, and closed has one entry per figure.
struct Path::Impl {
  DdiHeader<PATHOBJ, Impl> header;
  std::vector<POINTFIX> points;
  std::vector<Record> records;
  std::vector<bool> closed;  // per figure
  POINTFIX start{};          // where the next figure begins
  bool figureOpen = false;   // the last figure takes more segments
  size_t cursor = 0;         // next record PATHOBJ_bEnum returns
  bool adopted = false;      // owned by its PATHOBJ: EngDeletePath frees it

  Impl() { header.Bind(this); }
  // Copies the geometry and the PATHOBJ fields but not cursor or adopted: a copy enumerates from
  // the first record and is not freed by EngDeletePath. Bind then ties the header to the copy.
  Impl(const Impl& other)
      : points(other.points), records(other.records), closed(other.closed), start(other.start),
        figureOpen(other.figureOpen) {
    header.ddi = other.header.ddi;
    header.Bind(this);
  }

  // Adds nothing yet: a figure is created only by the next segment, so repeated MoveTos keep the
  // last point and no empty figure appears.
  void MoveTo(POINTFIX point) {
    figureOpen = false;
    start = point;
  }

  // A segment of the same kind extends the last record; a change of kind starts a new record in
  // the same figure. Example: MoveTo(A), two line points, then three Bezier points give {figure 0,
  // lines, first 0, count 3} and {figure 0, beziers, first 3, count 3}.
  void Append(bool beziers, const POINTFIX* segment, ULONG count) {
    if (count == 0) return;
    if (!figureOpen) {
      closed.push_back(false);
      figureOpen = true;
      records.push_back({static_cast<ULONG>(closed.size() - 1), beziers, static_cast<ULONG>(points.size()), 1});
      points.push_back(start);
    } else if (records.back().beziers != beziers) {
      records.push_back({records.back().figure, beziers, static_cast<ULONG>(points.size()), 0});
    }
    points.insert(points.end(), segment, segment + count);
    records.back().count += count;
    Refresh();
  }

  void CloseFigure() {
    // Does nothing without an open figure; the loop walks back to the figure's first record to
    // find its start point.
    if (!figureOpen) return;
    closed.back() = true;
    figureOpen = false;
    // The next figure starts where this one did.
    size_t first = records.size() - 1;
    while (!FirstOfFigure(first)) --first;
    start = points[records[first].first];
  }

  RECTFX Bounds() const {
    // An empty path has all-zero bounds.
    if (points.empty()) return RECTFX{};
    RECTFX bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINTFIX& point : points) {
      bounds.xLeft = std::min(bounds.xLeft, point.x);
      bounds.yTop = std::min(bounds.yTop, point.y);
      bounds.xRight = std::max(bounds.xRight, point.x);
      bounds.yBottom = std::max(bounds.yBottom, point.y);
    }
    return bounds;
  }

  bool FirstOfFigure(size_t index) const { return index == 0 || records[index - 1].figure != records[index].figure; }
  bool LastOfFigure(size_t index) const {
    return index + 1 == records.size() || records[index + 1].figure != records[index].figure;
  }

  // Rebuilds fl from scratch, so other flags such as PO_ELLIPSE are dropped. Example: a figure's
  // first record of 3 line points gives 2 curves, and a following record of 6 Bezier points gives
  // 2 more. Any coordinate with a fraction bit set clears PO_ALL_INTEGERS.
  void Refresh() {
    FLONG flags = PO_ALL_INTEGERS;
    ULONG curves = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      const ULONG segmentPoints = records[i].count - (FirstOfFigure(i) ? 1 : 0);
      if (records[i].beziers) flags |= PO_BEZIERS;
      curves += records[i].beziers ? segmentPoints / 3 : segmentPoints;
    }
    for (const POINTFIX& point : points) {
      if ((point.x | point.y) & (FIX_ONE - 1)) flags &= ~PO_ALL_INTEGERS;
    }
    header.ddi.fl = flags;
    header.ddi.cCurves = curves;
  }

  // pptfx points into points, so it stays valid only until the next Append, which may reallocate.
  // After the last record the data is zeroed and false returned.
  bool Enum(PATHDATA& data) {
    if (cursor >= records.size()) {
      data = PATHDATA{0, 0, nullptr};
      return FALSE;
    }
    const size_t index = cursor++;
    const Record& record = records[index];
    FLONG flags = record.beziers ? PD_BEZIERS : 0;
    if (FirstOfFigure(index)) flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
    // Only a figure's last record reports the end of the figure and, when it is closed,
    // PD_CLOSEFIGURE.
    if (LastOfFigure(index)) flags |= PD_ENDSUBPATH | (closed[record.figure] ? PD_CLOSEFIGURE : 0);
    data.flags = flags;
    data.count = record.count;
    data.pptfx = points.data() + record.first;
    return cursor < records.size();
  }
};

struct PathAccess {
  static Path::Impl* From(PATHOBJ* object) { return DdiHeader<PATHOBJ, Path::Impl>::From(object); }
  // Moves the Impl out from behind the Path, which gets a fresh empty one, and marks it adopted so
  // that EngDeletePath frees it; its enumeration starts at the first record.
  static PATHOBJ* Adopt(Path&& path) {
    Path::Impl* impl = path.impl_.release();
    path.impl_ = std::make_unique<Path::Impl>();
    impl->adopted = true;
    impl->cursor = 0;
    return &impl->header.ddi;
  }
  static PATHOBJ* Create() {
    // Created adopted: the caller frees it with EngDeletePath.
    auto* impl = new Path::Impl();
    impl->adopted = true;
    return &impl->header.ddi;
  }
};

PATHOBJ* AdoptPath(Path&& path) { return PathAccess::Adopt(std::move(path)); }

Path::Path() : impl_(std::make_unique<Impl>()) {}
Path::Path(const Path& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Path& Path::operator=(const Path& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
// A moved-from Path holds no Impl; only assignment or destruction may follow.
Path::Path(Path&&) noexcept = default;
Path& Path::operator=(Path&&) noexcept = default;
Path::~Path() = default;

void Path::MoveTo(POINTFIX point) { impl_->MoveTo(point); }
void Path::PolyLineTo(const POINTFIX* points, ULONG count) { impl_->Append(false, points, count); }
bool Path::PolyBezierTo(const POINTFIX* points, ULONG count) {
  // A count that is not a multiple of three appends nothing.
  if (count % 3 != 0) return false;
  impl_->Append(true, points, count);
  return true;
}
void Path::CloseFigure() { impl_->CloseFigure(); }
// Still true after only a MoveTo, since that adds no record.
bool Path::IsEmpty() const { return impl_->records.empty(); }

RECTFX Path::Bounds() const { return impl_->Bounds(); }

Path Path::Offset(FIX dx, FIX dy) const {
  // Shifts every point and the pending start, then recomputes the flags, so a fractional shift
  // clears PO_ALL_INTEGERS.
  Path moved(*this);
  for (POINTFIX& point : moved.impl_->points) {
    point.x += dx;
    point.y += dy;
  }
  moved.impl_->start.x += dx;
  moved.impl_->start.y += dy;
  moved.impl_->Refresh();
  // A moved ellipse is still one.
  moved.impl_->header.ddi.fl |= impl_->header.ddi.fl & PO_ELLIPSE;
  return moved;
}

PATHOBJ* Path::Get() {
  // Each handout enumerates from the first record again.
  impl_->cursor = 0;
  return &impl_->header.ddi;
}

}  // namespace zk::engine

using zk::engine::PathAccess;

// EngCreatePath
ENGAPI PATHOBJ* APIENTRY EngCreatePath(VOID) {
  return zk::Guard(static_cast<PATHOBJ*>(nullptr), [] { return PathAccess::Create(); });
}

// EngDeletePath: only paths the engine handed out for deletion.
ENGAPI VOID APIENTRY EngDeletePath(PATHOBJ* ppo) {
  zk::Guard(0, [&] {
    auto* impl = PathAccess::From(ppo);
    // A PATHOBJ from Path::Get is not adopted, so it is left to its Path.
    if (impl != nullptr && impl->adopted) delete impl;
    return 0;
  });
}

// PATHOBJ_vEnumStart
ENGAPI VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  zk::Guard(0, [&] {
    if (auto* impl = PathAccess::From(ppo)) impl->cursor = 0;
    return 0;
  });
}

// PATHOBJ_bEnum: TRUE while more records follow the one returned.
ENGAPI BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  return zk::Guard(FALSE, [&] {
    auto* impl = PathAccess::From(ppo);
    if (impl == nullptr || ppd == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return impl->Enum(*ppd) ? TRUE : FALSE;
  });
}

// PATHOBJ_vGetBounds
ENGAPI VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  zk::Guard(0, [&] {
    auto* impl = PathAccess::From(ppo);
    if (impl != nullptr && prectfx != nullptr) *prectfx = impl->Bounds();
    return 0;
  });
}

// PATHOBJ_bMoveTo
ENGAPI BOOL APIENTRY PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  return zk::Guard(FALSE, [&] {
    auto* impl = PathAccess::From(ppo);
    if (impl == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    impl->MoveTo(ptfx);
    return TRUE;
  });
}

// PATHOBJ_bPolyLineTo
ENGAPI BOOL APIENTRY PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  return zk::Guard(FALSE, [&] {
    auto* impl = PathAccess::From(ppo);
    // A null array is allowed only with a count of zero, which Append ignores.
    if (impl == nullptr || (pptfx == nullptr && cptfx != 0)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    impl->Append(false, pptfx, cptfx);
    return TRUE;
  });
}

// PATHOBJ_bPolyBezierTo
ENGAPI BOOL APIENTRY PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  return zk::Guard(FALSE, [&] {
    auto* impl = PathAccess::From(ppo);
    if (impl == nullptr || cptfx % 3 != 0 || (pptfx == nullptr && cptfx != 0)) {
      return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    impl->Append(true, pptfx, cptfx);
    return TRUE;
  });
}

// PATHOBJ_bCloseFigure
ENGAPI BOOL APIENTRY PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  return zk::Guard(FALSE, [&] {
    auto* impl = PathAccess::From(ppo);
    if (impl == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    impl->CloseFigure();
    return TRUE;
  });
}

// Clip regions: rectangles kept in bands from top to bottom, enumerated in the direction
// a driver asks for, or handed out as a path.
#include <algorithm>
#include <optional>

#include "base/guard.h"
#include "engine/ddi_object.h"
#include "engine/path_object.h"

namespace zk::engine {

namespace {

// A rectangle with no width or no height counts as empty, and so does an inverted one, which is
// what Intersect yields for rectangles that do not meet.
bool IsEmpty(const RECTL& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

// The result is inverted when the rectangles do not overlap: {0,0,10,10} with {20,0,30,10} gives
// left 20 and right 10. Callers pass it through Normalise or IsEmpty, which drop it.
RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

// Edges compare inclusively, so a rectangle contains an equal one.
bool Contains(const RECTL& outer, const RECTL& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// The union of rectangles as bands: each band a run of rows covered by the same
// horizontal spans, spans sorted and merged, equal neighbouring bands joined.
std::vector<RECTL> Normalise(const std::vector<RECTL>& input) {
  // Each distinct top or bottom is an edge. Between two neighbouring edges no rectangle starts or
  // ends, so every row of that strip has the same spans.
  std::vector<LONG> edges;
  for (const RECTL& rect : input) {
    if (IsEmpty(rect)) continue;
    edges.push_back(rect.top);
    edges.push_back(rect.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<RECTL> result;
  std::vector<std::pair<LONG, LONG>> previous;
  size_t previousStart = 0;
  // Example: {0,0,10,10} and {5,5,15,15} give edges 0, 5, 10, 15. The strips become [0,10] on rows
  // 0 to 5, [0,15] on rows 5 to 10 once merged, and [5,15] on rows 10 to 15: three rectangles.
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const LONG top = edges[e], bottom = edges[e + 1];
    std::vector<std::pair<LONG, LONG>> spans;
    for (const RECTL& rect : input) {
      if (!IsEmpty(rect) && rect.top <= top && rect.bottom >= bottom) spans.emplace_back(rect.left, rect.right);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<LONG, LONG>> merged;
    for (const auto& span : spans) {
      // Touching spans merge as well as overlapping ones, so [0,5] and [5,9] become [0,9].
      if (!merged.empty() && span.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, span.second);
      } else {
        merged.push_back(span);
      }
    }
    // A strip with nothing in it resets previous, so bands on either side of a gap are never
    // joined.
    if (merged.empty()) {
      previous.clear();
      continue;
    }
    // Joins the band above when it ends here with the same spans.
    if (!previous.empty() && merged == previous && result[previousStart].bottom == top) {
      // The rectangles from previousStart on are exactly the band above, so stretching their
      // bottoms extends it over this strip.
      for (size_t i = previousStart; i < result.size(); ++i) result[i].bottom = bottom;
      continue;
    }
    // This marks where the new band's rectangles begin, so that a following strip with equal spans
    // can extend them.
    previousStart = result.size();
    for (const auto& span : merged) result.push_back(RECTL{span.first, top, span.second, bottom});
    previous = std::move(merged);
  }
  return result;
}

RECTL BoundsOf(const std::vector<RECTL>& rects) {
  // With no rectangles the bounds are all zero.
  if (rects.empty()) return RECTL{};
  RECTL bounds = rects[0];
  for (const RECTL& rect : rects) {
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
  }
  return bounds;
}

}  // namespace

// ddi comes first inside the header, so the CLIPOBJ handed to a driver leads back to this object.
// unbounded means there is no region, so any drawing bounds count as visible.
struct Clip::Impl {
  DdiHeader<CLIPOBJ, Impl> header;
  bool unbounded = true;
  std::vector<RECTL> rects;      // the region, normalised
  RECTL drawBounds{};            // of the call the CLIPOBJ was prepared for
  // enumerated and cursor carry state from CLIPOBJ_cEnumStart to CLIPOBJ_bEnum. Prepare empties
  // both, so an enumeration has to start again after each Prepare.
  std::vector<RECTL> enumerated; // CLIPOBJ_cEnumStart's list
  size_t cursor = 0;

  Impl() { header.Bind(this); }
  // A copy keeps only the region. Its drawing bounds and enumeration start empty until it is
  // prepared. It binds its own header, so the copy's CLIPOBJ finds the copy.
  Impl(const Impl& other) : unbounded(other.unbounded), rects(other.rects) { header.Bind(this); }

  // The region's rectangles, or only their parts inside the drawing.
  std::vector<RECTL> Relevant(bool all) const {
    // With no region, the drawing bounds themselves are the one rectangle, whatever all says.
    if (unbounded) return {drawBounds};
    // With all set, the whole region comes back, including the parts outside the drawing.
    if (all) return rects;
    std::vector<RECTL> parts;
    // Parts outside the drawing come out inverted or empty. Normalise drops them and builds the
    // bands again.
    for (const RECTL& rect : rects) parts.push_back(Intersect(rect, drawBounds));
    return Normalise(parts);
  }

  ULONG EnumStart(bool all, ULONG direction, ULONG limit) {
    enumerated = Relevant(all);
    // CD_ANY gets the same right-and-down order as CD_RIGHTDOWN.
    const bool leftwards = direction != CD_ANY && (direction & CD_LEFTWARDS) != 0;
    const bool upwards = direction != CD_ANY && (direction & CD_UPWARDS) != 0;
    // Bands never overlap, so ordering by top then left gives whole bands in order.
    std::sort(enumerated.begin(), enumerated.end(), [&](const RECTL& a, const RECTL& b) {
      if (a.top != b.top) return upwards ? a.top > b.top : a.top < b.top;
      return leftwards ? a.left > b.left : a.left < b.left;
    });
    cursor = 0;
    const ULONG count = static_cast<ULONG>(enumerated.size());
    // A limit of 0 means no limit. Past the limit the count reads 0xFFFFFFFF, but the list is
    // still built, so CLIPOBJ_bEnum can still walk it.
    return limit != 0 && count > limit ? 0xFFFFFFFF : count;
  }
};

// A default Clip is unbounded.
Clip::Clip() : impl_(std::make_unique<Impl>()) {}
// Even a single rectangle goes through Normalise. An empty one therefore leaves a bounded region
// with no rectangles, and Prepare returns nullptr for it.
Clip::Clip(const RECTL& rect) : Clip(std::vector<RECTL>{rect}) {}
Clip::Clip(const std::vector<RECTL>& rects) : impl_(std::make_unique<Impl>()) {
  impl_->unbounded = false;
  impl_->rects = Normalise(rects);
}
Clip::Clip(const Clip& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Clip& Clip::operator=(const Clip& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
Clip::Clip(Clip&&) noexcept = default;
Clip& Clip::operator=(Clip&&) noexcept = default;
Clip::~Clip() = default;

bool Clip::IsUnbounded() const { return impl_->unbounded; }
const std::vector<RECTL>& Clip::Rects() const { return impl_->rects; }

Clip Clip::Intersected(const RECTL& rect) const {
  // Intersecting the unbounded clip gives just the rectangle.
  if (impl_->unbounded) return Clip(rect);
  std::vector<RECTL> parts;
  // Pieces that do not overlap come out inverted. The constructor's Normalise removes them.
  for (const RECTL& own : impl_->rects) parts.push_back(Intersect(own, rect));
  return Clip(parts);
}

// Moving every rectangle by the same amount keeps the bands in order, so no new normalising is
// needed. An unbounded clip stays unbounded.
Clip Clip::Offset(LONG dx, LONG dy) const {
  Clip moved(*this);
  for (RECTL& rect : moved.impl_->rects) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
  }
  return moved;
}

// nullptr means nothing can be drawn, either because the drawing is empty or because none of the
// region lies inside it. Render returns TRUE in that case.
CLIPOBJ* Clip::Prepare(const RECTL& drawBounds) {
  Impl& impl = *impl_;
  impl.drawBounds = drawBounds;
  impl.enumerated.clear();
  impl.cursor = 0;
  CLIPOBJ& object = impl.header.ddi;
  object.iMode = TC_RECTANGLES;
  object.fjOptions = 0;
  if (IsEmpty(drawBounds)) return nullptr;
  // DC_TRIVIAL lets the driver ignore the clip. Example: region {0,0,100,100} with drawing
  // {10,10,20,20}.
  if (impl.unbounded || (impl.rects.size() == 1 && Contains(impl.rects[0], drawBounds))) {
    object.iDComplexity = DC_TRIVIAL;
    object.iFComplexity = FC_RECT;
    object.rclBounds = drawBounds;
    return &object;
  }
  const std::vector<RECTL> parts = impl.Relevant(false);
  if (parts.empty()) return nullptr;
  object.rclBounds = BoundsOf(parts);
  // DC_RECT when exactly one piece is visible, even if the region has more rectangles elsewhere.
  object.iDComplexity = parts.size() == 1 ? DC_RECT : DC_COMPLEX;
  // iFComplexity counts the whole region, not just the visible pieces: 1 gives FC_RECT, 2 to 4
  // give FC_RECT4, and more give FC_COMPLEX.
  object.iFComplexity = impl.rects.size() == 1 ? FC_RECT : impl.rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
  return &object;
}

}  // namespace zk::engine

namespace zk::engine {

struct ClipAccess {
  static Clip::Impl* From(CLIPOBJ* object) { return DdiHeader<CLIPOBJ, Clip::Impl>::From(object); }
};

}  // namespace zk::engine

using zk::engine::ClipAccess;

// CLIPOBJ_cEnumStart: the number of rectangles, or 0xFFFFFFFF when more than cLimit.
ENGAPI ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
  constexpr ULONG kFailure = 0xFFFFFFFF;
  return zk::Guard(kFailure, [&] {
    auto* impl = ClipAccess::From(pco);
    // Directions run from CD_RIGHTDOWN up to CD_ANY. Anything higher is rejected.
    if (impl == nullptr || iType != CT_RECTANGLES || iDirection > CD_ANY) return zk::Fail(ERROR_INVALID_PARAMETER, kFailure);
    return impl->EnumStart(bAll != FALSE, iDirection, cLimit);
  });
}

// CLIPOBJ_bEnum: fills an ENUMRECTS of cj bytes; TRUE while rectangles remain.
ENGAPI BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  return zk::Guard(FALSE, [&] {
    auto* impl = ClipAccess::From(pco);
    if (impl == nullptr || pul == nullptr || cj < sizeof(ENUMRECTS)) {
      // When there is room for the count, it is set to 0, so a caller's loop sees no rectangles.
      if (pul != nullptr && cj >= sizeof(ULONG)) *pul = 0;
      return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    auto* out = reinterpret_cast<ENUMRECTS*>(pul);
    // These are the rectangles that fit after the count. At exactly sizeof(ENUMRECTS) that is one,
    // the arcl[1] of the struct.
    const size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
    // Before any CLIPOBJ_cEnumStart the list is empty, so the count is 0 and the result FALSE.
    const size_t count = std::min(room, impl->enumerated.size() - impl->cursor);
    RECTL* rects = out->arcl;
    std::copy_n(impl->enumerated.begin() + static_cast<std::ptrdiff_t>(impl->cursor), count, rects);
    out->c = static_cast<ULONG>(count);
    impl->cursor += count;
    // FALSE comes back together with the last batch, so out->c has to be read even when the result
    // is FALSE.
    return impl->cursor < impl->enumerated.size() ? TRUE : FALSE;
  });
}

// CLIPOBJ_ppoGetPath: the region's rectangles as closed figures; free with EngDeletePath.
ENGAPI PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  return zk::Guard(static_cast<PATHOBJ*>(nullptr), [&] {
    auto* impl = ClipAccess::From(pco);
    if (impl == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, static_cast<PATHOBJ*>(nullptr));
    zk::engine::Path path;
    // The path covers the whole region, not only the drawing. Without a region it covers the
    // drawing bounds.
    for (const RECTL& rect : impl->Relevant(true)) {
      // Each rectangle becomes a figure in 28.4 fixed point: top-left, then top-right,
      // bottom-right and bottom-left.
      path.MoveTo(POINTFIX{LTOFX(rect.left), LTOFX(rect.top)});
      const POINTFIX corners[3] = {{LTOFX(rect.right), LTOFX(rect.top)},
                                   {LTOFX(rect.right), LTOFX(rect.bottom)},
                                   {LTOFX(rect.left), LTOFX(rect.bottom)}};
      path.PolyLineTo(corners, 3);
      path.CloseFigure();
    }
    return zk::engine::AdoptPath(std::move(path));
  });
}

// Turning DDI objects into the rasteriser's operands.
#include "engine/fallback_operands.h"

#include <algorithm>
#include <cmath>

#include "engine/brush_pattern.h"
#include "engine/surfaces.h"

namespace zk::engine {

namespace {

constexpr ULONG kPatternBrush = 0xFFFFFFFF;  // iSolidColor of a brush that is not solid

// Wraps the surface's own bits without copying them; lDelta goes in as the stride, so a bottom-up
// bitmap keeps its negative stride.
raster::PixelView ViewOf(const SURFOBJ& so, int bitsPerPixel) {
  raster::PixelView view;
  view.bits = static_cast<uint8_t*>(so.pvScan0);
  view.width = so.sizlBitmap.cx;
  view.height = so.sizlBitmap.cy;
  view.stride = so.lDelta;
  view.bitsPerPixel = bitsPerPixel;
  return view;
}

// The colours of one side of a translation for an indexed format; a grey ramp (black
// and white for one bit) when the translation names none, which only the halftoning
// stretch ever looks at.
std::vector<raster::Color> PaletteFrom(XLATEOBJ* xlate, ULONG side, int bitsPerPixel) {
  // The first call only asks for the count; the second fills the entries, and the vector is cut to
  // the number it actually returns.
  std::vector<ULONG> entries;
  if (xlate != nullptr) {
    const ULONG count = XLATEOBJ_cGetPalette(xlate, side, 0, nullptr);
    if (count != 0 && count != DDI_ERROR) {
      entries.resize(count);
      entries.resize(XLATEOBJ_cGetPalette(xlate, side, count, entries.data()));
    }
  }
  std::vector<raster::Color> colors;
  // Only the low 24 bits of each entry are kept as the colour.
  for (ULONG entry : entries) colors.push_back(entry & 0xFFFFFF);
  if (colors.empty()) {
    // Worked example: at 4 bits last is 15, so the ramp is 0, 17, 34 … 255; at 1 bit it is just 0
    // and 255.
    const uint32_t last = (1u << bitsPerPixel) - 1;
    for (uint32_t i = 0; i <= last; ++i) {
      const auto grey = static_cast<uint8_t>(i * 255 / last);
      colors.push_back(raster::Rgb(grey, grey, grey));
    }
  }
  return colors;
}

// The channel masks of one side of a translation for a 16 or 32-bit format; none (the
// format's default) when the translation names none that fit.
raster::ChannelMasks MasksFrom(XLATEOBJ* xlate, ULONG side, int bitsPerPixel) {
  ULONG masks[3] = {};
  // Masks are used only when the translation returns exactly three of them; 24-bit formats never
  // take masks.
  if (bitsPerPixel == 24 || xlate == nullptr || XLATEOBJ_cGetPalette(xlate, side, 3, masks) != 3) return {};
  const ULONG all = masks[0] | masks[1] | masks[2];
  // A 16-bit format whose masks reach past the low 16 bits (for example a red mask of 0xFF0000)
  // falls back to the default.
  if (bitsPerPixel == 16 && all > 0xFFFF) return {};
  return raster::ChannelMasks{masks[0], masks[1], masks[2]};
}

}  // namespace

// The result can come out inverted when the two rectangles do not meet; callers test it with
// IsEmpty.
RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

// Zero width or zero height also counts as empty.
bool IsEmpty(const RECTL& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

RECTL ClipBounds(const SURFOBJ* surface, const CLIPOBJ* clip) {
  const RECTL all{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy};
  // A trivial or absent clip means the whole surface; otherwise the clip's bounds are cut to the
  // surface.
  return clip == nullptr || clip->iDComplexity == DC_TRIVIAL ? all : Intersect(clip->rclBounds, all);
}

// Fills `out` with the clip's rectangles cut to `bounds`, dropping empty ones; fails only when
// enumeration cannot start.
bool ClipRectsOf(CLIPOBJ* clip, const RECTL& bounds, std::vector<RECTL>& out) {
  out.clear();
  const auto add = [&](const RECTL& rect) {
    const RECTL part = Intersect(rect, bounds);
    if (!IsEmpty(part)) out.push_back(part);
  };
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL) {
    add(bounds);
  } else if (clip->iDComplexity == DC_RECT) {
    add(clip->rclBounds);
  } else {
    if (CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0) == DDI_ERROR) return false;
    // The same layout as the DDI enumeration buffer, a count followed by rectangles, taken 16 at a
    // time.
    struct {
      ULONG c;
      RECTL rects[16];
    } batch;
    BOOL more;
    do {
      // bEnum returns whether more batches remain, and the batch it just filled is added in either
      // case.
      more = CLIPOBJ_bEnum(clip, sizeof(batch), reinterpret_cast<ULONG*>(&batch));
      for (ULONG i = 0; i < batch.c; ++i) add(batch.rects[i]);
    } while (more);
  }
  return true;
}

// `pixels` holds the bits and `surface` sets the clip size; the two differ when drawing goes
// through a band or a temporary bitmap, and `origin` maps surface coordinates onto the pixels.
bool Canvas::Attach(SURFOBJ* pixels, const SURFOBJ* surface, CLIPOBJ* clip, POINTL origin, XLATEOBJ* xlate) {
  if (pixels == nullptr || pixels->pvScan0 == nullptr) return false;
  const int bitsPerPixel = static_cast<int>(BitsPerPixel(pixels->iBitmapFormat));
  if (bitsPerPixel == 0) return false;
  std::vector<RECTL> rects;
  if (!ClipRectsOf(clip, RECTL{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy}, rects)) return false;
  raster::PixelView view = ViewOf(*pixels, bitsPerPixel);
  if (view.Indexed()) {
    palette_ = PaletteFrom(xlate, XO_DESTPALETTE, bitsPerPixel);
    view.palette = palette_;
  } else {
    view.masks = MasksFrom(xlate, XO_DESTBITFIELDS, bitsPerPixel);
  }
  AttachView(view, rects, origin);
  return true;
}

void Canvas::AttachView(const raster::PixelView& view, const std::vector<RECTL>& clip, POINTL origin) {
  view_ = view;
  // Negated so that adding it maps page to canvas: with a band origin of (0, 512), page y 600
  // lands on row 88.
  dx_ = -origin.x;
  dy_ = -origin.y;
  clip_.clear();
  for (const RECTL& rect : clip) {
    // Each clip rectangle is shifted into canvas coordinates and cut to the view; the empty ones
    // are dropped.
    const raster::Rect part = raster::Intersect(Shifted(rect), view_.Bounds());
    if (!part.Empty()) clip_.push_back(part);
  }
}

// There are three outcomes: an indexed source keeps its bits and gets a per-index translation
// table; an untranslated source is used as is; any other source is converted into a copy in the
// destination's format.
bool SourcePixels::Attach(SURFOBJ* source, XLATEOBJ* xlate, const Canvas& dest, const RECTL& used) {
  if (source == nullptr || source->pvScan0 == nullptr) return false;
  const int bitsPerPixel = static_cast<int>(BitsPerPixel(source->iBitmapFormat));
  if (bitsPerPixel == 0) return false;
  view_ = ViewOf(*source, bitsPerPixel);
  x0_ = y0_ = 0;
  if (view_.Indexed()) {
    palette_ = PaletteFrom(xlate, XO_SRCPALETTE, bitsPerPixel);
    view_.palette = palette_;
    // A translation table is read directly when present, and indices past cEntries map to 0;
    // otherwise each index goes through XLATEOBJ_iXlate. An 8-bit source gets 256 entries.
    const bool table = xlate != nullptr && (xlate->flXlate & XO_TABLE) != 0 && xlate->pulXlate != nullptr;
    translation_.resize(size_t{1} << bitsPerPixel);
    for (ULONG i = 0; i < translation_.size(); ++i) {
      translation_[i] = table ? (i < xlate->cEntries ? xlate->pulXlate[i] : 0) : XLATEOBJ_iXlate(xlate, i);
    }
    return true;
  }
  view_.masks = MasksFrom(xlate, XO_SRCBITFIELDS, bitsPerPixel);
  if (xlate == nullptr || (xlate->flXlate & XO_TRIVIAL) != 0) return true;

  // Through the translation object pixel by pixel, into the destination's format; runs
  // of one colour ask once.
  const RECTL part = Intersect(used, RECTL{0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy});
  const raster::PixelView from = view_;
  view_ = dest.View();
  view_.width = IsEmpty(part) ? 0 : part.right - part.left;
  view_.height = IsEmpty(part) ? 0 : part.bottom - part.top;
  // Rows are padded to four bytes: 10 pixels at 24 bits take 30 bytes, which become 32.
  view_.stride = static_cast<ptrdiff_t>((raster::RowBytes(view_.width, view_.bitsPerPixel) + 3) & ~size_t{3});
  converted_.assign(static_cast<size_t>(view_.stride) * static_cast<size_t>(view_.height) + 4, 0);
  view_.bits = converted_.data();
  x0_ = part.left;
  y0_ = part.top;
  // The cache is seeded with the translation of 0, so it already holds the right answer if the
  // first pixel is 0.
  raster::DeviceValue last = 0, lastOut = XLATEOBJ_iXlate(xlate, 0);
  for (int y = 0; y < view_.height; ++y) {
    const uint8_t* row = from.Row(y0_ + y);
    uint8_t* out = view_.Row(y);
    for (int x = 0; x < view_.width; ++x) {
      const raster::DeviceValue value = raster::GetPixel(row, x0_ + x, bitsPerPixel);
      if (value != last) {
        last = value;
        lastOut = XLATEOBJ_iXlate(xlate, value);
      }
      raster::PutPixel(out, x, view_.bitsPerPixel, lastOut);
    }
  }
  return true;
}

bool BrushPixels::Attach(BRUSHOBJ* brush, const POINTL* origin, const Canvas& dest, bool needed) {
  brush_ = raster::Brush{};
  // The brush is reset first, so a rop that needs no pattern gets an empty brush and succeeds even
  // with no BRUSHOBJ.
  if (!needed) return true;
  if (brush == nullptr) return false;
  // The brush origin is moved into canvas coordinates with the same offset as the drawing.
  brush_.originX = (origin != nullptr ? origin->x : 0) + dest.Dx();
  brush_.originY = (origin != nullptr ? origin->y : 0) + dest.Dy();
  if (brush->iSolidColor != kPatternBrush) {
    brush_.solid = brush->iSolidColor;
    return true;
  }
  EnginePattern pattern;
  if (!PatternOf(brush, pattern)) return false;
  // locked_ stays a member because pattern_ and brush_.pattern go on referring to the locked
  // bitmap after this call returns.
  locked_ = std::make_unique<LockedSurface>(pattern.bitmap);
  SURFOBJ* so = locked_->Get();
  if (so == nullptr || !pattern_.Attach(so, pattern.xlate, dest, RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy})) {
    return false;
  }
  brush_.pattern = &pattern_.View();
  brush_.translation = pattern_.Translation();
  return true;
}

// Appends to `out` without clearing it, moving every point by (dx, dy) in 28.4 fixed point.
bool PathOf(PATHOBJ* path, int dx, int dy, raster::Path& out) {
  if (path == nullptr) return false;
  const auto at = [&](const POINTFIX& point) { return raster::PointFix{point.x + LTOFX(dx), point.y + LTOFX(dy)}; };
  PATHOBJ_vEnumStart(path);
  BOOL more;
  do {
    PATHDATA data{};
    more = PATHOBJ_bEnum(path, &data);
    ULONG i = 0;
    // Only the first point of a record that begins a subpath is a move.
    if (data.count > 0 && (data.flags & PD_BEGINSUBPATH) != 0) out.MoveTo(at(data.pptfx[i++]));
    if ((data.flags & PD_BEZIERS) != 0) {
      // Bézier points must come in threes: a record of 7 points that begins a subpath leaves 6,
      // which make two curves; 5 would fail.
      if ((data.count - i) % 3 != 0) return false;
      for (; i < data.count; i += 3) out.BezierTo(at(data.pptfx[i]), at(data.pptfx[i + 1]), at(data.pptfx[i + 2]));
    } else {
      for (; i < data.count; ++i) out.LineTo(at(data.pptfx[i]));
    }
    if ((data.flags & PD_CLOSEFIGURE) != 0) out.CloseFigure();
  } while (more);
  return true;
}

bool StrokeOf(const LINEATTRS& line, XFORMOBJ* transform, raster::StrokeAttributes& out) {
  static constexpr raster::LineCap kCaps[] = {raster::LineCap::Round, raster::LineCap::Square, raster::LineCap::Flat};
  static constexpr raster::LineJoin kJoins[] = {raster::LineJoin::Round, raster::LineJoin::Bevel,
                                                raster::LineJoin::Miter};
  // The cap and join tables are indexed by the DDI constants, so their order must match these
  // values.
  static_assert(ENDCAP_ROUND == 0 && ENDCAP_SQUARE == 1 && ENDCAP_BUTT == 2);
  static_assert(JOIN_ROUND == 0 && JOIN_BEVEL == 1 && JOIN_MITER == 2);

  out = raster::StrokeAttributes{};
  out.geometric = (line.fl & LA_GEOMETRIC) != 0;
  double scale = 1.0;
  if (out.geometric) {
    // The negated test also rejects a NaN width.
    if (line.iEndCap >= std::size(kCaps) || line.iJoin >= std::size(kJoins) || !(line.elWidth.e >= 0)) return false;
    XFORML m{};
    if (transform != nullptr && XFORMOBJ_iGetXform(transform, &m) != DDI_ERROR) {
      // The width scales by the square root of the absolute determinant: a transform that doubles
      // both axes has determinant 4, so a width of 3 becomes 6.
      scale = std::sqrt(std::fabs(static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21));
    }
    out.width = line.elWidth.e * scale;
    out.cap = kCaps[line.iEndCap];
    out.join = kJoins[line.iJoin];
    out.miterLimit = line.eMiterLimit;
  }
  out.startsWithGap = (line.fl & LA_STARTGAP) != 0;
  // Alternate styling applies only to cosmetic lines; geometric lines use the style array.
  if (!out.geometric && (line.fl & LA_ALTERNATE) != 0) {
    out.style = {1.0, 1.0};  // every other pixel
  } else if (line.cstyle > 0 && line.pstyle != nullptr) {
    double total = 0;
    for (ULONG i = 0; i < line.cstyle; ++i) {
      const double length = out.geometric ? line.pstyle[i].e * scale : line.pstyle[i].l;
      // A negative or NaN dash length is rejected, and so is a pattern whose lengths add up to
      // zero.
      if (!(length >= 0)) return false;
      out.style.push_back(length);
      total += length;
    }
    if (!(total > 0)) return false;
    // The style state is in the same unit as the dashes: scaled floats for geometric lines, whole
    // pixels for cosmetic ones.
    out.styleOffset = out.geometric ? line.elStyleState.e * scale : line.elStyleState.l;
  }
  return true;
}

bool MaskViewOf(SURFOBJ* mask, raster::PixelView& out) {
  // Only 1-bit masks are accepted.
  if (mask == nullptr || mask->pvScan0 == nullptr || mask->iBitmapFormat != BMF_1BPP) return false;
  out = ViewOf(*mask, 1);
  return true;
}

// Only the low byte, the foreground mix, is checked against the binary rop range.
bool IsValidMix(MIX mix) { return (mix & 0xFF) >= R2_BLACK && (mix & 0xFF) <= R2_WHITE; }

}  // namespace zk::engine

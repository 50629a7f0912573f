// Pens: simple pens (CreatePen, CreatePenIndirect), extended pens (geometric pens with
// end caps, joins and their own brush, styled and alternate cosmetic pens), what GetObjectW
// says of them; the miter limit of a context; the line a pen draws.
//
// Rules kept here, as on the platform:
//   CreatePen takes PS_SOLID to PS_INSIDEFRAME (ERROR_INVALID_PARAMETER otherwise);
//     widths 0 and 1 give a one-pixel (cosmetic) pen, wider ones a geometric pen with
//     round ends and joins, a negative width counts as 0; the dashed styles (PS_DASH to
//     PS_DASHDOTDOT) are drawn by cosmetic pens only: a wider pen with one is solid;
//     PS_INSIDEFRAME draws solid, inside the box of a figure that has one;
//   ExtCreatePen's style is a type (PS_COSMETIC, PS_GEOMETRIC), a line style, an end cap
//     and a join; any other bit, an unknown value of a part or no brush fails with
//     ERROR_INVALID_PARAMETER;
//   a cosmetic pen is one pixel wide (a width other than 1 fails), solid in colour
//     (BS_SOLID only) and has no end cap or join of its own; PS_ALTERNATE is cosmetic only;
//   a geometric pen draws with a solid, hatched, pattern or DIB pattern brush, BS_NULL
//     makes a null pen; its predefined dashes grow with its width;
//   PS_USERSTYLE takes 1 to 16 dash and gap lengths, not all 0; any other style takes
//     none (ERROR_INVALID_PARAMETER);
//   SetMiterLimit refuses limits below 1 (ERROR_INVALID_PARAMETER); a context starts at 10.
#include "gdi/pens.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <numeric>

#include "base/guard.h"
#include "gdi/figures.h"

using namespace zk::gdi;

namespace {

constexpr DWORD kMaxUserStyles = 16;
constexpr DWORD kMaxWidth = (1U << 27) - 1;  // device coordinates are 28.4 fixed point

// The dashes of PS_DASH to PS_DASHDOTDOT in style units (a cosmetic line) or pen widths
// (a geometric one), dash first.
const std::vector<DWORD>& PredefinedDashes(UINT style) {
  static const std::array<std::vector<DWORD>, 4> kDashes = {{
      {6, 2},              // PS_DASH
      {2, 2},              // PS_DOT
      {6, 2, 2, 2},        // PS_DASHDOT
      {6, 2, 2, 2, 2, 2},  // PS_DASHDOTDOT
  }};
  return kDashes[style - PS_DASH];
}

constexpr ULONG EngineCap(DWORD cap) {
  return cap == PS_ENDCAP_SQUARE ? ENDCAP_SQUARE : cap == PS_ENDCAP_FLAT ? ENDCAP_BUTT : ENDCAP_ROUND;
}
constexpr ULONG EngineJoin(DWORD join) {
  return join == PS_JOIN_BEVEL ? JOIN_BEVEL : join == PS_JOIN_MITER ? JOIN_MITER : JOIN_ROUND;
}

// The brush a geometric pen keeps when it is not solid: a hatch, pattern or DIB pattern
// brush object, made the way CreateBrushIndirect makes them and kept without a handle.
bool PenBrush(const LOGBRUSH& brush, GdiObject& pen) {
  const HBRUSH made = CreateBrushIndirect(&brush);
  if (made == nullptr) return false;
  pen.penBrush = FindObject(made);
  DeleteObject(made);
  return pen.penBrush != nullptr;
}

bool IsDashed(DWORD style) { return style >= PS_DASH && style <= PS_DASHDOTDOT; }

bool ValidUserStyle(DWORD count, const DWORD* lengths) {
  if (count == 0 || count > kMaxUserStyles || lengths == nullptr) return false;
  return std::accumulate(lengths, lengths + count, ULONGLONG{0}) > 0;
}

}  // namespace

namespace zk::gdi {

engine::LineAttributes LineOf(const DeviceContext& context, const GdiObject& pen) {
  engine::LineAttributes line;
  line.attrs.iJoin = pen.geometric ? EngineJoin(pen.join) : JOIN_ROUND;
  line.attrs.iEndCap = pen.geometric ? EngineCap(pen.endCap) : ENDCAP_ROUND;
  line.attrs.eMiterLimit = context.miterLimit;
  if (pen.geometric) {
    line.attrs.fl = LA_GEOMETRIC;
    line.attrs.elWidth.e = static_cast<FLOATL>(pen.width);
  } else {
    line.attrs.elWidth.l = 1;
  }
  if (pen.style == PS_ALTERNATE) line.attrs.fl |= LA_ALTERNATE;
  if (!pen.dashes.empty()) {
    line.attrs.fl |= LA_STYLED;
    // Predefined dashes are in pen widths on a geometric pen, user dashes in logical units.
    const FLOATL unit = pen.style == PS_USERSTYLE ? 1.0F : static_cast<FLOATL>(pen.width);
    for (DWORD length : pen.dashes) {
      FLOAT_LONG value{};
      if (pen.geometric) {
        value.e = static_cast<FLOATL>(length) * unit;
      } else {
        value.l = static_cast<LONG>(length);
      }
      line.style.push_back(value);
    }
  }
  return line;
}

engine::Brush StrokeBrushOf(const DeviceContext& context, const GdiObject& pen) {
  return pen.penBrush ? BrushOf(context, *pen.penBrush) : SolidBrush(context, pen.color);
}

bool InsideFrame(const GdiObject& pen) { return pen.geometric && (pen.madeStyle & PS_STYLE_MASK) == PS_INSIDEFRAME; }

int DescribePen(const GdiObject& pen, int c, LPVOID pv) {
  if (!pen.extended) {
    if (pv == nullptr) return static_cast<int>(sizeof(LOGPEN));
    if (c < static_cast<int>(sizeof(LOGPEN))) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const LOGPEN description{pen.madeStyle, POINT{pen.width, 0}, pen.color};
    std::memcpy(pv, &description, sizeof description);
    return static_cast<int>(sizeof(LOGPEN));
  }
  // Only user styles report their entries.
  const size_t entries = (pen.madeStyle & PS_STYLE_MASK) == PS_USERSTYLE ? pen.dashes.size() : 0;
  const size_t size = offsetof(EXTLOGPEN, elpStyleEntry) + entries * sizeof(DWORD);
  if (pv == nullptr) return static_cast<int>(size);
  if (c < 0 || static_cast<size_t>(c) < size) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
  EXTLOGPEN head{};
  head.elpPenStyle = pen.madeStyle;
  head.elpWidth = static_cast<DWORD>(pen.width);
  head.elpBrushStyle = pen.brushStyle;
  head.elpColor = pen.color;
  head.elpHatch = pen.hatch;
  head.elpNumEntries = static_cast<DWORD>(entries);
  auto* out = static_cast<BYTE*>(pv);
  std::memcpy(out, &head, offsetof(EXTLOGPEN, elpStyleEntry));
  if (entries != 0) std::memcpy(out + offsetof(EXTLOGPEN, elpStyleEntry), pen.dashes.data(), entries * sizeof(DWORD));
  return static_cast<int>(size);
}

}  // namespace zk::gdi

// CreatePen
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  return zk::Guard(HPEN{}, [&] {
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) return zk::Fail(ERROR_INVALID_PARAMETER, HPEN{});
    GdiObject pen;
    pen.type = OBJ_PEN;
    pen.madeStyle = static_cast<DWORD>(iStyle);
    pen.width = cWidth < 0 ? 0 : cWidth;
    pen.geometric = pen.width > 1;
    pen.color = color;
    const auto style = static_cast<UINT>(iStyle);
    pen.style = style == PS_NULL ? PS_NULL : IsDashed(style) && !pen.geometric ? style : PS_SOLID;
    if (IsDashed(pen.style)) pen.dashes = PredefinedDashes(pen.style);
    return static_cast<HPEN>(AddObject(std::make_shared<const GdiObject>(std::move(pen))));
  });
}

// CreatePenIndirect
HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
  return zk::Guard(HPEN{}, [&] {
    if (plpen == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HPEN{});
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
  });
}

// ExtCreatePen
HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  return zk::Guard(HPEN{}, [&] {
    const DWORD type = iPenStyle & PS_TYPE_MASK, style = iPenStyle & PS_STYLE_MASK;
    const DWORD cap = iPenStyle & PS_ENDCAP_MASK, join = iPenStyle & PS_JOIN_MASK;
    const bool geometric = type == PS_GEOMETRIC;
    const bool known = (iPenStyle & ~(PS_TYPE_MASK | PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)) == 0 &&
                       (type == PS_COSMETIC || geometric) && style <= PS_ALTERNATE && cap <= PS_ENDCAP_FLAT &&
                       join <= PS_JOIN_MITER && plbrush != nullptr;
    if (!known) return zk::Fail(ERROR_INVALID_PARAMETER, HPEN{});
    const bool styles = style == PS_USERSTYLE ? ValidUserStyle(cStyle, pstyle) : cStyle == 0 && pstyle == nullptr;
    const bool fits = geometric ? style != PS_ALTERNATE && cWidth <= kMaxWidth && plbrush->lbStyle <= BS_DIBPATTERNPT
                                : cWidth == 1 && plbrush->lbStyle == BS_SOLID;
    if (!styles || !fits) return zk::Fail(ERROR_INVALID_PARAMETER, HPEN{});

    GdiObject pen;
    pen.type = OBJ_PEN;
    pen.extended = true;
    pen.madeStyle = iPenStyle;
    pen.brushStyle = plbrush->lbStyle;
    pen.hatch = plbrush->lbStyle == BS_HATCHED || plbrush->lbStyle == BS_PATTERN ? plbrush->lbHatch : 0;
    pen.geometric = geometric;
    pen.style = plbrush->lbStyle == BS_NULL ? PS_NULL : style == PS_INSIDEFRAME ? PS_SOLID : style;
    pen.width = geometric ? static_cast<LONG>(cWidth) : 1;
    pen.color = plbrush->lbColor;
    if (geometric) {
      pen.endCap = cap;
      pen.join = join;
    }
    if (style == PS_USERSTYLE) pen.dashes.assign(pstyle, pstyle + cStyle);
    if (IsDashed(style)) pen.dashes = PredefinedDashes(style);
    if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL && !PenBrush(*plbrush, pen)) return HPEN{};
    return static_cast<HPEN>(AddObject(std::make_shared<const GdiObject>(std::move(pen))));
  });
}

// SetMiterLimit
BOOL WINAPI SetMiterLimit(HDC hdc, FLOAT limit, PFLOAT old) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    if (!context) return FALSE;
    if (!(limit >= 1.0F)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (old != nullptr) *old = context->miterLimit;
    context->miterLimit = limit;
    return TRUE;
  });
}

// GetMiterLimit
BOOL WINAPI GetMiterLimit(HDC hdc, PFLOAT plimit) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    if (!context) return FALSE;
    if (plimit == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *plimit = context->miterLimit;
    return TRUE;
  });
}

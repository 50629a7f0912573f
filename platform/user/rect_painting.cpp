// FillRect, FrameRect, InvertRect, DrawFocusRect and DrawEdge: user32's rectangles as
// blits of the GDI client, on any of its device contexts.
//
// Rules kept here, as on the platform:
//   a brush may be a system colour index + 1 (COLOR_WINDOW + 1) or a brush of
//     GetSysColorBrush, drawn in that system colour;
//   rectangles leave out their right and bottom edges; an empty one draws nothing and
//     succeeds;
//   FrameRect draws a one-pixel border with the brush; InvertRect inverts every pixel;
//   DrawFocusRect inverts every other pixel of the border (drawing it twice removes it);
//   DrawEdge draws the outer border, then the inner one inside it, each one pixel wide:
//     the top and left sides in the border's top-left colour, then the bottom and right
//     sides in its bottom-right colour (raised outer: 3-D light and dark shadow; raised
//     inner: highlight and shadow; sunken outer: shadow and highlight; sunken inner:
//     dark shadow and light); BF_FLAT draws both in the shadow colour, BF_MONO in the
//     window-frame colour; BF_MIDDLE fills the inside with the face colour; BF_ADJUST
//     moves the rectangle's sides inside the drawn borders.
#include "base/guard.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// GetSysColorBrush hands out its system colour index above this tag.
constexpr ULONG_PTR kSystemBrushTag = 0xB0000000;
constexpr ULONG_PTR kSystemColourCount = 31;

// Owns a brush made for one call, or borrows the caller's.
class BrushFor {
 public:
  explicit BrushFor(HBRUSH brush) {
    const auto value = reinterpret_cast<ULONG_PTR>(brush);
    if (value > 0 && value <= kSystemColourCount) {
      made_ = CreateSolidBrush(GetSysColor(static_cast<int>(value - 1)));
    } else if (value >= kSystemBrushTag && value < kSystemBrushTag + kSystemColourCount) {
      made_ = CreateSolidBrush(GetSysColor(static_cast<int>(value - kSystemBrushTag)));
    }
    brush_ = made_ != nullptr ? made_ : brush;
  }
  ~BrushFor() {
    if (made_ != nullptr) DeleteObject(made_);
  }
  BrushFor(const BrushFor&) = delete;
  BrushFor& operator=(const BrushFor&) = delete;
  HBRUSH Get() const { return brush_; }

 private:
  HBRUSH made_ = nullptr;
  HBRUSH brush_ = nullptr;
};

// PatBlt of each rectangle with `brush` selected for the call.
template <size_t N>
bool Blits(HDC hdc, HBRUSH brush, const RECT (&parts)[N], DWORD rop) {
  const HGDIOBJ old = SelectObject(hdc, brush);
  if (old == nullptr) return false;
  bool done = true;
  for (const RECT& r : parts) {
    if (r.right > r.left && r.bottom > r.top) done = PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop) && done;
  }
  SelectObject(hdc, old);
  return done;
}

// The four one-pixel sides of a rectangle, without overlaps.
void Sides(const RECT& r, RECT (&sides)[4]) {
  sides[0] = RECT{r.left, r.top, r.right, r.top + 1};
  sides[1] = RECT{r.left, r.bottom - 1, r.right, r.bottom};
  sides[2] = RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1};
  sides[3] = RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Every other pixel set, as a pattern: 1 bits invert under PATINVERT with a white background.
HBRUSH CheckerBrush() {
  // Eight rows of one byte each, padded to two.
  static const BYTE rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  const HBRUSH brush = bitmap != nullptr ? CreatePatternBrush(bitmap) : nullptr;
  if (bitmap != nullptr) DeleteObject(bitmap);
  return brush;
}

// The colours of one border of DrawEdge: top-left and bottom-right.
struct BorderColours {
  int topLeft;
  int bottomRight;
};

bool DrawBorder(HDC hdc, RECT& r, BorderColours colours, UINT sides) {
  const HBRUSH topLeft = CreateSolidBrush(GetSysColor(colours.topLeft));
  const HBRUSH bottomRight = CreateSolidBrush(GetSysColor(colours.bottomRight));
  const RECT first[2] = {sides & BF_TOP ? RECT{r.left, r.top, r.right, r.top + 1} : RECT{},
                         sides & BF_LEFT ? RECT{r.left, r.top, r.left + 1, r.bottom} : RECT{}};
  const RECT second[2] = {sides & BF_BOTTOM ? RECT{r.left, r.bottom - 1, r.right, r.bottom} : RECT{},
                          sides & BF_RIGHT ? RECT{r.right - 1, r.top, r.right, r.bottom} : RECT{}};
  const bool done = topLeft && bottomRight && Blits(hdc, topLeft, first, PATCOPY) && Blits(hdc, bottomRight, second, PATCOPY);
  if (topLeft) DeleteObject(topLeft);
  if (bottomRight) DeleteObject(bottomRight);
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_RIGHT) --r.right;
  if (sides & BF_BOTTOM) --r.bottom;
  return done;
}

BorderColours ColoursOf(UINT border, bool inner, UINT flags) {
  if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
  if (flags & BF_FLAT) return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
  const bool raised = border & (inner ? BDR_RAISEDINNER : BDR_RAISEDOUTER);
  if (inner) return raised ? BorderColours{COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW} : BorderColours{COLOR_3DDKSHADOW, COLOR_3DLIGHT};
  return raised ? BorderColours{COLOR_3DLIGHT, COLOR_3DDKSHADOW} : BorderColours{COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

}  // namespace

// DrawEdge
BOOL WINAPI DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  return zk::Guard(FALSE, [&] {
    if (rect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    RECT inside = *rect;
    bool done = true;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) done = DrawBorder(hdc, inside, ColoursOf(edge, false, flags), flags) && done;
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) done = DrawBorder(hdc, inside, ColoursOf(edge, true, flags), flags) && done;
    if ((flags & BF_MIDDLE) && !IsEmpty(inside)) {
      const HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
      const RECT middle[1] = {inside};
      done = face && Blits(hdc, face, middle, PATCOPY) && done;
      if (face) DeleteObject(face);
    }
    if (flags & BF_ADJUST) *rect = inside;
    return done ? TRUE : FALSE;
  });
}

// FillRect
int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  return zk::Guard(0, [&] {
    if (rect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const BrushFor fill(brush);
    const RECT parts[1] = {*rect};
    return Blits(hdc, fill.Get(), parts, PATCOPY) ? 1 : 0;
  });
}

// FrameRect
int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  return zk::Guard(0, [&] {
    if (rect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    if (IsEmpty(*rect)) return 1;
    const BrushFor frame(brush);
    RECT sides[4];
    Sides(*rect, sides);
    return Blits(hdc, frame.Get(), sides, PATCOPY) ? 1 : 0;
  });
}

// InvertRect
BOOL WINAPI InvertRect(HDC hdc, const RECT* rect) {
  return zk::Guard(FALSE, [&] {
    if (rect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (IsEmpty(*rect)) return TRUE;
    return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
  });
}

// DrawFocusRect
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect) {
  return zk::Guard(FALSE, [&] {
    if (rect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (IsEmpty(*rect)) return TRUE;
    const HBRUSH checker = CheckerBrush();
    if (checker == nullptr) return FALSE;
    const COLORREF text = SetTextColor(hdc, RGB(0, 0, 0));
    const COLORREF background = SetBkColor(hdc, RGB(255, 255, 255));
    RECT sides[4];
    Sides(*rect, sides);
    const bool done = Blits(hdc, checker, sides, PATINVERT);
    SetTextColor(hdc, text);
    SetBkColor(hdc, background);
    DeleteObject(checker);
    return done ? TRUE : FALSE;
  });
}

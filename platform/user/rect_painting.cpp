// FillRect, FrameRect, InvertRect and DrawFocusRect: user32's rectangles as blits of the
// GDI client, on any of its device contexts.
//
// Rules kept here, as on the platform:
//   a brush may be a system colour index + 1 (COLOR_WINDOW + 1) or a brush of
//     GetSysColorBrush, drawn in that system colour;
//   rectangles leave out their right and bottom edges; an empty one draws nothing and
//     succeeds;
//   FrameRect draws a one-pixel border with the brush; InvertRect inverts every pixel;
//   DrawFocusRect inverts every other pixel of the border (drawing it twice removes it).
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

}  // namespace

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

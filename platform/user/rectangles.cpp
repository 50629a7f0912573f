// Rectangle arithmetic. An empty rectangle has no width or no height; the
// intersection and union of empty rectangles are set to all zeros.
#include "winuser.h"

// SetRect
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = {left, top, right, bottom};
  return TRUE;
}

// SetRectEmpty
BOOL WINAPI SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

// CopyRect
BOOL WINAPI CopyRect(LPRECT dest, const RECT* source) {
  if (!dest || !source) return FALSE;
  *dest = *source;
  return TRUE;
}

// InflateRect
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  // Positive dx and dy grow the rectangle on every side and negative ones shrink it: {0,0,10,10}
  // with dx 2 and dy -1 becomes {-2,1,12,9}.
  if (!rect) return FALSE;
  *rect = {rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

// OffsetRect
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  *rect = {rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  return TRUE;
}

// IsRectEmpty
BOOL WINAPI IsRectEmpty(const RECT* rect) {
  // A null pointer counts as empty, as does a zero or negative width or height, so {3,0,3,5} is
  // empty.
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

// PtInRect
// The right and bottom edges are outside.
BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
  // {0,0,10,10} holds (0,0) and (9,9) but not (10,5).
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? TRUE
             : FALSE;
}

// IntersectRect
BOOL WINAPI IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // The overlap takes the larger left and top and the smaller right and bottom.
  const RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
               a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  // Touching rectangles {0,0,5,5} and {5,0,9,5} give left 5 and right 5, which is empty, so dest
  // is zeroed and FALSE returned.
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) return SetRectEmpty(dest), FALSE;
  *dest = r;
  return TRUE;
}

// UnionRect
BOOL WINAPI UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  if (IsRectEmpty(a) && IsRectEmpty(b)) return SetRectEmpty(dest), FALSE;
  // An empty rectangle adds nothing: a {0,0,0,0} with b {5,5,8,8} gives {5,5,8,8}, not {0,0,8,8}.
  if (IsRectEmpty(a)) return *dest = *b, TRUE;
  if (IsRectEmpty(b)) return *dest = *a, TRUE;
  *dest = {a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
           a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
  return TRUE;
}

// EqualRect
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  // Null for either pointer gives FALSE, even when both are null.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom
             ? TRUE
             : FALSE;
}

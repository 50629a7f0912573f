// Parents, children and owners; window rectangles and mapping between windows.
#include <algorithm>

#include "base/guard.h"
#include "window.h"

using namespace zk::user;

namespace {

// Offset from a window's client area to the screen (none: the screen itself).
POINT ScreenOffset(HWND window) {
  // A null or unknown handle stands for the screen, so MapWindowPoints can map to and from the
  // screen by passing nullptr.
  const Window* w = Find(window);
  return w ? ClientOrigin(*w) : POINT{0, 0};
}

}  // namespace

// GetParent
// A child's parent, or a top-level window's owner.
HWND WINAPI GetParent(HWND window) {
  const Window* w = FindOrFail(window);
  if (!w) return nullptr;
  // A top-level window has no parent, so its owner is answered instead; for a child the owner is
  // never looked at.
  return w->parent ? w->parent : w->owner;
}

// SetParent
HWND WINAPI SetParent(HWND child, HWND newParent) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    Window* w = FindOrFail(child);
    if (!w) return nullptr;
    // IsChild(child, newParent) is true when newParent lies anywhere below child. Refusing that,
    // and refusing child itself, keeps the parent chain free of cycles that ClientOrigin, IsChild
    // and GA_ROOT would loop on forever.
    if (newParent && (!Find(newParent) || newParent == child || IsChild(child, newParent)))
      return zk::Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
    const HWND old = w->parent;
    // Unlinks from the old parent before linking to the new one, so the window never sits in two
    // children lists. It joins the end of the list, the bottom of the z-order.
    if (Window* p = Find(old)) std::erase(p->children, child);
    w->parent = newParent;
    if (Window* p = Find(newParent)) p->children.push_back(child);
    return old;
  });
}

// GetAncestor
HWND WINAPI GetAncestor(HWND window, UINT flags) {
  const Window* w = FindOrFail(window);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: {
      HWND root = window;
      // Climbs parents until one has none; a window that is already top-level answers itself.
      while (const Window* up = Find(root)) {
        if (!up->parent) break;
        root = up->parent;
      }
      return root;
    }
    case GA_ROOTOWNER: {
      // Starts at the root, since only top-level windows carry an owner, then follows owners up.
      HWND root = GetAncestor(window, GA_ROOT);
      while (const Window* up = Find(root)) {
        if (!up->owner) break;
        root = up->owner;
      }
      return root;
    }
    default: return zk::Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
  }
}

// GetWindow
HWND WINAPI GetWindow(HWND window, UINT command) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const Window* w = FindOrFail(window);
    if (!w) return nullptr;
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return w->owner;
    // The sibling list is a copy. A top-level window's siblings are all top-level windows in
    // creation order.
    const std::vector<HWND> siblings = w->parent ? Find(w->parent)->children : TopLevelWindows();
    const auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
      case GW_HWNDFIRST: return siblings.front();
      case GW_HWNDLAST: return siblings.back();
      // With siblings {A, B, C}: from B, NEXT gives C and PREV gives A; from C, NEXT gives
      // nullptr.
      case GW_HWNDNEXT: return it + 1 < siblings.end() ? *(it + 1) : nullptr;
      case GW_HWNDPREV: return it > siblings.begin() ? *(it - 1) : nullptr;
      default: return zk::Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
    }
  });
}

// IsChild
BOOL WINAPI IsChild(HWND parent, HWND window) {
  const Window* w = Find(window);
  // Walks the whole parent chain, so any descendant counts, not only a direct child. A window is
  // never its own child.
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

// EnumChildWindows
// Every descendant, depth first, until the callback answers FALSE.
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    const Window* w = FindOrFail(parent);
    if (!w || !callback) return FALSE;
    // Pushed in reverse, so popping from the back yields the first child first. With children A
    // and B, and A1 under A, the visit order is A, A1, B: depth first, top of the z-order first.
    std::vector<HWND> pending(w->children.rbegin(), w->children.rend());
    while (!pending.empty()) {
      const HWND next = pending.back();
      pending.pop_back();
      const Window* child = Find(next);
      // A window destroyed by an earlier callback is skipped, not reported.
      if (!child) continue;
      // Copied before the callback runs, because the callback may destroy or re-parent this child.
      const std::vector<HWND> grandChildren = child->children;
      if (!callback(next, param)) return FALSE;
      pending.insert(pending.end(), grandChildren.rbegin(), grandChildren.rend());
    }
    return TRUE;
  });
}

// GetDlgCtrlID
int WINAPI GetDlgCtrlID(HWND window) {
  const Window* w = FindOrFail(window);
  // Only a child has an id; a top-level window answers 0.
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

// GetClientRect
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  const Window* w = FindOrFail(window);
  if (!w) return FALSE;
  if (!rect) return zk::Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  const SIZE size = ClientSize(*w);
  *rect = {0, 0, size.cx, size.cy};
  return TRUE;
}

// GetWindowRect
// In screen coordinates.
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  const Window* w = FindOrFail(window);
  if (!w) return FALSE;
  if (!rect) return zk::Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  // The window rectangle is the client rectangle moved to screen coordinates.
  const POINT origin = ClientOrigin(*w);
  const SIZE size = ClientSize(*w);
  *rect = {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
  return TRUE;
}

// SetWindowPos
// Moves and sizes (WM_MOVE, WM_SIZE when they change), shows or hides; z-order and
// activation are not modelled.
BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = FindOrFail(window);
    if (!w) return FALSE;
    RECT r = w->rect;
    // OffsetRect keeps the size. A later resize then measures from the new left and top.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
      // Negative sizes become 0, so the rectangle never turns inside out.
      r.right = r.left + std::max(cx, 0);
      r.bottom = r.top + std::max(cy, 0);
    }
    const bool moved = r.left != w->rect.left || r.top != w->rect.top;
    const bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                       (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    // The new rectangle is stored before WM_MOVE and WM_SIZE go out, so their handlers read the
    // new geometry. Neither message is sent when nothing changed.
    w->rect = r;
    if (moved) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if (sized) SendMessageW(window, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    // SW_SHOWNA, so showing through this call never makes the window the active one.
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    return TRUE;
  });
}

// MoveWindow
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  // The repaint flag is ignored; painting happens only when a picture is taken.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// MapWindowPoints
// Answers the offset, horizontal in the low word and vertical in the high word.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  return zk::Guard<int>(0, [&]() -> int {
    if ((from && !FindOrFail(from)) || (to && !FindOrFail(to))) return 0;
    const POINT a = ScreenOffset(from), b = ScreenOffset(to);
    // A source client area at screen (100,50) and a target at (20,10) give dx 80 and dy 40, so the
    // point (5,5) becomes (85,45).
    const LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
      points[i].x += dx;
      points[i].y += dy;
    }
    // Cleared so a caller can tell a real zero offset from a failure, which also answers 0.
    SetLastError(0);
    // Each offset is cut to 16 bits, so a negative offset shows as its two's-complement word.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
  });
}

// ScreenToClient
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
  if (!FindOrFail(window) || !point) return FALSE;
  MapWindowPoints(nullptr, window, point, 1);
  return TRUE;
}

// ClientToScreen
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  if (!FindOrFail(window) || !point) return FALSE;
  MapWindowPoints(window, nullptr, point, 1);
  return TRUE;
}

// ChildWindowFromPoint
// The child whose rectangle holds the point (client coordinates of the parent), the
// parent itself when none does, or none when the point is outside the parent.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  const Window* w = FindOrFail(parent);
  if (!w) return nullptr;
  const SIZE size = ClientSize(*w);
  // The client area is half-open: a point at x equal to the width is outside.
  if (point.x < 0 || point.y < 0 || point.x >= size.cx || point.y >= size.cy) return nullptr;
  // The first child in the list, the topmost, wins. Child rectangles are already in the parent's
  // client coordinates. Hidden and disabled children are not skipped.
  for (HWND child : w->children)
    if (const Window* c = Find(child); c && PtInRect(&c->rect, point)) return child;
  return parent;
}

// InvalidateRect
// Nothing is on a screen: painting happens when a picture is taken.
BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL) { return !window || Find(window) ? TRUE : FALSE; }

// UpdateWindow
BOOL WINAPI UpdateWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

// RedrawWindow
BOOL WINAPI RedrawWindow(HWND window, const RECT*, HRGN, UINT) { return !window || Find(window) ? TRUE : FALSE; }
